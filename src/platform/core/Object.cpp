#include "platform/core/Object.h"

#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_PLAIN_LIVENESS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_PLAIN_LIVENESS 1
#endif
#endif

#if !defined(PLATFORM_PLAIN_LIVENESS)
// One token a block, carved from chunks that are never given back (a freed block waits for the
// next token). Each thread keeps its own list of free blocks (a token let go on another thread
// than it was made on joins that thread's list); only taking a new chunk locks.
union Block {
    Block* next;
    alignas(Liveness) unsigned char bytes[sizeof(Liveness)];
};
constexpr size_t kChunkBlocks = 8192;

struct Chunks {
    std::mutex lock;
    std::vector<std::unique_ptr<Block[]>> all;
};

Chunks& AllChunks() {
    static Chunks* chunks = new Chunks;  // lives to the end of the program
    return *chunks;
}

struct FreeBlocks {
    Block* free = nullptr;
    Block* fresh = nullptr;  // the untouched rest of this thread's newest chunk
    size_t freshLeft = 0;

    void* Take() {
        if (free) return std::exchange(free, free->next);
        if (freshLeft == 0) {
            Chunks& chunks = AllChunks();
            std::lock_guard<std::mutex> hold(chunks.lock);
            chunks.all.push_back(std::unique_ptr<Block[]>(new Block[kChunkBlocks]));  // left uninitialised
            fresh = chunks.all.back().get();
            freshLeft = kChunkBlocks;
        }
        --freshLeft;
        return fresh++;
    }
    void Give(void* p) {
        auto* b = static_cast<Block*>(p);
        b->next = free;
        free = b;
    }
};

thread_local FreeBlocks blocks;
#endif

}  // namespace

Liveness* Liveness::Make() {
#if defined(PLATFORM_PLAIN_LIVENESS)
    return new Liveness;  // one allocation each, so the sanitizer sees every use after free
#else
    return new (blocks.Take()) Liveness;
#endif
}

void Liveness::Free(Liveness* token) {
#if defined(PLATFORM_PLAIN_LIVENESS)
    delete token;
#else
    token->~Liveness();
    blocks.Give(token);
#endif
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
