#pragma once
// PuzzleParticleSetup: one per puzzle. When created it gives every piece of `particles` its
// picture and the key of its mark: the piece's position in the list, then puzzleName
// (piece 2 of the puzzle "Cat" is marked under "2Cat"). The picture is the image on the first
// child of the first child of the piece's object.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class PuzzleParticleSetup : public platform::Component {
public:
    std::vector<std::string> _sprite;                             // element i: the picture of piece i
    std::vector<platform::Ref<platform::GameObject>> particles;  // the pieces, each with a PuzzleContacted
    std::string puzzleName;                                       // suffix of every mark key of this puzzle

    // Names the pieces and gives them their pictures (before any piece's first frame).
    void Awake() override;

private:
    void Fault(const std::string& what) const;
};

void RegisterPuzzleParticleSetup(platform::ComponentRegistry& r);

}  // namespace game
