#include "platform/web/PersistentFolder.h"

#include <cstdlib>

#include <emscripten.h>

namespace platform::web {
namespace {

// Module.scraperSync: {busy, fault}, shared by the calls below.
EM_JS(void, Sync, (int populate), {
    const state = Module.scraperSync;
    if (state.busy) return;
    state.busy = true;
    FS.syncfs(populate !== 0, function(err) {
        state.busy = false;
        state.fault = err ? ("IndexedDB: " + (err.message || err.code || String(err))) : "";
    });
});

EM_JS(char*, SyncFault, (), {
    const text = Module.scraperSync.fault || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

}  // namespace

PersistentFolder::PersistentFolder(std::string path) : path_(std::move(path)) {
    EM_ASM({
        const path = UTF8ToString($0);
        Module.scraperSync = {};
        Module.scraperSync.busy = false;
        Module.scraperSync.fault = "";
        try { FS.mkdir(path); } catch (e) {}
        FS.mount(IDBFS, {}, path);
    }, path_.c_str());
}

void PersistentFolder::Load() { Sync(1); }

void PersistentFolder::Save() { Sync(0); }

bool PersistentFolder::busy() const { return EM_ASM_INT({ return Module.scraperSync.busy ? 1 : 0; }) != 0; }

std::string PersistentFolder::fault() const {
    char* raw = SyncFault();
    std::string out = raw;
    std::free(raw);
    return out;
}

}  // namespace platform::web
