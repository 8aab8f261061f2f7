/*
 * Turns a pointer drag, or the stick input when no drag is on, into a direction inside the unit
 * circle. Update and the axis readers all go through Refresh, which does its work once per frame
 * count. A press can begin there or in OnTap, and both lead to Begin.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/input/Input.h"
#include "platform/time/GameTime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRaycast.h"
#include "platform/ui/UiSystem.h"

namespace platform {

glm::vec2 ClampToUnitCircle(glm::vec2 v) {
    // One NaN or infinite component gives the rest position, so it cannot spread through the
    // division below.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return glm::vec2(0.0f);
    const float length = glm::length(v);
    return length > 1.0f ? v / length : v;
}

void Joystick::Awake() { PlaceVisuals(); }

void Joystick::Update() { Refresh(); }

void Joystick::OnDisable() {
    pressed_ = false;  // the visuals are left alone: the object may be on its way out
    axes_ = glm::vec2(0.0f);
    // Forgetting the frame lets a joystick enabled again within the same frame read the input
    // afresh.
    refreshedFrame_ = -1;
}

float Joystick::Horizontal() { return Direction().x; }

float Joystick::Vertical() { return Direction().y; }

glm::vec2 Joystick::Direction() {
    if (!isActiveAndEnabled()) return glm::vec2(0.0f);
    Refresh();
    return axes_;
}

void Joystick::OnTap(const TapEvent& tap) {
    // Refresh may already have begun this press, and beginning again would move the centre.
    if (!pressed_) Begin(tap.position);
}

void Joystick::Refresh() {
    const long long frame = service<GameTime>().frameCount;
    if (frame == refreshedFrame_) return;
    refreshedFrame_ = frame;
    const InputState& in = service<const InputState>();
    // The release comes first, so that a new press in the same frame can begin below.
    if (pressed_ && !in.pointerHeld) Release();
    if (!pressed_ && in.pointerPressed) {
        GameObject* hit = RaycastTopmost(service<UiSystem>(), in.pointerPosition);
        if (hit && FindTapReceiver(*hit) == this) Begin(in.pointerPosition);
    }
    if (pressed_) {
        const float range = RangeInPixels();
        // With a handle range of 150 and a scale of 2 the range is 300 pixels, so a drag of 150
        // pixels to the right gives (0.5, 0).
        axes_ = range > 0.0f ? ClampToUnitCircle((in.pointerPosition - pressPosition_) / range) : glm::vec2(0.0f);
    } else {
        axes_ = ClampToUnitCircle(in.stickAxes);
    }
    PlaceVisuals();
}

void Joystick::Begin(glm::vec2 screenPoint) {
    pressed_ = true;
    pressPosition_ = screenPoint;
    axes_ = glm::vec2(0.0f);
    PlaceVisuals();
}

void Joystick::Release() {
    pressed_ = false;
    axes_ = glm::vec2(0.0f);
    PlaceVisuals();
}

float Joystick::RangeInPixels() const { return handleRange * transform().lossyScale().x; }

void Joystick::PlaceVisuals() {
    // A ring on the joystick's own object is left active, since hiding it would deactivate the
    // joystick too.
    if (ring && &ring->gameObject() != &gameObject()) ring->gameObject().SetActive(pressed_);
    if (!pressed_) return;
    if (ring) ring->SetPosition(glm::vec3(pressPosition_, ring->position().z));
    // Uses the clamped axes, so the knob stops at the range however far the finger goes.
    if (knob) knob->SetPosition(glm::vec3(pressPosition_ + axes_ * RangeInPixels(), knob->position().z));
}

void RegisterJoystick(ComponentRegistry& r) {
    r.Register<Joystick>("Joystick")
        .Field("handleRange", &Joystick::handleRange)
        .Field("ring", &Joystick::ring)
        .Field("knob", &Joystick::knob)
        .Method("SetEnabled", &Joystick::SetEnabled);
}

}  // namespace platform
