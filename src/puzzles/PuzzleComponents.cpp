/*
 * Passes one registry to the four puzzle registration functions, so adding a puzzle component
 * means adding its call here.
 */
#include "puzzles/PuzzleComponents.h"

#include "puzzles/PuzzleContacted.h"
#include "puzzles/PuzzleParticleSetup.h"
#include "puzzles/PuzzleUIManager.h"
#include "puzzles/PuzzleUISetup.h"

namespace game {

void RegisterPuzzleComponents(platform::ComponentRegistry& r) {
    RegisterPuzzleUIManager(r);
    RegisterPuzzleUISetup(r);
    RegisterPuzzleContacted(r);
    RegisterPuzzleParticleSetup(r);
}

}  // namespace game
