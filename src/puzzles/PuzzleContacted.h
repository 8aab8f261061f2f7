#pragma once
// PuzzleContacted: one puzzle piece lying among the floor pieces. When the roller touches it
// with room in its load, the piece vanishes from the floor, its mark is saved at once (the
// puzzle's last piece: handed to the board, which saves it with the answer), and its picture
// flies onto the board: up from the screen holder, into its slot, a spin, then a settle
// (3.05 s in all). A piece whose mark is saved goes straight onto the board at start.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class RectTransform;
}  // namespace platform

namespace game {

class PuzzleUIManager;

class PuzzleContacted : public platform::Component {
public:
    // Length of the whole fly sequence, seconds.
    static constexpr float kFlySeconds = 3.05f;

    int _index = 0;                                             // the board slot this piece fills
    platform::Ref<PuzzleUIManager> puzzleUI;                    // the board
    platform::Ref<platform::RectTransform> puzzlePartTransform; // the picture, under the piece until the reveal
    platform::Ref<platform::GameObject> particleParentUI;       // screen holder the picture first moves into
    std::string _name;  // key of the piece's mark; set by its PuzzleParticleSetup when created

    // Restores a revealed piece onto the board.
    void Start() override;
    // Reveals the piece when a roller with room in its load enters.
    void OnTriggerEnter(platform::Collider& other) override;

private:
    // The reveal: `i` true restores at start, false reveals now by contact.
    void OpenPuzzleParticle(bool i);
    // After a reveal: saves the mark, or hands the last piece's mark to the board.
    void SaveMark();
};

void RegisterPuzzleContacted(platform::ComponentRegistry& r);

}  // namespace game
