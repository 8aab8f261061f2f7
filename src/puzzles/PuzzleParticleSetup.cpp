#include "puzzles/PuzzleParticleSetup.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "progress/StoreKeys.h"
#include "puzzles/PuzzleContacted.h"

namespace game {

namespace {
// The image on the first child of the first child of `piece`, or null.
platform::Image* PictureOf(const platform::GameObject& piece) {
    const platform::Transform& t = piece.transform();
    if (t.childCount() == 0 || t.GetChild(0)->childCount() == 0) return nullptr;
    return t.GetChild(0)->GetChild(0)->gameObject().GetComponent<platform::Image>();
}
}  // namespace

void PuzzleParticleSetup::Awake() {
    for (size_t idx = 0; idx < particles.size(); ++idx) {
        const std::string element = "particles element " + std::to_string(idx);
        if (!particles[idx]) {
            Fault(element + " is missing");
            continue;
        }
        platform::GameObject& piece = *particles[idx];
        if (platform::Image* picture = PictureOf(piece); picture && idx < _sprite.size())
            picture->SetSprite(_sprite[idx]);
        else Fault(picture ? "_sprite has no element " + std::to_string(idx)
                           : element + " (\"" + piece.name() + "\") has no image on its first child's first child");
        if (auto* contacted = piece.GetComponent<PuzzleContacted>())
            contacted->_name = keys::PuzzlePieceKey(static_cast<int>(idx), puzzleName).name;
        else Fault(element + " (\"" + piece.name() + "\") has no PuzzleContacted");
    }
}

void PuzzleParticleSetup::Fault(const std::string& what) const {
    world().log().Error("PuzzleParticleSetup on \"" + gameObject().name() + "\" in scene \"" + scene().name() +
                        "\": " + what);
}

void RegisterPuzzleParticleSetup(platform::ComponentRegistry& r) {
    r.Register<PuzzleParticleSetup>("PuzzleParticleSetup")
        .Field("_sprite", &PuzzleParticleSetup::_sprite)
        .Field("particles", &PuzzleParticleSetup::particles)
        .Field("puzzleName", &PuzzleParticleSetup::puzzleName);
}

}  // namespace game
