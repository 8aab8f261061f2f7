#pragma once
// DiskCallRecorder: an SQLite VFS that wraps the default one and records which threads open,
// read, write, sync or delete files through SQLite. While one is alive it is the default VFS,
// so every connection opened meanwhile goes through it.

#include <mutex>
#include <thread>
#include <vector>

struct sqlite3_vfs;

namespace testing_support {

class DiskCallRecorder {
public:
    DiskCallRecorder();
    ~DiskCallRecorder();
    DiskCallRecorder(const DiskCallRecorder&) = delete;
    DiskCallRecorder& operator=(const DiskCallRecorder&) = delete;

    // Disk calls made on `thread` so far.
    long long CallsFrom(std::thread::id thread) const;
    // Disk calls made on any thread so far.
    long long TotalCalls() const;

    void Record();  // called by the VFS shim

private:
    mutable std::mutex mutex_;
    std::vector<std::thread::id> threads_;  // one entry per call
    sqlite3_vfs* vfs_;
};

}  // namespace testing_support
