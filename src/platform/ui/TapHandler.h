#pragma once
// Taps on the UI. A tap goes to the topmost tap target under the pointer: the one drawn last
// (a later root canvas by sorting order, then later in scene order, children after their
// parent). Tap targets are enabled images with raycastTarget and enabled components that
// handle taps. The tap is handled by the first enabled tap handler found on the hit object
// or, failing that, on its nearest ancestor; a handler lower down never sees it.

#include <glm/glm.hpp>

#include "platform/core/Ref.h"

namespace platform {

class GameObject;

struct TapEvent {
    Ref<GameObject> hit;   // the topmost tap target under the pointer (the raycast result)
    glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
};

// Implemented by components that handle taps (a Component subclass that also derives from this).
class TapHandler {
public:
    virtual ~TapHandler() = default;
    virtual void OnTap(const TapEvent& tap) = 0;
};

}  // namespace platform
