/*
 * Builds store keys from run-time parts and reads saved ints with a check. The builders just join
 * text, so the same arguments give the same key again in a later run. ReadSaved goes through its
 * cases in turn: no entry, an int entry, then an entry readable as a whole float; what falls
 * through counts as absent.
 */
#include "progress/StoreKeys.h"

#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/store/ProgressStore.h"

namespace game::keys {

Key<std::string> DestroyedPieceKey(int sceneIndex, int siblingIndex) {
    const std::string scene = std::to_string(sceneIndex);
    return {" " + scene + std::to_string(siblingIndex) + scene};
}

Key<std::string> PuzzlePieceKey(int indexInSetup, const std::string& puzzleName) {
    return {std::to_string(indexInSetup) + puzzleName};
}

Key<int> MoneyStackKey(const std::string& spawnerName) { return {spawnerName + "MoneySpawner"}; }

std::optional<int> ReadSaved(const platform::ProgressStore& store, const Key<int>& key, int lo, int hi,
                             platform::Log& log, const std::string& who) {
    // An absent entry is an ordinary case and returns without a warning.
    if (!store.HasKey(key)) return std::nullopt;
    const std::string range = " (the game keeps it from " + std::to_string(lo) + " to " + std::to_string(hi) + ")";
    const std::string about = who + ": the saved \"" + key.name + "\"";
    // An int entry reads the same with any fallback; another type gives the fallback back.
    const bool isInt = store.Get(key, 0) != 0 || store.Get(key, 1) != 1;
    // A saved 0 fails the first test but passes the second, since 0 is not 1; a float entry gives
    // back 0 and then 1 and so fails both.
    if (isInt) {
        const int v = store.Get(key);
        if (v >= lo && v <= hi) return v;
        log.Warning(about + " = " + std::to_string(v) + " is out of range" + range + "; taken as absent");
        return std::nullopt;
    }
    // NaN as the fallback fails the isfinite test, so an entry that gives the fallback back ends
    // at the last warning.
    const float f = store.GetFloat(key.name, std::numeric_limits<float>::quiet_NaN());
    if (std::isfinite(f) && std::floor(f) == f && f >= static_cast<float>(lo) && f <= static_cast<float>(hi)) {
        const int v = static_cast<int>(f);
        log.Warning(about + " is a float, not an int; keeping its value " + std::to_string(v));
        return v;
    }
    log.Warning(about + " is not an int the game could have written" + range + "; taken as absent");
    return std::nullopt;
}

}  // namespace game::keys
