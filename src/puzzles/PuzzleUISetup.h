#pragma once
// PuzzleUISetup: the level's puzzle content and its answer check. When created it gives the
// board its whole picture and slot pictures; the answer buttons call CheckAnswer. A right
// answer plays the open sound, moves the puzzle away with a shine and a growing money icon,
// and 3 s after the press pays 200 into the bank on the same object, saving the board's last
// mark in the same store operation; a wrong answer saves that mark at once, plays the fail
// sound, shows the emoji and shrinks the puzzle away. There is one answer per puzzle:
// the first one destroys the answer panel, and any later call does nothing.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class Image;
}  // namespace platform

namespace game {

class PuzzleUISetup : public platform::Component {
public:
    // Money paid for a right answer.
    static constexpr int kReward = 200;

    platform::Ref<platform::GameObject> puzzleParent;  // the puzzle display: moved, scaled, destroyed after the answer
    platform::Ref<platform::Image> puzzleImage;        // shows the whole picture
    std::vector<platform::Ref<platform::Image>> particlePuzzles;  // the slot images, one per piece
    std::string forPuzzleImage;                         // this level's whole picture
    std::vector<std::string> forParticlePuzzles;        // element i goes to slot image i
    platform::Ref<platform::GameObject> answerPanel;    // destroyed by the first answer
    platform::Ref<platform::GameObject> shine;          // shown on a right answer
    platform::Ref<platform::GameObject> addMoneyIcon;   // shown and grown on a right answer
    platform::Ref<platform::GameObject> puzzleParentNewPosition;  // where the puzzle goes on a right answer
    platform::Ref<platform::GameObject> emoji;          // shown on a wrong answer

    // Content set-up: the pictures.
    void Awake() override;

    // Bound to the answer buttons: the right one passes true, every wrong one false.
    void CheckAnswer(bool _answer);

private:
    void RightAnswer();
    void WrongAnswer();
    // After the right answer's animation: removes the puzzle and pays the reward.
    void Reward();
    // Saves the last piece's mark the scene's board holds.
    void SaveLastMark();

    bool answered = false;
};

void RegisterPuzzleUISetup(platform::ComponentRegistry& r);

}  // namespace game
