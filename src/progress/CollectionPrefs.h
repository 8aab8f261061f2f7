#pragma once
// CollectionPrefs: stores a whole collection of ints, floats or strings under one base key K:
// the int entry "K.Count" holds the number of elements, and element i lives under "K[i]" with
// the element's type. The getters follow K.Count, so a shorter collection written over a longer
// one reads back short, while the old tail entries stay in the store. No state of its own.

#include <string>
#include <vector>

namespace platform {
class ProgressStore;
}

namespace game {

class CollectionPrefs {
public:
    CollectionPrefs() = delete;

    static void SetInts(platform::ProgressStore& store, const std::string& key, const std::vector<int>& collection);
    // Missing K.Count: empty; a missing element reads as 0.
    static std::vector<int> GetInts(const platform::ProgressStore& store, const std::string& key);
    static void SetFloats(platform::ProgressStore& store, const std::string& key,
                          const std::vector<float>& collection);
    static std::vector<float> GetFloats(const platform::ProgressStore& store, const std::string& key);
    static void SetStrings(platform::ProgressStore& store, const std::string& key,
                           const std::vector<std::string>& collection);
    static std::vector<std::string> GetStrings(const platform::ProgressStore& store, const std::string& key);

    // The entry names for base key K.
    static std::string CountKey(const std::string& key);
    static std::string ElementKey(const std::string& key, int index);
};

}  // namespace game
