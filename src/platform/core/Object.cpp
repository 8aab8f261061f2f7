#include "platform/core/Object.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_PLAIN_HEAP 1
#endif
#endif

#if !defined(PLATFORM_PLAIN_HEAP)
// Liveness tokens: blocks in sizes of 8, 16, ... 256 bytes, carved from chunks that are never
// given back (a freed block waits for the next one of its size). Each thread keeps its own lists of free
// blocks (a block freed on another thread than it was taken on joins that thread's list); only
// taking a new chunk locks.
constexpr size_t kGrain = 8;
constexpr size_t kLargestPooled = 256;
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Chunks {
    std::mutex lock;
    std::vector<std::unique_ptr<std::byte[]>> all;
};

Chunks& AllChunks() {
    static Chunks* chunks = new Chunks;  // lives to the end of the program
    return *chunks;
}

struct Pools {
    FreeBlock* free[kLargestPooled / kGrain] = {};
    std::byte* fresh = nullptr;  // the untouched rest of this thread's newest chunk
    size_t freshLeft = 0;

    static size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

    void* Take(size_t size) {
        const size_t c = ClassOf(size);
        if (FreeBlock* b = free[c]) {
            free[c] = b->next;
            return b;
        }
        const size_t bytes = (c + 1) * kGrain;
        if (freshLeft < bytes) {
            Chunks& chunks = AllChunks();
            std::lock_guard<std::mutex> hold(chunks.lock);
            chunks.all.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkBytes));
            fresh = chunks.all.back().get();
            freshLeft = kChunkBytes;
        }
        freshLeft -= bytes;
        return std::exchange(fresh, fresh + bytes);
    }
    void Give(void* p, size_t size) {
        const size_t c = ClassOf(size);
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free[c];
        free[c] = b;
    }
};

thread_local Pools pools;
#endif

void* TakeBlock(size_t size) {
#if defined(PLATFORM_PLAIN_HEAP)
    return ::operator new(size);  // one allocation each, so the sanitizer sees every use after free
#else
    if (size == 0 || size > kLargestPooled) return ::operator new(size);
    return pools.Take(size);
#endif
}

void GiveBlock(void* p, size_t size) {
#if defined(PLATFORM_PLAIN_HEAP)
    ::operator delete(p, size);
#else
    if (size == 0 || size > kLargestPooled) return ::operator delete(p, size);
    pools.Give(p, size);
#endif
}

}  // namespace

Liveness* Liveness::Make() { return new (TakeBlock(sizeof(Liveness))) Liveness; }

void Liveness::Free(Liveness* token) {
    token->~Liveness();
    GiveBlock(token, sizeof(Liveness));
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
