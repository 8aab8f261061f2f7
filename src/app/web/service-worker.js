// The page's service worker: keeps the page and everything it loads in a cache of this
// version, so that a second visit starts without the network and the page can be installed
// to a phone's home screen. The build writes the version (a hash of the kept files) and the
// list of files into this file, so a new build is a new worker:
//   - installing, it fetches the files of its version past the browser's HTTP cache;
//   - once active (at once: the page loads all its files when it starts, so a page already
//     running is never served a mix) it deletes the caches of older versions and serves every
//     request for a kept file from its cache, whatever the query (?frames=..., ?store);
//   - other requests go to the network untouched.
// The saved progress lives in IndexedDB, which no version of this worker touches.
"use strict";

const VERSION = "@VERSION@";
const CACHE = "scraper-" + VERSION;
const FILES = [@FILES@];
const PREFIX = "scraper-";

function kept(url) {
  const u = new URL(url);
  if (u.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope);
  if (!u.pathname.startsWith(scope.pathname)) return null;
  const name = u.pathname.substring(scope.pathname.length) || "index.html";
  return FILES.includes(name) ? name : null;
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "reload"}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const name = kept(request.url);
  if (!name) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name)).then((hit) => hit || fetch(request)));
});

// The page asks which version serves it (shown nowhere; the tests read it).
self.addEventListener("message", (event) => {
  if (event.data === "version" && event.source) event.source.postMessage({version: VERSION});
});
