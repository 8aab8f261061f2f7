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
// takes an open database of the right name and version from its cache, so a read goes on
// from there instead of opening it again; without one (another browser, a failed open) IDBFS
// opens it itself. Once open, the page also reads every record of it at once
// (Module.savedFolderRead): the folder is then filled from those records as IDBFS fills it
// (in path order, so that a folder comes before its files, each with its mode and time) with
// no call to IndexedDB left; where that read failed, IDBFS reads the folder itself.
EM_JS(void, LoadFolder, (), {
    const state = Module.scraperSync;
    const opening = Module.savedFolderOpening;
    const read = Module.savedFolderRead;
    Module.savedFolderOpening = null;
    Module.savedFolderRead = null;
    const adopt = function() {
        let db = null;
        try { db = opening.result; } catch (e) { return; }
        if (!db) return;
        if (db.name === state.path && db.version === IDBFS.DB_VERSION && !IDBFS.dbs[state.path]) IDBFS.dbs[state.path] = db;
        else db.close();
    };
    const fill = function() {
        if (!read || read.failed || !IDBFS.dbs[state.path]) return false;
        const byPath = {};
        read.keys.forEach(function(key, i) { byPath[key] = read.entries[i]; });
        let fault = null;
        Object.keys(byPath).sort().forEach(function(path) {
            if (!fault) IDBFS.storeLocalEntry(path, byPath[path], function(err) { fault = err; });
        });
        state.fault = fault ? ("IndexedDB: " + (fault.message || fault.code || String(fault))) : "";
        return true;
    };
    const then = function() {
        state.busy = false;
        adopt();
        if (!fill()) state.sync(true);
    };
    if (!opening || state.busy) return state.sync(true);
    if (read ? read.done : opening.readyState === "done") return then();
    state.busy = true;
    if (read) {
        read.waiting.push(then);
    } else {
        opening.addEventListener("success", then);
        opening.addEventListener("error", then);
    }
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
