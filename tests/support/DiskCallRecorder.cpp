/*
 * Wraps SQLite's default VFS so that each counted call leaves the calling thread's id in a list.
 * The constructor registers the wrapper; files of later connections come through Open, which puts
 * a ShimFile in front of the real file's state and points SQLite at kMethods. The callbacks
 * forward to the real VFS or file and return its result unchanged. Open files point at the
 * recorder, so connections must be closed before it is destroyed.
 */
#include "DiskCallRecorder.h"

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

namespace testing_support {
namespace {

// The recording file: our io methods in front, the real file's state right behind.
struct ShimFile {
    // Must stay the first member: SQLite knows the file only as a sqlite3_file pointer, and the
    // casts back to ShimFile need both to share one address.
    sqlite3_file base;
    DiskCallRecorder* recorder;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

struct Shim {
    sqlite3_vfs vfs;
    sqlite3_vfs* real;
    DiskCallRecorder* recorder;
};

// The callbacks receive nothing but the VFS pointer; pAppData, set in the constructor, leads from
// it to the real VFS and the recorder.
Shim* ShimOf(sqlite3_vfs* v) { return static_cast<Shim*>(v->pAppData); }
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real(); }
void Note(sqlite3_file* f) { reinterpret_cast<ShimFile*>(f)->recorder->Record(); }
void Note(sqlite3_vfs* v) { ShimOf(v)->recorder->Record(); }

// Only the real file is closed. The memory of both parts is SQLite's own allocation, so nothing is
// freed here.
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    Note(f);
    return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    Note(f);
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Note(f);
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    Note(f);
    return Real(f)->pMethods->xSync(Real(f), flags);
}
// Size queries and locks pass through uncounted, so a total says nothing about them.
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// Counted because in WAL mode this call can create or extend the shared-memory file.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    Note(f);
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
// With memory-mapped I/O SQLite asks here for a page before it tries xRead. When the real file
// gives back a null pointer, SQLite falls back to xRead, and that one page counts as two calls.
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    Note(f);
    return Real(f)->pMethods->xFetch(Real(f), off, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

// Filled by position, so the order must be that of sqlite3_io_methods. Version 3 tells SQLite that
// the entries up to xUnfetch exist; the forwards call the real table unchecked, so the wrapped
// file must have them too.
const sqlite3_io_methods kMethods = {3,        Close,      Read,       Write,    Truncate,    Sync,
                                     FileSize, Lock,       Unlock,     CheckReservedLock,     FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                     ShmUnmap, Fetch,      Unfetch};

int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    Note(v);
    Shim* s = ShimOf(v);
    // Each file carries the recorder itself, because the io methods are given no VFS pointer.
    reinterpret_cast<ShimFile*>(f)->recorder = s->recorder;
    sqlite3_file* real = reinterpret_cast<ShimFile*>(f)->real();
    // The real VFS gets its own pointer, not the shim's, since it may keep state of its own in
    // pAppData.
    const int rc = s->real->xOpen(s->real, name, real, flags, outFlags);
    // Our methods only when the real file is open, so that SQLite closes it through them.
    f->pMethods = real->pMethods ? &kMethods : nullptr;
    // SQLite decides by pMethods, not by this code, whether to call xClose after a failed open.
    return rc;
}
int Delete(sqlite3_vfs* v, const char* name, int syncDir) {
    Note(v);
    return ShimOf(v)->real->xDelete(ShimOf(v)->real, name, syncDir);
}
int Access(sqlite3_vfs* v, const char* name, int flags, int* out) {
    Note(v);
    return ShimOf(v)->real->xAccess(ShimOf(v)->real, name, flags, out);
}
int FullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return ShimOf(v)->real->xFullPathname(ShimOf(v)->real, name, n, out);
}
void* DlOpen(sqlite3_vfs* v, const char* name) { return ShimOf(v)->real->xDlOpen(ShimOf(v)->real, name); }
void DlError(sqlite3_vfs* v, int n, char* out) { ShimOf(v)->real->xDlError(ShimOf(v)->real, n, out); }
void (*DlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return ShimOf(v)->real->xDlSym(ShimOf(v)->real, h, sym); }
void DlClose(sqlite3_vfs* v, void* h) { ShimOf(v)->real->xDlClose(ShimOf(v)->real, h); }
int Randomness(sqlite3_vfs* v, int n, char* out) { return ShimOf(v)->real->xRandomness(ShimOf(v)->real, n, out); }
int Sleep(sqlite3_vfs* v, int us) { return ShimOf(v)->real->xSleep(ShimOf(v)->real, us); }
int CurrentTime(sqlite3_vfs* v, double* out) { return ShimOf(v)->real->xCurrentTime(ShimOf(v)->real, out); }
int GetLastError(sqlite3_vfs* v, int n, char* out) { return ShimOf(v)->real->xGetLastError(ShimOf(v)->real, n, out); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
    return ShimOf(v)->real->xCurrentTimeInt64(ShimOf(v)->real, out);
}

}  // namespace

DiskCallRecorder::DiskCallRecorder() {
    sqlite3_initialize();
    auto* shim = new Shim{};
    // Looked up before the shim is registered; afterwards the default would be the shim itself and
    // each call would forward to itself without end.
    shim->real = sqlite3_vfs_find(nullptr);
    shim->recorder = this;
    sqlite3_vfs& v = shim->vfs;
    // Version 2 is the first with xCurrentTimeInt64. The version 3 entries stay null and SQLite
    // does not read them.
    v.iVersion = 2;
    // SQLite allocates this many bytes per file. If ShimFile takes 16 and the real file 120, it
    // allocates 136 and real() points at byte 16.
    v.szOsFile = static_cast<int>(sizeof(ShimFile)) + shim->real->szOsFile;
    v.mxPathname = shim->real->mxPathname;
    v.zName = "scraper-disk-call-recorder";
    v.pAppData = shim;
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    vfs_ = &v;
    sqlite3_vfs_register(vfs_, 1);
}

DiskCallRecorder::~DiskCallRecorder() {
    // Unregistered before the delete, so that SQLite's list does not keep a pointer to freed
    // memory.
    sqlite3_vfs_unregister(vfs_);
    delete static_cast<Shim*>(vfs_->pAppData);
}

// Runs synchronously on the thread doing the I/O, so the id is the caller's; the lock is there
// because several connections may do I/O at once.
void DiskCallRecorder::Record() {
    std::lock_guard lock(mutex_);
    threads_.push_back(std::this_thread::get_id());
}

// Scans the whole list. The system may reuse the id of a finished thread, and the calls of both
// threads then count together.
long long DiskCallRecorder::CallsFrom(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    return std::count(threads_.begin(), threads_.end(), thread);
}

long long DiskCallRecorder::TotalCalls() const {
    std::lock_guard lock(mutex_);
    return static_cast<long long>(threads_.size());
}

}  // namespace testing_support
