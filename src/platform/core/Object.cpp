#include "platform/core/Object.h"

#include "platform/core/ObjectPool.h"

#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_PLAIN_POOL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_PLAIN_POOL 1
#endif
#endif

#if !defined(PLATFORM_PLAIN_POOL)
// Blocks of one size class (a multiple of 8 bytes), carved from chunks that are never given back
// (a freed block waits for the next object of its size). Each thread keeps its own lists of free
// blocks (a block let go on another thread than it was made on joins that thread's list); only
// taking a new chunk locks.
constexpr size_t kGrain = 8;
constexpr size_t kLargestPooled = 512;
constexpr size_t kClasses = kLargestPooled / kGrain;
constexpr size_t kChunkBytes = 64 * 1024;

struct Chunks {
    std::mutex lock;
    std::vector<std::unique_ptr<std::byte[]>> all;
    size_t bytes = 0;
};

Chunks& AllChunks() {
    static Chunks* chunks = new Chunks;  // lives to the end of the program
    return *chunks;
}

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* fresh = nullptr;  // the untouched rest of this thread's newest chunk of this size
    size_t freshLeft = 0;        // blocks left there
};

struct Pool {
    SizeClass classes[kClasses];
    std::ptrdiff_t blockBytes = 0;  // handed out and not given back (ObjectPoolInUse)

    static size_t BlockOf(size_t size) { return ((size - 1) / kGrain + 1) * kGrain; }

    void* Take(size_t size) {
        SizeClass& c = classes[(size - 1) / kGrain];
        const size_t block = BlockOf(size);
        blockBytes += static_cast<std::ptrdiff_t>(block);
        if (c.free) return std::exchange(c.free, c.free->next);
        if (c.freshLeft == 0) {
            Chunks& chunks = AllChunks();
            std::lock_guard<std::mutex> hold(chunks.lock);
            chunks.all.push_back(std::unique_ptr<std::byte[]>(new std::byte[kChunkBytes]));  // left uninitialised
            chunks.bytes += kChunkBytes;
            c.fresh = chunks.all.back().get();
            c.freshLeft = kChunkBytes / block;
        }
        c.freshLeft -= 1;
        return std::exchange(c.fresh, c.fresh + block);
    }
    void Give(void* p, size_t size) {
        SizeClass& c = classes[(size - 1) / kGrain];
        blockBytes -= static_cast<std::ptrdiff_t>(BlockOf(size));
        auto* b = static_cast<FreeBlock*>(p);
        b->next = c.free;
        c.free = b;
    }
};

thread_local Pool pool;
#endif

}  // namespace

Liveness* Liveness::Make() {
#if defined(PLATFORM_PLAIN_POOL)
    return new Liveness;  // one allocation each, so the sanitizer sees every use after free
#else
    return new (pool.Take(sizeof(Liveness))) Liveness;
#endif
}

void Liveness::Free(Liveness* token) {
#if defined(PLATFORM_PLAIN_POOL)
    delete token;
#else
    token->~Liveness();
    pool.Give(token, sizeof(Liveness));
#endif
}

void* PoolTake(std::size_t size) {
#if !defined(PLATFORM_PLAIN_POOL)
    if (size > 0 && size <= kLargestPooled) return pool.Take(size);
#endif
    return ::operator new(size);  // one allocation each under the sanitizer, which then sees every misuse
}

void PoolGive(void* p, std::size_t size) noexcept {
#if !defined(PLATFORM_PLAIN_POOL)
    if (size > 0 && size <= kLargestPooled) return pool.Give(p, size);
#endif
    ::operator delete(p, size);
}

void* Object::operator new(std::size_t size) { return PoolTake(size); }

void Object::operator delete(void* p, std::size_t size) noexcept { PoolGive(p, size); }

// Kinds that ask for more than the usual alignment take plain allocations.
void* Object::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

void Object::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(p, size, align);
}

ObjectPoolUse ObjectPoolInUse() {
    ObjectPoolUse use;
#if !defined(PLATFORM_PLAIN_POOL)
    Chunks& chunks = AllChunks();
    std::lock_guard<std::mutex> hold(chunks.lock);
    use.chunkBytes = chunks.bytes;
    use.blockBytes = pool.blockBytes;
#endif
    return use;
}

Object::Object() = default;

Object::~Object() {
    if (liveness_) {
        liveness_->alive = false;
        liveness_->Release();
    }
}

Liveness* Object::GetLiveness() const {
    if (!liveness_) liveness_ = Liveness::Make();
    return liveness_;
}

}  // namespace platform
