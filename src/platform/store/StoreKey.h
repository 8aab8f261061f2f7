#pragma once
// StoreKey: the typed key of the progress store (ProgressStore.h).

#include <string>
#include <type_traits>

namespace platform {

// A store key that carries the type of its value: Key<int>, Key<float> or Key<std::string>.
// Reading or writing it through ProgressStore::Get / Set uses that type, so a read of the
// wrong type does not compile.
template <class T>
struct Key {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                  "a store key holds an int, a float or a string");
    std::string name;
};

}  // namespace platform
