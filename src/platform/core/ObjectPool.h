#pragma once
// What the pool that game objects, transforms and components come from holds (see Object.h), for
// benchmarks that measure the memory a level takes: the pool keeps its chunks for the next level,
// so the heap alone does not tell what is in use.

#include <cstddef>

namespace platform {

struct ObjectPoolUse {
    std::size_t chunkBytes = 0;     // every chunk taken so far, in use or not
    std::ptrdiff_t blockBytes = 0;  // blocks handed out on this thread and not given back
};

// Zero under the address sanitizer, where every object is an allocation of its own.
ObjectPoolUse ObjectPoolInUse();

}  // namespace platform
