// Drives the browser build in headless Chromium (Debian's /usr/bin/chromium through
// playwright-core) for scripts/test-web:
//   node scripts/test-web-page.mjs URL QUERY OUTDIR
// 1. loads URL?QUERY (a scripted run that ends by itself) and waits for <body data-done>,
// 2. takes a screenshot of the level in play (OUTDIR/level.png, at frame 240),
// 3. loads URL?store in the same browser profile: the store read back from IndexedDB,
// and writes OUTDIR/run-store.json, OUTDIR/readback-store.json, OUTDIR/run-log.txt and
// OUTDIR/timing.json. The page's console goes to OUTDIR/console.txt.
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.PLAYWRIGHT_CORE || "playwright-core");

const [url, query, outDir] = process.argv.slice(2);
if (!url || !query || !outDir) {
  console.error("usage: node scripts/test-web-page.mjs URL QUERY OUTDIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const consoleLines = [];
const timeoutMs = Number(process.env.WEB_TEST_TIMEOUT_MS || 600000);

async function run(page, q) {
  await page.goto(`${url}?${q}`);
  await page.waitForSelector("body[data-done]", { timeout: timeoutMs });
  return page.evaluate(() => ({
    status: document.body.getAttribute("data-done"),
    store: document.getElementById("store").textContent,
    log: document.getElementById("log").textContent,
    timing: document.getElementById("timing").textContent,
    isolated: self.crossOriginIsolated,
  }));
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-sandbox"],
});
let failed = false;
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  page.on("console", (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => consoleLines.push(`[pageerror] ${e.message}`));

  // A screenshot of the level while it plays: once the page reports the frame it is at.
  const shot = (async () => {
    try {
      await page.waitForFunction(() => (window.scraperFrame || 0) >= 240, null, { timeout: timeoutMs, polling: 100 });
      await page.screenshot({ path: path.join(outDir, "level.png") });
    } catch (e) {
      consoleLines.push(`[test] no screenshot in play: ${e.message}`);
    }
  })();
  const result = await run(page, query);
  await shot;
  fs.writeFileSync(path.join(outDir, "run-store.json"), result.store);
  fs.writeFileSync(path.join(outDir, "run-log.txt"), result.log);
  fs.writeFileSync(path.join(outDir, "timing.json"), result.timing);
  console.log(`page: run ended with status ${result.status} (cross-origin isolated: ${result.isolated})`);
  if (result.status !== "0") failed = true;

  const back = await run(page, "store");
  fs.writeFileSync(path.join(outDir, "readback-store.json"), back.store);
  console.log(`page: store read back with status ${back.status}`);
  if (back.status !== "0") failed = true;
} catch (e) {
  console.error(`page: ${e.message}`);
  failed = true;
} finally {
  fs.writeFileSync(path.join(outDir, "console.txt"), consoleLines.join("\n") + "\n");
  await browser.close();
}
process.exit(failed ? 1 : 0);
