#pragma once
// LookAtCamera: keeps its object's forward axis pointed at the main camera, world up as up,
// every frame and without smoothing (labels over the stations). A camera straight above or
// below leaves the rotation as it was. Put the drawn quad on a child turned half round, so
// its face (not its back) is what the camera sees.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
class ComponentRegistry;
}  // namespace platform

namespace game {

class LookAtCamera : public platform::Component {
public:
    // Takes the scene's main camera (`cam`).
    void Start() override;
    void Update() override;

private:
    platform::Ref<platform::Camera> cam;
};

void RegisterLookAtCamera(platform::ComponentRegistry& r);

}  // namespace game
