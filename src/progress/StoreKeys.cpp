#include "progress/StoreKeys.h"

namespace game::keys {

Key<std::string> DestroyedPieceKey(int sceneIndex, int siblingIndex) {
    const std::string scene = std::to_string(sceneIndex);
    return {" " + scene + std::to_string(siblingIndex) + scene};
}

Key<std::string> PuzzlePieceKey(int indexInSetup, const std::string& puzzleName) {
    return {std::to_string(indexInSetup) + puzzleName};
}

Key<int> MoneyStackKey(const std::string& spawnerName) { return {spawnerName + "MoneySpawner"}; }

}  // namespace game::keys
