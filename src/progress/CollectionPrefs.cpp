/*
 * Writes and reads vectors of ints, floats or strings as separate entries of a key-value store.
 * The public methods differ in the typed store call they pass as a lambda to the templates SetAll
 * and GetAll, which hold the count and the loop. Both sides build entry names through CountKey and
 * ElementKey, so a change of format there reaches writer and reader together but leaves entries
 * saved under the old names unread.
 */
#include "progress/CollectionPrefs.h"

#include "platform/store/ProgressStore.h"

namespace game {

namespace {

// Writes the count, then the elements: key "A" with {7, 9} gives A.Count = 2, A[0] = 7 and A[1] =
// 9. An empty collection writes a count of 0 and touches no element entry.
template <class T, class Write>
void SetAll(platform::ProgressStore& store, const std::string& key, const std::vector<T>& collection, Write write) {
    store.SetInt(CollectionPrefs::CountKey(key), static_cast<int>(collection.size()));
    for (size_t i = 0; i < collection.size(); ++i)
        write(CollectionPrefs::ElementKey(key, static_cast<int>(i)), collection[i]);
}

template <class T, class Read>
std::vector<T> GetAll(const platform::ProgressStore& store, const std::string& key, Read read) {
    const int n = store.GetInt(CollectionPrefs::CountKey(key), 0);
    std::vector<T> out;
    // Catches a negative count as well, which the cast to size_t below would turn into a huge
    // reserve.
    if (n <= 0) return out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(read(CollectionPrefs::ElementKey(key, i)));
    return out;
}

}  // namespace

std::string CollectionPrefs::CountKey(const std::string& key) { return key + ".Count"; }

std::string CollectionPrefs::ElementKey(const std::string& key, int index) {
    return key + "[" + std::to_string(index) + "]";
}

void CollectionPrefs::SetInts(platform::ProgressStore& store, const std::string& key,
                              const std::vector<int>& collection) {
    SetAll(store, key, collection, [&](const std::string& k, int v) { store.SetInt(k, v); });
}

std::vector<int> CollectionPrefs::GetInts(const platform::ProgressStore& store, const std::string& key) {
    return GetAll<int>(store, key, [&](const std::string& k) { return store.GetInt(k); });
}

void CollectionPrefs::SetFloats(platform::ProgressStore& store, const std::string& key,
                                const std::vector<float>& collection) {
    SetAll(store, key, collection, [&](const std::string& k, float v) { store.SetFloat(k, v); });
}

std::vector<float> CollectionPrefs::GetFloats(const platform::ProgressStore& store, const std::string& key) {
    return GetAll<float>(store, key, [&](const std::string& k) { return store.GetFloat(k); });
}

void CollectionPrefs::SetStrings(platform::ProgressStore& store, const std::string& key,
                                 const std::vector<std::string>& collection) {
    SetAll(store, key, collection, [&](const std::string& k, const std::string& v) { store.SetString(k, v); });
}

std::vector<std::string> CollectionPrefs::GetStrings(const platform::ProgressStore& store, const std::string& key) {
    return GetAll<std::string>(store, key, [&](const std::string& k) { return store.GetString(k); });
}

}  // namespace game
