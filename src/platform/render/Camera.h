#pragma once
// Camera: a perspective view from its object along the object's forward axis. Of the enabled
// cameras on active objects, the one with the highest priority draws (ties: first in scene
// order); switching camera objects on and off switches the view.

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;
class Scene;
class RenderList;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // Across the screen at least this many degrees show (0: no minimum): on a screen narrower
    // than that allows the vertical angle widens, so a portrait phone sees as much of the
    // width as a tablet.
    float minHorizontalFieldOfView = 0.0f;
    float nearPlane = 0.3f;     // scene field "near"
    float farPlane = 1000.0f;   // scene field "far"
    int priority = 0;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderList* list_ = nullptr;  // the world's list while live
};

// The vertical angle `camera` draws with on a screen of `aspect` (width / height), degrees.
float VerticalFieldOfView(const Camera& camera, float aspect);

// The camera that draws: see above. Searches the scene, then the persistent scene; null if none.
Camera* FindMainCamera(const Scene& scene);

void RegisterCamera(ComponentRegistry& r);

}  // namespace platform
