// Drives the browser build in headless Chromium (Debian's /usr/bin/chromium through
// playwright-core) on an emulated mid-range phone (412 x 915 CSS pixels, device pixel ratio
// 2.6, touch, the CPU slowed 4x), served by a plain static file server that sends no
// cross-origin isolation headers (python3 -m http.server, started here so that it can be
// stopped to take the phone offline). For scripts/test-web:
//   node scripts/test-web-page.mjs WEBDIR QUERY INPUT OUTDIR
// 1. loads index.html?QUERY (a scripted run that ends by itself) on a fresh phone and waits for
//    <body data-done>; screenshots of the start (start.png) and of the level in play (play.png);
//    prints the timeline of its start (timeline.json) and times more first visits to the first
//    frame, each on a fresh phone (WEB_TEST_COLD_LOADS in all, 5 unless set; first-frames.json),
// 2. waits for the page's service worker to keep every file, then reads the saved store back
//    from IndexedDB (index.html?store),
// 3. on a second phone (its store empty) plays the level by touch on the real clock: INPUT (tools/core_loop_input.txt) becomes
//    finger drags on the joystick, each sent after the frame its game time falls in (the slowed
//    phone's frames are 0.1 s of game time each), with a second finger put down and lifted
//    during the first drag, and goes on (the finger lifted) until the live store holds money
//    banked, for at most 20 s of game time; no sound before the first touch, sound after it,
// 4. puts the page in the background (frames stop, the store is saved to IndexedDB) and back
//    (the game goes on from the frame it was at),
// 5. stops the server, takes the first phone offline and reloads: the game starts from the
//    service worker's copy (offline.png) and the store is the one saved before,
// 6. serves a new version (a changed page and worker) and starts the game twice: the first
//    start finds the update, the next runs the new version, the store intact.
// It writes OUTDIR/run-store.json, readback-store.json, touch-store.json, offline-store.json,
// update-store.json, run-log.txt, timing.json, timeline.json, first-frames.json and the screenshots; the page's console goes to
// OUTDIR/console.txt. Each step prints one line; a failed check ends with " - FAILED".
import { spawn, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.PLAYWRIGHT_CORE || "playwright-core");

const [webDir, query, inputFile, outDir] = process.argv.slice(2);
if (!webDir || !query || !inputFile || !outDir) {
  console.error("usage: node scripts/test-web-page.mjs WEBDIR QUERY INPUT OUTDIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const consoleLines = [];
const timeoutMs = Number(process.env.WEB_TEST_TIMEOUT_MS || 600000);
const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const cpuSlowdown = 4;
const coldLoads = Number(process.env.WEB_TEST_COLD_LOADS || 5);  // first visits timed to the first frame
let failures = 0;

function report(ok, line) {
  console.log(`page: ${line}${ok ? "" : " - FAILED"}`);
  if (!ok) failures += 1;
  return ok;
}

// ---- the plain static server ----

function startServer(dir, port) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", dir],
                         { stdio: ["ignore", "pipe", "pipe"] });
    let text = "";
    const seen = (chunk) => {
      text += chunk;
      const m = text.match(/port (\d+)/);
      if (m) resolve({ process: server, port: Number(m[1]) });
    };
    server.stdout.on("data", seen);
    server.stderr.on("data", seen);
    server.on("exit", (code) => reject(new Error(`the static server stopped (${code}): ${text}`)));
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    server.process.removeAllListeners("exit");
    server.process.on("exit", () => resolve());
    server.process.kill();
  });
}

// ---- the page ----

async function phonePage(context, tag) {
  const page = await context.newPage();
  page.on("console", (m) => consoleLines.push(`[${tag} ${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => consoleLines.push(`[${tag} pageerror] ${e.message}`));
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpuSlowdown });
  return { page, cdp };
}

// ---- the start's timeline ----

// Marks the wasm's compile and instantiation on the page's timeline (the page's own steps are
// marked by index.html and the game: "page: ..." and "scraper: ...").
const markWasm = () => {
  const wrap = (name) => {
    const original = WebAssembly[name];
    if (!original) return;
    WebAssembly[name] = function (...args) {
      performance.mark(`wasm: ${name} begins`);
      return original.apply(this, args).then((r) => { performance.mark(`wasm: ${name} done`); return r; });
    };
  };
  for (const name of ["compileStreaming", "compile", "instantiateStreaming", "instantiate"]) wrap(name);
};

// The start of a load as steps in page time (ms since the page began to load): the fetches
// (from the resource timing), then every mark in the order it came.
function timelineOf(page) {
  return page.evaluate(() => {
    const steps = [];
    const nav = performance.getEntriesByType("navigation")[0];
    if (nav) steps.push({ step: "fetch index.html", from: nav.startTime, to: nav.responseEnd });
    if (nav) steps.push({ step: "page parsed (DOMContentLoaded)", from: nav.responseEnd, to: nav.domContentLoadedEventEnd });
    for (const r of performance.getEntriesByType("resource")) {
      const name = new URL(r.name).pathname.split("/").pop();
      if (/^index\.(js|wasm|data)$/.test(name))
        steps.push({ step: `fetch ${name} (${Math.round(r.encodedBodySize / 1024)} kB)`, from: r.startTime, to: r.responseEnd });
    }
    let last = nav ? nav.responseEnd : 0;
    for (const m of performance.getEntriesByType("mark").sort((a, b) => a.startTime - b.startTime)) {
      steps.push({ step: m.name, from: last, to: m.startTime });
      last = m.startTime;
    }
    return steps;
  });
}

function printTimeline(tag, steps) {
  console.log(`page: ${tag}, the start in page time (ms since the page began to load):`);
  for (const s of steps)
    console.log(`page:   ${s.from.toFixed(0).padStart(6)} - ${s.to.toFixed(0).padStart(6)} ${(s.to - s.from).toFixed(0).padStart(5)} ms  ${s.step}`);
}

const firstFrameOf = (page) => page.evaluate(() => {
  const m = performance.getEntriesByName("scraper: first frame")[0];
  return m ? m.startTime : -1;
});

// More first visits, each on a fresh phone (nothing cached, no service worker), to the first
// frame: the figure moves between loads, so the budget holds the median of all of them.
async function coldStarts(base, count) {
  const figures = [];
  for (let k = 0; k < count; ++k) {
    const context = await browser.newContext(phone);
    const { page } = await phonePage(context, `cold${k}`);
    await page.addInitScript(markWasm);
    await page.goto(`${base}?${query}`);
    await page.waitForFunction(() => performance.getEntriesByName("scraper: first frame").length > 0, null,
                               { timeout: timeoutMs, polling: 50 });
    figures.push(await firstFrameOf(page));
    if (k === count - 1) printTimeline(`first visit ${k + 2}`, await timelineOf(page));
    await context.close();
  }
  return figures;
}

async function results(page) {
  await page.waitForSelector("body[data-done]", { timeout: timeoutMs });
  return page.evaluate(() => ({
    status: document.body.getAttribute("data-done"),
    store: document.getElementById("store").textContent,
    log: document.getElementById("log").textContent,
    timing: document.getElementById("timing").textContent,
    isolated: self.crossOriginIsolated,
    throughWorker: navigator.serviceWorker ? navigator.serviceWorker.controller !== null : false,
    build: document.querySelector('meta[name="scraper-build"]')?.content || "",
  }));
}

async function readStore(page, base) {
  await page.goto(`${base}?store`);
  return results(page);
}

const frameOf = (page) => page.evaluate(() => window.scraperFrame || 0);
const timeOf = (page) => page.evaluate(() => window.scraperTime || 0);

async function framesGoOn(page, count) {
  const from = await frameOf(page);
  await page.waitForFunction((f) => (window.scraperFrame || 0) >= f, from + count, { timeout: timeoutMs, polling: 50 });
}

// The service worker's version and the files its cache keeps.
async function workerState(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const version = await new Promise((resolve) => {
      navigator.serviceWorker.addEventListener("message", (e) => resolve(e.data.version), { once: true });
      registration.active.postMessage("version");
    });
    const names = await caches.keys();
    const cache = await caches.open("scraper-" + version);
    const files = (await cache.keys()).map((r) => new URL(r.url).pathname.split("/").pop());
    return { version, caches: names, files };
  });
}

// Whether IndexedDB's copy of the store file (IDBFS keeps one record a file) is the file the
// game has now.
async function storeSaved(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open("/data");
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(false);
      const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/progress.sqlite");
      get.onerror = () => resolve(false);
      get.onsuccess = () => {
        const saved = get.result && get.result.contents;
        const live = FS.readFile("/data/progress.sqlite");
        resolve(!!saved && saved.length === live.length && saved.every((b, k) => b === live[k]));
      };
    };
  }));
}

// ---- touch ----

// The input script's lines: "T hold X Y stick SX SY" or "T release" (UI pixels of 1080 x 1920,
// origin bottom left).
function readInput(file) {
  const steps = [];
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    const w = line.trim().split(/\s+/);
    if (!w[0] || w[0].startsWith("#")) continue;
    if (w[1] === "hold") steps.push({ t: Number(w[0]), hold: true, x: Number(w[2]), y: Number(w[3]), sx: Number(w[5]), sy: Number(w[6]) });
    else if (w[1] === "release") steps.push({ t: Number(w[0]), hold: false });
  }
  return steps;
}

async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
}

// The page clamps a frame's game time to its longest step, 0.1 s, and the slowed phone's frames
// come further apart than that: each of them is this much game time. (Measured from a few
// frames it can come out shorter, a start's frame coming sooner, and stretch every drag.)
const frameGameTime = 0.1;

// Waits until the game has drawn `frame` frames (a touch sent then lands in the next one).
async function atFrame(page, frame) {
  await page.waitForFunction((f) => (window.scraperFrame || 0) >= f, frame, { timeout: timeoutMs, polling: 16 });
}

// Plays the steps by touch, frame by frame: step k's touch goes in after the game has drawn
// `first` + its time in frames of `frameTime` game seconds each, so the same touches land in the
// same frames however far apart the frames come. The first finger goes down two frames before the first hold, in the lower half
// of the screen (the joystick takes the finger down before it moves, as a thumb does), and drags
// toward the stick's direction (the joystick follows the finger's offset). During the first drag a
// second finger lands and lifts.
async function playByTouch(page, cdp, steps, first, frameTime) {
  const box = await canvasBox(page);
  // The script's pixels have their origin at the bottom left.
  const toPage = (x, y) => ({ x: box.x + (x / 1080) * box.width, y: box.y + (1 - y / 1920) * box.height });
  const reach = box.width * 0.16;  // past the joystick's handle range (150 of 1080): a full push
  let down = null;
  let secondDone = false;
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const finger = (p, id) => ({ x: p.x, y: p.y, id, radiusX: 8, radiusY: 8, force: 1 });
  const sendAt = async (frame, send) => {
    await atFrame(page, frame);
    await send();
  };
  for (const step of steps) {
    const frame = first + Math.round(step.t / frameTime);
    if (!step.hold) {
      if (down) await sendAt(frame, () => touch("touchEnd", []));
      down = null;
      continue;
    }
    // A thumb drives from the lower half of the screen (the script's own point lies under the
    // HUD at the top: there it only stands for "held", its stick giving the direction).
    const at = toPage(540, 600);
    if (!down) {
      down = at;
      await sendAt(frame - 2, () => touch("touchStart", [finger(at, 1)]));
    }
    const to = { x: down.x + step.sx * reach, y: down.y - step.sy * reach };
    await sendAt(frame, async () => {
      await touch("touchMove", [finger(to, 1)]);
      if (secondDone) return;
      secondDone = true;
      const other = toPage(200, 400);
      await touch("touchStart", [finger(to, 1), finger(other, 2)]);
      await touch("touchMove", [finger(to, 1), finger({ x: other.x + 30, y: other.y + 10 }, 2)]);
      await touch("touchEnd", [finger(to, 1)]);
      await touch("touchMove", [finger({ x: to.x + 1, y: to.y }, 1)]);
    });
  }
  if (down) await touch("touchEnd", []);
}

// ---- the steps ----

async function scriptedRun(context, base) {
  const { page } = await phonePage(context, "run");
  const shots = (async () => {
    try {
      await page.waitForFunction(() => (window.scraperFrame || 0) >= 1, null, { timeout: timeoutMs, polling: 16 });
      await page.screenshot({ path: path.join(outDir, "start.png") });
      await page.waitForFunction(() => (window.scraperFrame || 0) >= 200 || document.body.hasAttribute("data-done"),
                                 null, { timeout: timeoutMs, polling: 50 });
      if (await frameOf(page) >= 200) await page.screenshot({ path: path.join(outDir, "play.png") });
    } catch (e) {
      consoleLines.push(`[test] no screenshot in play: ${e.message}`);
    }
  })();
  await page.addInitScript(markWasm);
  await page.goto(`${base}?${query}`);
  const run = await results(page);
  await shots;
  const timeline = await timelineOf(page);
  printTimeline("first visit 1", timeline);
  fs.writeFileSync(path.join(outDir, "timeline.json"), JSON.stringify(timeline, null, 2));
  fs.writeFileSync(path.join(outDir, "run-store.json"), run.store);
  fs.writeFileSync(path.join(outDir, "run-log.txt"), run.log);
  fs.writeFileSync(path.join(outDir, "timing.json"), run.timing);
  report(run.status === "0" && !run.isolated,
         `scripted run on the phone ended with status ${run.status} (cross-origin isolated: ${run.isolated}, ` +
         `through the service worker: ${run.throughWorker})`);
  return page;
}

async function installed(page, files) {
  const state = await workerState(page);
  const all = files.every((f) => state.files.includes(f));
  report(all && state.caches.length === 1,
         `service worker ${state.version} keeps ${state.files.length} files (${state.files.join(", ")}) in ${state.caches.join(", ")}`);
  return state;
}

// The money banked so far in the game's live store (its SQLite file in the page's memory, read
// with Python's sqlite3): the page commits a change within a frame or two.
async function moneyNow(page) {
  const bytes = await page.evaluate(() => {
    const file = FS.readFile("/data/progress.sqlite");
    let text = "";
    for (let k = 0; k < file.length; k += 8192) text += String.fromCharCode(...file.subarray(k, k + 8192));
    return btoa(text);
  });
  const file = path.join(os.tmpdir(), `scraper-touch-${process.pid}.sqlite`);
  fs.writeFileSync(file, Buffer.from(bytes, "base64"));
  try {
    const read = spawnSync("python3", ["-c", "import sqlite3, sys\n" +
      "row = sqlite3.connect(sys.argv[1]).execute(\"SELECT value FROM entries WHERE key = 'Money'\").fetchone()\n" +
      "print(row[0] if row and row[0] is not None else 0)", file], { encoding: "utf8" });
    return read.status === 0 ? Number(read.stdout.trim()) || 0 : 0;
  } finally {
    fs.rmSync(file, { force: true });
  }
}

// On the real clock a slow phone plays fewer, longer frames than the script, so the load may
// need a moment more to be shredded and its bills to reach the bank: the game goes on (the
// finger lifted) until money is banked, for at most `seconds` of game time.
async function playUntilBanked(page, seconds) {
  const until = (await timeOf(page)) + seconds;
  let money = await moneyNow(page);
  while (money <= 0 && (await timeOf(page)) < until) {
    await framesGoOn(page, 3);
    money = await moneyNow(page);
  }
  return { money, time: await timeOf(page) };
}

async function touchPlay(context, base, steps) {
  const { page, cdp } = await phonePage(context, "touch");
  const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
  await page.goto(`${base}?scene=2`);
  await framesGoOn(page, 5);
  const size = await canvasBox(page);
  report(size.height === phone.viewport.height && Math.abs(size.width - phone.viewport.width) <= 1,
         `canvas ${size.width}x${size.height} CSS px on a ${phone.viewport.width}x${phone.viewport.height} screen`);
  const before = await audio();
  const start = { frame: await frameOf(page), time: await timeOf(page) };
  await playByTouch(page, cdp, steps, start.frame + 5, frameGameTime);
  const played = { frames: (await frameOf(page)) - start.frame, time: (await timeOf(page)) - start.time };
  const banked = await playUntilBanked(page, 20);
  report(banked.money > 0, `played by touch: Money ${banked.money} in the live store at ` +
         `${(banked.time - start.time).toFixed(1)} s of game time (the drags: ${played.frames} frames, ` +
         `${played.time.toFixed(2)} s of game time)`);
  await framesGoOn(page, 10);
  const after = await audio();
  report(before === "none" && after === "running", `sound: ${before} before the first touch, ${after} after`);
  return page;
}

// The page in the background and back. A headless browser has no other app to switch to:
// the page is told it is hidden as a phone tells it.
async function background(page) {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  let saved = false;
  for (let k = 0; k < 50 && !saved; ++k) {
    saved = await storeSaved(page);
    if (!saved) await page.waitForTimeout(100);
  }
  const frameHidden = await frameOf(page);
  const timeHidden = await timeOf(page);
  await page.waitForTimeout(1000);
  const frameLater = await frameOf(page);
  await setHidden(false);
  await framesGoOn(page, 3);
  const timeBack = await timeOf(page);
  const stopped = frameLater === frameHidden;
  const continued = timeBack > timeHidden && timeBack - timeHidden < 1.0;
  report(stopped && saved && continued,
         `in the background: frames ${stopped ? "stopped" : "went on"} at ${frameHidden}, the store ` +
         `${saved ? "was saved to IndexedDB" : "was not saved"}; back in front the game went on from ` +
         `${timeHidden.toFixed(2)} s to ${timeBack.toFixed(2)} s of game time`);
}

async function offlineStart(context, base, server, expectedStore) {
  await stopServer(server);
  await context.setOffline(true);
  const { page } = await phonePage(context, "offline");
  await page.goto(`${base}?scene=2`);
  await framesGoOn(page, 60);
  await page.screenshot({ path: path.join(outDir, "offline.png") });
  const back = await readStore(page, base);
  fs.writeFileSync(path.join(outDir, "offline-store.json"), back.store);
  report(back.status === "0" && back.throughWorker && back.store === expectedStore,
         `offline, server stopped: the game started from the service worker's copy; the store ` +
         `${back.store === expectedStore ? "is the one saved before" : "differs from the one saved before"}`);
  await page.close();
}

// A new version on the same address: a changed page, so a changed worker.
function newVersion(dir) {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), "scraper-web-next-"));
  for (const f of fs.readdirSync(dir)) fs.copyFileSync(path.join(dir, f), path.join(next, f));
  const html = path.join(next, "index.html");
  fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("<head>", '<head>\n<meta name="scraper-build" content="next">'));
  const worker = path.join(next, "service-worker.js");
  fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(/const VERSION = "([^"]*)"/, 'const VERSION = "$1-next"'));
  return next;
}

async function update(context, dir, port, oldVersion, expectedStore) {
  const next = newVersion(dir);
  const server = await startServer(next, port);
  await context.setOffline(false);
  const base = `http://127.0.0.1:${port}/index.html`;
  const { page } = await phonePage(context, "update");
  await page.goto(`${base}?scene=2`);
  await framesGoOn(page, 5);
  const first = { build: await page.evaluate(() => document.querySelector('meta[name="scraper-build"]')?.content || "") };
  // The update installs behind the running game; the next start runs it.
  // (it fetches every file of its version first: on a busy machine that takes a while).
  await page.waitForFunction((v) => caches.keys().then((k) => k.length === 1 && k[0] === "scraper-" + v + "-next"),
                             oldVersion, { timeout: timeoutMs, polling: 500 });
  await page.goto(`${base}?scene=2`);
  await framesGoOn(page, 5);
  const state = await workerState(page);
  const build = await page.evaluate(() => document.querySelector('meta[name="scraper-build"]')?.content || "");
  const back = await readStore(page, base);
  fs.writeFileSync(path.join(outDir, "update-store.json"), back.store);
  report(first.build === "" && build === "next" && state.version === oldVersion + "-next" && state.caches.length === 1 &&
         back.store === expectedStore,
         `new version: the first start ran the ${first.build ? "new" : "old"} page, the next the ${build ? "new" : "old"} one ` +
         `(worker ${state.version}, caches ${state.caches.join(", ")}); the store ` +
         `${back.store === expectedStore ? "survived the update" : "changed in the update"}`);
  await page.close();
  await stopServer(server);
  fs.rmSync(next, { recursive: true, force: true });
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-sandbox"],
});
let server = null;
try {
  server = await startServer(webDir, 0);
  const base = `http://127.0.0.1:${server.port}/index.html`;
  const files = fs.readdirSync(webDir).filter((f) => f !== "service-worker.js");
  const context = await browser.newContext(phone);

  const runPage = await scriptedRun(context, base);
  const worker = await installed(runPage, files);
  const back = await readStore(runPage, base);
  fs.writeFileSync(path.join(outDir, "readback-store.json"), back.store);
  report(back.status === "0", `store read back from IndexedDB with status ${back.status}`);
  await runPage.close();
  const firstFrames = [JSON.parse(fs.readFileSync(path.join(outDir, "timing.json"), "utf8")).firstFrameMs,
                       ...await coldStarts(base, coldLoads - 1)];
  fs.writeFileSync(path.join(outDir, "first-frames.json"), JSON.stringify(firstFrames));

  // By touch on a phone of its own, so that its store starts empty.
  const touchContext = await browser.newContext(phone);
  const touchPage = await touchPlay(touchContext, base, readInput(inputFile));
  await background(touchPage);
  const touched = await readStore(touchPage, base);
  fs.writeFileSync(path.join(outDir, "touch-store.json"), touched.store);
  await touchContext.close();

  await offlineStart(context, base, server, back.store);
  server = null;
  await update(context, webDir, Number(new URL(base).port), worker.version, back.store);
  await context.close();
} catch (e) {
  report(false, e.stack || e.message);
} finally {
  fs.writeFileSync(path.join(outDir, "console.txt"), consoleLines.join("\n") + "\n");
  if (server) await stopServer(server);
  await browser.close();
}
process.exit(failures ? 1 : 0);
