#pragma once
// Joystick: the floating on-screen stick. A press anywhere inside its rectangle (when it is
// the topmost tap target there) puts the stick's centre under the finger; dragging away from
// that point pushes the stick. Each axis is the drag vector divided by the handle range,
// clamped to the unit circle, so both lie in -1..1; releasing the pointer gives 0 at once.
// While the pointer is not driving it, the keyboard / controller stick (input stickAxes,
// clamped to the unit circle as well) drives it. Axes are brought up to date at most once a
// frame, whenever they are first read or in the joystick's Update, so the readers' scene
// order does not matter.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/TapHandler.h"

namespace platform {

class ComponentRegistry;
class RectTransform;

class Joystick : public Component, public TapHandler {
public:
    float handleRange = 150.0f;  // drag distance for a full push, canvas units
    Ref<RectTransform> ring;     // optional: shown at the press point while pressed, hidden otherwise
    Ref<RectTransform> knob;     // optional: follows the drag inside the ring

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    float Horizontal();
    float Vertical();
    glm::vec2 Direction();
    // True while the pointer drives the stick.
    bool isPressed() const { return pressed_; }
    // Where the press started, screen pixels.
    glm::vec2 pressPosition() const { return pressPosition_; }

    void OnTap(const TapEvent& tap) override;

private:
    void Refresh();
    void Begin(glm::vec2 screenPoint);
    void Release();
    void PlaceVisuals();
    float RangeInPixels() const;

    glm::vec2 axes_{0.0f};
    glm::vec2 pressPosition_{0.0f};
    bool pressed_ = false;
    long long refreshedFrame_ = -1;
};

// Clamps a vector to the unit circle (shorter vectors are kept).
glm::vec2 ClampToUnitCircle(glm::vec2 v);

void RegisterJoystick(ComponentRegistry& r);

}  // namespace platform
