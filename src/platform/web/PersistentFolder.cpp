#include "platform/web/PersistentFolder.h"

#include <cstdlib>

#include <emscripten.h>

namespace platform::web {
namespace {

// Module.scraperSync: the folder's path, whether a sync runs, the last one's fault, and the sync.
EM_JS(void, MountFolder, (const char* pathText), {
    const path = UTF8ToString(pathText);
    const state = {path: path, busy: false, fault: ""};
    state.sync = function(populate) {
        if (state.busy) return;
        state.busy = true;
        FS.syncfs(populate, function(err) {
            state.busy = false;
            state.fault = err ? ("IndexedDB: " + (err.message || err.code || String(err))) : "";
        });
    };
    Module.scraperSync = state;
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
});

// Load: the page may have begun opening the folder's IndexedDB database from its start, while
// the wasm was compiling (Module.savedFolderOpening, an IDBOpenDBRequest: index.html). IDBFS
// takes an open database of the right name and version from its cache, so the read goes on
// from there instead of opening it again; without one (another browser, a failed open) IDBFS
// opens it itself.
EM_JS(void, LoadFolder, (), {
    const state = Module.scraperSync;
    const opening = Module.savedFolderOpening;
    Module.savedFolderOpening = null;
    const adopt = function() {
        let db = null;
        try { db = opening.result; } catch (e) { return; }
        if (!db) return;
        if (db.name === state.path && db.version === IDBFS.DB_VERSION && !IDBFS.dbs[state.path]) IDBFS.dbs[state.path] = db;
        else db.close();
    };
    if (!opening || state.busy) return state.sync(true);
    if (opening.readyState === "done") {
        adopt();
        return state.sync(true);
    }
    state.busy = true;
    const then = function() {
        state.busy = false;
        adopt();
        state.sync(true);
    };
    opening.addEventListener("success", then);
    opening.addEventListener("error", then);
});

EM_JS(char*, SyncFault, (), {
    const text = Module.scraperSync.fault || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

}  // namespace

PersistentFolder::PersistentFolder(std::string path) : path_(std::move(path)) { MountFolder(path_.c_str()); }

void PersistentFolder::Load() { LoadFolder(); }

void PersistentFolder::Save() { EM_ASM({ Module.scraperSync.sync(false); }); }

bool PersistentFolder::busy() const { return EM_ASM_INT({ return Module.scraperSync.busy ? 1 : 0; }) != 0; }

std::string PersistentFolder::fault() const {
    char* raw = SyncFault();
    std::string out = raw;
    std::free(raw);
    return out;
}

}  // namespace platform::web
