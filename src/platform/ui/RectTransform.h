#pragma once
// RectTransform: the transform of a UI element. The element is a rectangle placed relative to
// its parent's rectangle:
//   size            = sizeDelta + (anchorMax - anchorMin) * parent size
//   pivot position  = the anchor point lerp(anchorMin, anchorMax, pivot) in the parent's rectangle
//                     + anchoredPosition
// Everything is in the parent's units; the canvas at the root scales canvas units to screen
// pixels, so position() (the pivot's world position) is in screen pixels, origin bottom-left.
//
// The anchored position is kept in the Transform's local position (so moves through the
// Transform API, tweens included, move the element). Changing a rectangle's size, anchors or
// pivot lays its child rectangles out again with their anchored positions kept.
// Installed on an object with GameObject::UseTransform<RectTransform>().

#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Transform.h"

namespace platform {

class GameObject;

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 min() const { return position; }
    glm::vec2 max() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    // Edges included.
    bool Contains(glm::vec2 p) const;
};

class RectTransform : public Transform {
public:
    explicit RectTransform(GameObject& owner) : Transform(owner) {}

    // Anchors, as fractions of the parent's rectangle (0,0 lower-left; 1,1 upper-right).
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    // The point of this rectangle that its position refers to, as a fraction of its size.
    glm::vec2 pivot() const { return pivot_; }
    // Offset of the pivot from the anchor point, in the parent's units.
    glm::vec2 anchoredPosition() const;
    // Size added to the anchors' span (the whole size when both anchors are equal).
    glm::vec2 sizeDelta() const { return sizeDelta_; }

    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    void SetSizeDelta(glm::vec2 size);

    // The rectangle in its own units, relative to the pivot: position = -pivot * size.
    Rect rect() const;
    glm::vec2 size() const { return rect().size; }
    // The rectangle on the screen in pixels (bounds of its four corners).
    Rect screenRect() const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // The parent's rect transform, or null at a root or under a plain Transform.
    RectTransform* parentRect() const;

    // Scene loading builds objects before it links them to their parents: the anchored
    // position is kept until the rectangle is laid out (by any layout change, such as the
    // canvas laying itself out when it is created).
    void DeferAnchoredPosition(glm::vec2 anchored);
    // Lays this rectangle and every one below it out again, keeping their anchored positions.
    void Relayout();

    std::unique_ptr<Transform> Clone(GameObject& owner) const override;
    void CopyLocalFrom(const Transform& other) override;

private:
    // The anchor point in the parent's local units (relative to the parent's pivot).
    glm::vec2 AnchorReference() const;
    glm::vec2 ParentSize() const;
    void PlaceAt(glm::vec2 anchored);
    // Runs `change` on the layout fields, keeping the anchored positions of this rectangle and
    // of every rectangle below it.
    template <class F>
    void ChangeLayout(F change);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    std::optional<glm::vec2> deferredAnchored_;  // set while the parent chain is not linked yet
};

// The object's rect transform, or null when it has a plain Transform.
RectTransform* RectOf(const GameObject& object);

// Installs a rect transform on `object` (before it has children) and reads the scene's "rect"
// block: {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"} (each a vec2),
// plus optional "scale" (vec3) and "rotation" (Euler degrees). Throws FieldError naming the
// key for a bad or unknown value.
RectTransform& ReadRectTransform(GameObject& object, const nlohmann::json& rect);
// The same for the scene loader's "rect" transform kind: a fresh rect transform for `owner`,
// which is not linked to its parent yet (the anchored position is deferred).
std::unique_ptr<RectTransform> MakeRectTransform(GameObject& owner, const nlohmann::json& rect);

}  // namespace platform
