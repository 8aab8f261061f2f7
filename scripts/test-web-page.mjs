// Drives the browser build in headless Chromium (Debian's /usr/bin/chromium through
// playwright-core) for scripts/test-web:
//   node scripts/test-web-page.mjs URL QUERY OUTDIR
// 1. loads URL?QUERY (a scripted run that ends by itself) and waits for <body data-done>,
// 2. takes a screenshot of the level in play (OUTDIR/level.png, at frame 100),
// 3. loads URL?store in the same browser profile: the store read back from IndexedDB,
// 4. plays by hand on a touch screen (URL?scene=2): no sound before the first tap, sound
//    after it, frames going on, and the canvas following the viewport (a landscape one gets
//    a 9:16 column),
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

async function framesGoOn(page, count) {
  const from = await page.evaluate(() => window.scraperFrame || 0);
  await page.waitForFunction((f) => (window.scraperFrame || 0) >= f, from + count, { timeout: timeoutMs, polling: 100 });
}

async function livePlay(browser) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
  const page = await context.newPage();
  page.on("console", (m) => consoleLines.push(`[live ${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => consoleLines.push(`[live pageerror] ${e.message}`));
  const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
  const canvas = () => page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { width: c.clientWidth, height: c.clientHeight };
  });
  await page.goto(`${url}?scene=2`);
  await framesGoOn(page, 5);
  const before = await audio();
  await page.touchscreen.tap(270, 800);
  await framesGoOn(page, 5);
  const after = await audio();
  const portrait = await canvas();
  await page.setViewportSize({ width: 900, height: 600 });
  await framesGoOn(page, 3);
  const landscape = await canvas();
  await context.close();
  const ok = before === "none" && after === "running" && portrait.width === 540 && portrait.height === 960 &&
             landscape.height === 600 && landscape.width === Math.floor(600 * 9 / 16);
  console.log(`page: by hand: sound ${before} before the first tap, ${after} after; canvas ${portrait.width}x${portrait.height} ` +
              `in a 540x960 viewport, ${landscape.width}x${landscape.height} in a 900x600 one${ok ? "" : " - FAILED"}`);
  return ok;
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
      await page.waitForFunction(() => (window.scraperFrame || 0) >= 100, null, { timeout: timeoutMs, polling: 100 });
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

  if (process.env.WEB_TEST_LIVE !== "0" && !(await livePlay(browser))) failed = true;
} catch (e) {
  console.error(`page: ${e.message}`);
  failed = true;
} finally {
  fs.writeFileSync(path.join(outDir, "console.txt"), consoleLines.join("\n") + "\n");
  await browser.close();
}
process.exit(failed ? 1 : 0);
