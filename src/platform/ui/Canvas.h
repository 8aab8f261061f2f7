#pragma once
// Canvas: the root of a screen-space UI. It lays its rect transform over the whole screen and
// scales canvas units to screen pixels, so that a layout made for the reference resolution
// (portrait 1080 x 1920) fits any screen:
//   scale = exp(lerp(log(screen.x / reference.x), log(screen.y / reference.y), matchWidthOrHeight))
// With the default matchWidthOrHeight = 0 the canvas matches the screen's width: the full width
// of the reference layout is always visible, and a taller screen gets more room at top and
// bottom. 1 matches the height instead. The canvas object needs a rect transform; a canvas
// below another canvas is an ordinary rectangle of it.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;
class RectTransform;

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;  // 0 width .. 1 height
    int sortingOrder = 0;             // higher orders are drawn later (on top); ties in scene order

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows a change of the screen size (world.ui().screenSize()).
    void Update() override;

    // Lays the canvas out for the current screen size at once.
    void Refresh();
    // The screen size the canvas is laid out for, in pixels.
    glm::vec2 screenSize() const { return screenSize_; }
    // Screen pixels per canvas unit.
    float scaleFactor() const { return scaleFactor_; }
    // True for a canvas with no canvas above it (it draws and takes taps on its own).
    bool isRootCanvas() const;

private:
    glm::vec2 screenSize_{0.0f};
    float scaleFactor_ = 1.0f;
    bool warned_ = false;
};

// The scale of `screen` against `reference` as described above.
float CanvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight);

void RegisterCanvas(ComponentRegistry& r);

}  // namespace platform
