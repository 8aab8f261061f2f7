#pragma once
// PuzzleUIManager: the level's picture puzzle on the screen. One slot per puzzle piece; the
// board counts the pieces as they are restored at start or land after a reveal, glides between
// its rest, pick-up and answer anchors, and once the last revealed piece has landed opens the
// answer panel. Nothing of the board is saved: the pieces' own marks rebuild it at start.
// The last piece's mark waits on the board until the puzzle is answered and is saved with the
// answer (a right answer's reward in the same store operation): a complete puzzle restored at
// start never opens its panel again, so a mark saved before a lost reward would lose it for
// good, while a game closed before the answer finds the last piece on the floor again.

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class PuzzleUIManager : public platform::Component {
public:
    // Anchors of puzzlePanelParents.
    static constexpr size_t kRestAnchor = 0;
    static constexpr size_t kPickUpAnchor = 1;
    static constexpr size_t kAnswerAnchor = 2;

    std::vector<platform::Ref<platform::GameObject>> puzzles;  // the slots in slot order; each has a UI image
    platform::Ref<platform::GameObject> puzzle;                // kept for the scene; no operation uses it
    platform::Ref<platform::GameObject> answerPanel;           // hidden until the puzzle is complete
    platform::Ref<platform::GameObject> shine;                 // shown while a picture settles into its slot
    platform::Ref<platform::GameObject> puzzlePanel;           // the board panel carrying the slots
    std::array<platform::Ref<platform::GameObject>, 3> puzzlePanelParents;  // rest, pick-up, answer anchors
    bool isFinal = false;  // the last piece was counted by a reveal (never by a restore)

    // Counts piece `i`. At start (`isOnStart`) the slot shows its own image at once; after a
    // reveal the board may become final and glides to the pick-up anchor.
    void OpenPuzzle(int i, bool isOnStart);
    // Jumps the running fly sequence to its end without its completion action; hides the shine.
    void CompleteCurrentSequence();
    void SetCurrentSequence(platform::Sequence currentSequence);
    platform::Sequence GetCurrentSequence() const { return currentAnimationSequence; }
    // The slot object at position `i` of puzzles, or null outside the list.
    platform::GameObject* PuzzleParticleParent(int i) const;
    // Glides the board onto the pick-up anchor (true) or, unless final, back to rest (false).
    void PuzzlePanelChange(bool isTakeParticle);
    // When final: glides the board to the answer anchor, shrinks it to 0.15 and shows the panel.
    void OpenAnswerPanel();

    int count() const { return counter; }
    // True when the next piece counted completes the puzzle (no flight is running).
    bool IsLastPiece() const { return counter + 1 == static_cast<int>(puzzles.size()); }
    // Keeps the last piece's mark `key` until SaveLastMark.
    void HoldLastMark(std::string key) { lastMark = std::move(key); }
    // Saves the held mark, if any (the answer).
    void SaveLastMark();

private:
    // Re-parents the board under `anchor` (world position kept) and glides it onto it.
    platform::Tween MoveBoardTo(platform::GameObject& anchor, float seconds);

    int counter = 0;  // pieces counted so far, restored and revealed
    platform::Sequence currentAnimationSequence;  // the fly sequence most recently started
    std::string lastMark;  // the last piece's mark key, until the answer saves it
};

void RegisterPuzzleUIManager(platform::ComponentRegistry& r);

}  // namespace game
