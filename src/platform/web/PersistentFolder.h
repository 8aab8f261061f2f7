#pragma once
// PersistentFolder: a folder of the browser build's in-memory file system that is kept in the
// browser's IndexedDB (Emscripten's IDBFS), so the progress store survives a reload. Load()
// fills the folder from IndexedDB: from the records the page read at its start
// (Module.savedFolderRead) when it could, at once; else through the database the page began
// opening (Module.savedFolderOpening) or IDBFS's own, in the background. Save() writes the
// folder's changes back in the background. The frame loop polls busy(). The store's writer
// works on the in-memory files; the frame never waits on IndexedDB. Main thread only; one
// folder per page.

#include <string>

namespace platform::web {

class PersistentFolder {
public:
    // Creates and mounts `path` (for instance "/data").
    explicit PersistentFolder(std::string path);

    // Starts filling the folder from IndexedDB.
    void Load();
    // Starts writing the folder's changes to IndexedDB; does nothing while a Load or Save runs
    // (the caller tries again later).
    void Save();
    // True from Load() or Save() until it has finished.
    bool busy() const;
    // Why the last Load or Save failed (one line), or empty.
    std::string fault() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform::web
