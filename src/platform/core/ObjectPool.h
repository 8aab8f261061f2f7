#pragma once
// What the pool that game objects, transforms and components come from holds (see Object.h), for
// benchmarks that measure the memory a level takes: the pool keeps its chunks for the next level,
// so the heap alone does not tell what is in use.

#include <cstddef>

#include "platform/core/Object.h"

namespace platform {

struct ObjectPoolUse {
    std::size_t chunkBytes = 0;     // every chunk taken so far, in use or not
    std::ptrdiff_t blockBytes = 0;  // blocks handed out on this thread and not given back
};

// Zero under the address sanitizer, where every object is an allocation of its own.
ObjectPoolUse ObjectPoolInUse();

// A standard allocator over the same pool, for the nodes of a map or list whose entries come and
// go all the time: once the pool holds enough blocks of the node's size, adding an entry takes
// nothing from the heap.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    static_assert(alignof(T) <= 8, "the pool's blocks are 8-byte aligned");
    T* allocate(std::size_t n) { return static_cast<T*>(Object::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Object::operator delete(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const { return true; }
};

}  // namespace platform
