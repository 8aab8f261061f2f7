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
//   node scripts/test-web-page.mjs URL QUERY OUTDIR --plain
// is for a server that sends no isolation headers: the scripted run must still end with status
// 0 on a cross-origin isolated page (made so by the page's service worker, after one reload), and
// a browser without service workers must get the page's one line on why the game cannot start.
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.PLAYWRIGHT_CORE || "playwright-core");

const [url, query, outDir, mode] = process.argv.slice(2);
if (!url || !query || !outDir || (mode !== undefined && mode !== "--plain")) {
  console.error("usage: node scripts/test-web-page.mjs URL QUERY OUTDIR [--plain]");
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
    throughWorker: navigator.serviceWorker ? navigator.serviceWorker.controller !== null : false,
  }));
}

function saveRun(result) {
  fs.writeFileSync(path.join(outDir, "run-store.json"), result.store);
  fs.writeFileSync(path.join(outDir, "run-log.txt"), result.log);
  fs.writeFileSync(path.join(outDir, "timing.json"), result.timing);
}

function listen(page, tag) {
  page.on("console", (m) => consoleLines.push(`[${tag}${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => consoleLines.push(`[${tag}pageerror] ${e.message}`));
}

// From a server without the isolation headers: the run, then a browser without service workers.
async function plainServer(browser) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  listen(page, "plain ");
  let loads = 0;
  page.on("framenavigated", (frame) => { if (frame === page.mainFrame()) loads += 1; });
  const result = await run(page, query);
  saveRun(result);
  await context.close();
  const ran = result.status === "0" && result.isolated && result.throughWorker;
  console.log(`page: plain server: run ended with status ${result.status} (cross-origin isolated: ${result.isolated}, ` +
              `through the service worker: ${result.throughWorker}, ${loads} page loads)${ran ? "" : " - FAILED"}`);

  const blocked = await browser.newContext({ viewport: { width: 540, height: 960 }, serviceWorkers: "block" });
  const bare = await blocked.newPage();
  listen(bare, "no service worker ");
  const refused = await run(bare, "scene=2");
  const line = await bare.evaluate(() => document.getElementById("status").textContent);
  await blocked.close();
  const said = refused.status === "stopped" && line.startsWith("The game cannot start:");
  console.log(`page: plain server, no service workers: status ${refused.status}, the page says "${line}"${said ? "" : " - FAILED"}`);
  return ran && said;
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

// From the server with the headers: the run with a screenshot, the store read back, play by hand.
async function headerServer(browser) {
  let ok = true;
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  listen(page, "");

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
  saveRun(result);
  // The headers come from the server: the page has no need of its service worker.
  const isolated = result.isolated && !result.throughWorker;
  console.log(`page: run ended with status ${result.status} (cross-origin isolated: ${result.isolated}, ` +
              `through the service worker: ${result.throughWorker})${isolated ? "" : " - FAILED"}`);
  if (result.status !== "0" || !isolated) ok = false;

  const back = await run(page, "store");
  fs.writeFileSync(path.join(outDir, "readback-store.json"), back.store);
  console.log(`page: store read back with status ${back.status}`);
  if (back.status !== "0") ok = false;

  if (process.env.WEB_TEST_LIVE !== "0" && !(await livePlay(browser))) ok = false;
  return ok;
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-sandbox"],
});
let failed = false;
try {
  failed = !(await (mode === "--plain" ? plainServer(browser) : headerServer(browser)));
} catch (e) {
  console.error(`page: ${e.message}`);
  failed = true;
} finally {
  fs.writeFileSync(path.join(outDir, "console.txt"), consoleLines.join("\n") + "\n");
  await browser.close();
}
process.exit(failed ? 1 : 0);
