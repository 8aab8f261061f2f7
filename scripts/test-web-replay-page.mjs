// Plays the page by hand for scripts/test-web-replay and reads its recording back:
//   node scripts/test-web-replay-page.mjs URL OUTDIR
// 1. URL?scene=3&frames=5: the second level is saved (so that the loader loads it asynchronously),
// 2. URL?scene=1&frames=FRAMES: mouse strokes at wall-clock times on the real clock, the page
//    hidden and shown again once, until the run ends by itself: OUTDIR/hand-store.json,
// 3. URL?recording: the session's recording: OUTDIR/hand.rec.
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.PLAYWRIGHT_CORE || "playwright-core");

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: node scripts/test-web-replay-page.mjs URL OUTDIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const frames = Number(process.env.WEB_REPLAY_FRAMES || 360);
const timeoutMs = Number(process.env.WEB_TEST_TIMEOUT_MS || 600000);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function done(page) {
  await page.waitForSelector("body[data-done]", { timeout: timeoutMs });
  return page.evaluate(() => ({
    status: document.body.getAttribute("data-done"),
    store: (document.getElementById("store") || {}).textContent || "",
    log: (document.getElementById("log") || {}).textContent || "",
    recording: (document.getElementById("recording") || {}).textContent || "",
  }));
}

// Drags by hand while the run goes on; stops when the page says it is done.
async function hand(page) {
  const strokes = [[270, 700, 0, -120], [270, 700, 90, -60], [270, 700, -100, 0], [270, 650, 0, 120]];
  for (let i = 0; !(await page.evaluate(() => document.body.hasAttribute("data-done"))); i++) {
    const [x, y, dx, dy] = strokes[i % strokes.length];
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let k = 1; k <= 6; k++) {
      await page.mouse.move(x + (dx * k) / 6, y + (dy * k) / 6);
      await sleep(20 + 10 * (k % 3));
    }
    await sleep(400 + 100 * (i % 3));
    await page.mouse.up();
    await sleep(150);
    if (i === 2) {  // the page goes to the background for a moment
      await page.evaluate(() => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
        document.dispatchEvent(new Event("visibilitychange"));
      });
      await sleep(300);
      await page.evaluate(() => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
        document.dispatchEvent(new Event("visibilitychange"));
      });
    }
  }
}

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
let ok = true;
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
  await page.goto(`${url}?scene=3&frames=5`);
  const seeded = await done(page);
  await page.goto(`${url}?scene=1&frames=${frames}`);
  await page.waitForFunction(() => (window.scraperFrame || 0) >= 1, null, { timeout: timeoutMs });
  await hand(page);
  const played = await done(page);
  fs.writeFileSync(path.join(outDir, "hand-store.json"), played.store);
  fs.writeFileSync(path.join(outDir, "hand-log.txt"), played.log);
  await page.goto(`${url}?recording`);
  const read = await done(page);
  fs.writeFileSync(path.join(outDir, "hand.rec"), Buffer.from(read.recording, "base64"));
  fs.writeFileSync(path.join(outDir, "replay-console.txt"), consoleLines.join("\n") + "\n");
  ok = seeded.status === "0" && played.status === "0" && read.status === "0" && read.recording.length > 0;
  console.log(`page: by hand, ${frames} frames on the real clock: status ${played.status}; recording ` +
              `${Buffer.from(read.recording, "base64").length} bytes${ok ? "" : " - FAILED"}`);
  await context.close();
} finally {
  await browser.close();
}
process.exit(ok ? 0 : 1);
