/*
 * Computes UI rectangles from anchors, pivot and size delta, and loads them from scene JSON. Only
 * the local position is stored, so the anchored position is derived by subtracting the anchor
 * point in the parent. Layout setters therefore go through ChangeLayout, which reads the anchored
 * positions of the whole subtree, makes the change and writes them back. While a rectangle waits
 * for its parent, a deferred value stands in for the derived one until the first placement clears
 * it.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"

namespace platform {

bool Rect::Contains(glm::vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x <= position.x + size.x && p.y <= position.y + size.y;
}

RectTransform* RectOf(const GameObject& object) { return dynamic_cast<RectTransform*>(&object.transform()); }

RectTransform* RectTransform::parentRect() const { return dynamic_cast<RectTransform*>(parent()); }

glm::vec2 RectTransform::ParentSize() const {
    // A parent with a plain transform counts as no parent here: its size is zero, so anchors add
    // nothing to the child's size.
    const RectTransform* p = parentRect();
    return p ? p->size() : glm::vec2(0.0f);
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return glm::vec2(0.0f);
    const Rect parent = p->rect();
    // A 200 x 100 parent with a centred pivot starts at (-100, -50), so a child with both anchors
    // at (1, 1) gets the reference (100, 50).
    return parent.position + parent.size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

glm::vec2 RectTransform::anchoredPosition() const {
    // Until the rectangle is placed, the local position holds the raw anchored value, and
    // subtracting a newly linked parent's anchor point would give a wrong result.
    if (deferredAnchored_) return *deferredAnchored_;
    return glm::vec2(localPosition()) - AnchorReference();
}

void RectTransform::PlaceAt(glm::vec2 anchored) {
    // Any placement ends the deferral; from here on the local position is the sole source.
    deferredAnchored_.reset();
    const glm::vec2 p = anchored + AnchorReference();
    SetLocalPosition({p.x, p.y, localPosition().z});
}

void RectTransform::DeferAnchoredPosition(glm::vec2 anchored) {
    deferredAnchored_ = anchored;
    SetLocalPosition({anchored.x, anchored.y, localPosition().z});  // right already at a root
}

void RectTransform::Relayout() {
    // The empty change still reads and places every position, which is what turns deferred values
    // into real local positions.
    ChangeLayout([] {});
}

Rect RectTransform::rect() const {
    // Stretched anchors 0 and 1 in a parent 400 wide with a size delta of -40 give a width of 360;
    // a pivot of 0.5 then puts the left edge at -180.
    const glm::vec2 s = sizeDelta_ + (anchorMax_ - anchorMin_) * ParentSize();
    return {-pivot_ * s, s};
}

Rect RectTransform::screenRect() const {
    const Rect r = rect();
    // All four corners are needed, because under rotation any of them can be the outermost.
    const glm::vec2 corners[4] = {r.min(), {r.max().x, r.min().y}, {r.min().x, r.max().y}, r.max()};
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (glm::vec2 c : corners) {
        const glm::vec2 w(TransformPoint({c.x, c.y, 0.0f}));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo, hi - lo};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const { return screenRect().Contains(screenPoint); }

namespace {

void CollectRectDescendants(const Transform& t, std::vector<std::pair<RectTransform*, glm::vec2>>& out) {
    for (Transform* c : t.children()) {
        auto* r = dynamic_cast<RectTransform*>(c);
        // Skipping it also skips everything below it, so rectangles under a plain transform are
        // not placed again.
        if (!r) continue;  // a plain transform has no rectangle for its children to follow
        out.emplace_back(r, r->anchoredPosition());
        CollectRectDescendants(*r, out);
    }
}

}  // namespace

template <class F>
void RectTransform::ChangeLayout(F change) {
    // Anchored positions depend on the parent's rectangle, so they must all be read before the
    // change; read afterwards, they would absorb the resize as an offset.
    std::vector<std::pair<RectTransform*, glm::vec2>> below;
    CollectRectDescendants(*this, below);
    const glm::vec2 own = anchoredPosition();
    change();
    // The rectangle itself is placed again too, since its anchors and pivot take part in its own
    // anchor point.
    PlaceAt(own);
    for (auto& [r, anchored] : below) r->PlaceAt(anchored);  // parents come before their children
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    ChangeLayout([&] { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    ChangeLayout([&] { anchorMax_ = anchor; });
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    ChangeLayout([&] { pivot_ = pivot; });
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
    ChangeLayout([&] { sizeDelta_ = size; });
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) { PlaceAt(position); }

void RectTransform::SetAnchoredPositionX(float x) { PlaceAt({x, anchoredPosition().y}); }

void RectTransform::SetAnchoredPositionY(float y) { PlaceAt({anchoredPosition().x, y}); }

std::unique_ptr<Transform> RectTransform::Clone(GameObject& owner) const {
    auto copy = std::make_unique<RectTransform>(owner);
    copy->CopyLocalFrom(*this);
    return copy;
}

void RectTransform::CopyLocalFrom(const Transform& other) {
    // The base values are copied first; a source with a plain transform then leaves the rectangle
    // fields as they were.
    Transform::CopyLocalFrom(other);
    const auto* r = dynamic_cast<const RectTransform*>(&other);
    if (!r) return;
    anchorMin_ = r->anchorMin_;
    anchorMax_ = r->anchorMax_;
    pivot_ = r->pivot_;
    sizeDelta_ = r->sizeDelta_;
    // A copy of a rectangle that has not been laid out yet must stay deferred, or its position
    // would be read as already placed.
    deferredAnchored_ = r->deferredAnchored_;
}

namespace {

// Reads a list of `n` numbers (2 or 3) into the first components of a vec3.
glm::vec3 ReadVec(const nlohmann::json& j, const char* key, const char* what, int n) {
    float v[3] = {0, 0, 0};
    try {
        codec::ReadFloats(j, v, n, n, what);
    } catch (const FieldError& e) {
        // Rethrown with the key in front, so the error names the field at fault.
        throw FieldError(std::string(key) + ": " + e.what());
    }
    return {v[0], v[1], v[2]};
}

}  // namespace

namespace {

// One parsed block, with a value already chosen for each absent key.
struct RectValues {
    glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    glm::vec3 scale, euler;
};

// Reads and checks every value of a "rect" block before anything is touched.
RectValues ReadRectValues(const nlohmann::json& rect, const RectTransform* current) {
    if (!rect.is_object()) throw FieldError("rect: expected an object, got " + codec::Describe(rect));
    static const char* const kKeys[] = {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta",
                                        "scale",     "rotation"};
    // Unknown keys are refused, so a misspelt name fails the load instead of silently leaving a
    // default.
    for (const auto& item : rect.items()) {
        const std::string& key = item.key();  // not a structured binding: the lambda captures it
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }))
            throw FieldError(key + ": not a rect transform field");
    }
    auto vec2 = [&](const char* key, glm::vec2 fallback) {
        return rect.contains(key) ? glm::vec2(ReadVec(rect[key], key, "vec2", 2)) : fallback;
    };
    RectValues v;
    v.anchorMin = vec2("anchorMin", current ? current->anchorMin() : glm::vec2(0.5f));
    v.anchorMax = vec2("anchorMax", current ? current->anchorMax() : glm::vec2(0.5f));
    // Checked after the fallbacks are merged: a block with only anchorMin 0.8 fails against a
    // current anchorMax of 0.5.
    if (v.anchorMin.x > v.anchorMax.x || v.anchorMin.y > v.anchorMax.y)
        throw FieldError("anchorMin: must not exceed anchorMax on either axis");
    v.pivot = vec2("pivot", current ? current->pivot() : glm::vec2(0.5f));
    // Unlike the anchors, pivot and size, an absent position, scale or rotation does not keep the
    // current value but goes back to 0, 1 and 0.
    v.anchored = vec2("anchoredPosition", glm::vec2(0.0f));
    v.sizeDelta = vec2("sizeDelta", current ? current->sizeDelta() : glm::vec2(100.0f));
    v.scale = rect.contains("scale") ? ReadVec(rect["scale"], "scale", "vec3", 3) : glm::vec3(1.0f);
    v.euler = rect.contains("rotation") ? ReadVec(rect["rotation"], "rotation", "rotation", 3) : glm::vec3(0.0f);
    return v;
}

// Leaves out the anchored position, because one caller places it at once and the other defers it.
void ApplyFields(RectTransform& rt, const RectValues& v) {
    rt.SetAnchorMin(v.anchorMin);
    rt.SetAnchorMax(v.anchorMax);
    rt.SetPivot(v.pivot);
    rt.SetSizeDelta(v.sizeDelta);
    rt.SetLocalScale(v.scale);
    rt.SetLocalRotation(codec::EulerDegrees(v.euler));
}

}  // namespace

RectTransform& ReadRectTransform(GameObject& object, const nlohmann::json& rect) {
    const RectValues v = ReadRectValues(rect, RectOf(object));
    // Tested before the transform is replaced, so a failure leaves the object as it was.
    if (!RectOf(object) && object.transform().childCount() > 0)
        throw std::logic_error("a rect transform must be installed before the object has children");
    RectTransform* rt = RectOf(object);
    if (!rt) rt = &object.UseTransform<RectTransform>();
    ApplyFields(*rt, v);
    // Comes last because the setters above keep the old anchored position.
    rt->SetAnchoredPosition(v.anchored);
    return *rt;
}

std::unique_ptr<RectTransform> MakeRectTransform(GameObject& owner, const nlohmann::json& rect) {
    const RectValues v = ReadRectValues(rect, nullptr);
    auto rt = std::make_unique<RectTransform>(owner);
    ApplyFields(*rt, v);
    // With no parent linked the anchor point would count as zero, so the value is kept for the
    // first layout.
    rt->DeferAnchoredPosition(v.anchored);
    return rt;
}

}  // namespace platform
