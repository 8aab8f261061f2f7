#pragma once
// PlayerComeToScene: one per level scene. Before its first frame its object comes down to
// height 0 and the play camera takes over; FinishScene plays the finish (finish camera, fade,
// lift to height 24) and, a second later, hands over to the scene's NextLevelManager.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class PlayerComeToScene : public platform::Component {
public:
    // Camera objects: 0 the finish view (shown at the finish), 1 the play view (during play).
    // A scene file without both is refused at load.
    std::vector<platform::Ref<platform::GameObject>> cams;
    platform::Ref<platform::GameObject> fadeOut;  // overlay shown at the finish

    void Start() override;

    // Called once the level is cleared; a second call while finishing does nothing.
    void FinishScene();
    // Waits 1 s, then asks the scene's NextLevelManager for the next scene (an error line
    // when the scene has none).
    platform::Routine DoChange();

private:
    void ShowCam(size_t index, bool shown);

    bool finishing_ = false;
};

void RegisterPlayerComeToScene(platform::ComponentRegistry& r);

}  // namespace game
