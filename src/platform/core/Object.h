#pragma once
// Base of everything a Ref can point at: game objects, transforms and components.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace platform {

// Shared between an object and the Refs that point at it; cleared when the object dies. The
// object and each Ref hold one count; the last to let go returns the token. Tokens are 8-byte
// blocks from the object pool (a floor of 100,000 pieces that Refs point at makes 100,000 of them).
class Liveness {
public:
    // A live token held once (by its object).
    static Liveness* Make();

    void Hold() { holders_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        // The only holder left needs no atomic step: nobody else can hold or let go meanwhile.
        if (holders_.load(std::memory_order_acquire) == 1 || holders_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Free(this);
    }

    bool alive = true;

private:
    Liveness() = default;
    static void Free(Liveness* token);

    std::atomic<std::uint32_t> holders_{1};
};

// Blocks from the pool that objects come from (see Object below), for the small buffers objects
// own (a game object's list of components) and the nodes of maps whose entries come and go all
// the time (the collision world's overlapping pairs): a block costs its size, with no allocation
// header, and is made and given back in a few instructions; once the pool holds enough blocks of
// a size, taking one takes nothing from the heap. Past 512 bytes, a plain allocation.
void* PoolTake(std::size_t size);
void PoolGive(void* p, std::size_t size) noexcept;

// A standard allocator over PoolTake / PoolGive (for alignments up to 8).
template <class T>
struct PoolAllocator {
    static_assert(alignof(T) <= 8, "pool blocks are 8-byte aligned");
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolTake(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolGive(p, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Game objects, transforms and components come from a pool of blocks by size (8-byte steps),
    // carved from chunks that stay with the program: a block costs its size and no more, making
    // and freeing one is a few instructions, and the next level reuses what the last one left.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

    // Returns the token that Refs hold to learn whether this object still exists. It is made
    // when first asked for: most objects of a big level (a floor piece's transform and most
    // of its components) are never pointed at and never pay for one.
    Liveness* GetLiveness() const;

private:
    mutable Liveness* liveness_ = nullptr;
};

}  // namespace platform
