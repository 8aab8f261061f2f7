#pragma once
// Canvas: the root of a screen-space UI. It lays its rect transform over the whole screen and
// scales canvas units to screen pixels, so that a layout made for the reference resolution
// (portrait 1080 x 1920) fits any screen:
//   scale = exp(lerp(log(screen.x / reference.x), log(screen.y / reference.y), matchWidthOrHeight))
// With the default matchWidthOrHeight = 0 the canvas matches the screen's width: the full width
// of the reference layout is always visible, and a taller screen gets more room at top and
// bottom. 1 matches the height instead. With `expand` the canvas matches whichever side of
// the screen is the shorter against the reference (scale = min of the two ratios): the whole
// reference layout is on every screen, a tablet gets room at the sides and a tall phone at top
// and bottom. The canvas object needs a rect transform; a canvas below another canvas is an
// ordinary rectangle of it.
//
// Root canvases are drawn layer by layer: the HUD over the 3D world, modal panels over the HUD,
// full-screen ads over everything; `sortingOrder` orders the canvases of one layer. A Modal
// canvas is open while something on it takes taps (an active, enabled raycast image or tap
// handler): it then takes every tap, so nothing under it is tapped or dragged, whether the tap
// lands on the panel or beside it.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace platform {

class ComponentRegistry;
class RectTransform;

// A root canvas's place in the drawing. Scene form: "Hud", "Modal", "Ad".
enum class UiLayer { Hud, Modal, Ad };

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;  // 0 width .. 1 height; unused with `expand`
    bool expand = false;              // match the shorter side (see above)
    UiLayer layer = UiLayer::Hud;     // drawn over every lower layer, whatever the orders
    int sortingOrder = 0;             // within a layer, higher orders are drawn later (on top); ties in scene order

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
// The same with `expand`: the smaller of the two ratios.
float ExpandScaleFactor(glm::vec2 screen, glm::vec2 reference);

void RegisterCanvas(ComponentRegistry& r);

template <>
struct FieldCodec<UiLayer> : PlainCodec<UiLayer> {
    static const char* TypeName() { return "UI layer"; }
    static void Read(const nlohmann::json& j, UiLayer& out, SceneRefResolver&);
};

}  // namespace platform
