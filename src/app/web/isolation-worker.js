// Makes the page cross-origin isolated on a server that does not send the isolation headers.
// The game's worker threads share memory with the page (SharedArrayBuffer), which a browser
// gives only to a page served with Cross-Origin-Opener-Policy: same-origin and
// Cross-Origin-Embedder-Policy: require-corp. This one file runs in two places:
//   - in the page (index.html loads it first): an isolated page starts the game (index.js) at
//     once; any other registers this file as its service worker and reloads once, now served
//     through it. Where that cannot work, the page says why in one line.
//   - as the service worker: it answers the page's same-origin requests with the server's
//     responses, the two headers added. Other origins' requests go to the network untouched.
"use strict";

if (typeof window === "undefined") {
  self.addEventListener("install", () => self.skipWaiting());
  self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
  self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (new URL(request.url).origin !== self.location.origin) return;
    // Chromium refuses this mode for anything but its own cache lookups.
    if (request.cache === "only-if-cached" && request.mode !== "same-origin") return;
    event.respondWith(fetch(request).then((response) => {
      // A redirect a navigation follows itself (status 0) passes as it is.
      if (response.type === "opaqueredirect" || response.status === 0) return response;
      const headers = new Headers(response.headers);
      headers.set("Cross-Origin-Opener-Policy", "same-origin");
      headers.set("Cross-Origin-Embedder-Policy", "require-corp");
      const noBody = [101, 204, 205, 304].includes(response.status);
      return new Response(noBody ? null : response.body,
                          {status: response.status, statusText: response.statusText, headers: headers});
    }));
  });
} else {
  (function() {
    const reloadKey = "scraper-isolation-reload";  // noted for the one reload this page makes
    const script = document.currentScript.src;
    const headers = "serve it with the headers Cross-Origin-Opener-Policy: same-origin and " +
                    "Cross-Origin-Embedder-Policy: require-corp.";
    function session() {
      try { return window.sessionStorage; } catch (e) { return null; }  // blocked storage throws
    }
    function cannotStart(why) {
      window.scraperCannotStart("The game cannot start: its threads need a cross-origin isolated page; " + why);
    }
    // Resolves once the registered worker is active; rejects where it never will be.
    function activated(registration) {
      return new Promise((resolve, reject) => {
        if (!registration) throw new Error("the browser did not register it");
        const worker = registration.active || registration.installing || registration.waiting;
        function check() {
          if (worker.state === "activated") resolve();
          else if (worker.state === "redundant") reject(new Error("it was discarded while installing"));
        }
        worker.addEventListener("statechange", check);
        check();
      });
    }
    const notes = session();
    if (window.crossOriginIsolated) {
      if (notes) notes.removeItem(reloadKey);
      const game = document.createElement("script");
      game.src = "index.js";
      document.body.appendChild(game);
    } else if (!window.isSecureContext) {
      cannotStart("the service worker that makes one needs https or localhost, so open it there or " + headers);
    } else if (!("serviceWorker" in navigator)) {
      cannotStart("this browser runs no service worker to make one, so " + headers);
    } else if (!notes) {
      cannotStart("this browser blocks the storage its service worker needs, so " + headers);
    } else if (notes.getItem(reloadKey) !== null) {
      notes.removeItem(reloadKey);  // the next reload by hand tries again
      cannotStart("it still was not after a reload through its service worker (a forced reload bypasses " +
                  "that: reload normally), or " + headers);
    } else {
      navigator.serviceWorker.register(script).then(activated).then(() => {
        notes.setItem(reloadKey, "1");
        window.location.reload();
      }).catch((e) => cannotStart("its service worker did not start (" + e.message + "), so " + headers));
    }
  })();
}
