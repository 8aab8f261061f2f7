/*
 * Fits a root canvas to the screen and keeps it fitted when the screen size changes. All layout
 * goes through Refresh: Awake runs it once, and Update runs it again when the UI system reports a
 * size other than the stored one. Enabling and disabling only add the canvas to the UI system and
 * remove it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

float CanvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight) {
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes.
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log(screen.x / reference.x);
    const float logHeight = std::log(screen.y / reference.y);
    // Blending logarithms is symmetric: ratios 2 and 0.5 at t = 0.5 give exp(0) = 1, where a plain
    // average gives 1.25.
    return std::exp(logWidth + (logHeight - logWidth) * t);
}

void Canvas::Awake() { Refresh(); }

void Canvas::OnEnable() { service<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() { service<UiSystem>().RemoveCanvas(*this); }

void Canvas::Update() {
    if (service<UiSystem>().screenSize() != screenSize_) Refresh();
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Refresh() {
    // Stored before the early returns, so that a nested canvas does not run Refresh again every
    // frame.
    screenSize_ = service<UiSystem>().screenSize();
    if (!isRootCanvas()) return;
    RectTransform* rt = RectOf(gameObject());
    if (!rt) {
        if (!warned_) service<Log>().Error("Canvas on '" + gameObject().name() + "' needs a rect transform");
        warned_ = true;
        return;
    }
    scaleFactor_ = CanvasScaleFactor(screenSize_, referenceResolution, matchWidthOrHeight);
    rt->SetLocalScale(glm::vec3(scaleFactor_, scaleFactor_, 1.0f));
    rt->SetPivot(glm::vec2(0.5f));
    rt->SetSizeDelta(screenSize_ / scaleFactor_);
    rt->SetPosition(glm::vec3(screenSize_ * 0.5f, 0.0f));
    rt->Relayout();  // places the rectangles a scene load left waiting for their parents
}

void RegisterCanvas(ComponentRegistry& r) {
    r.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Method("Refresh", &Canvas::Refresh);
}

}  // namespace platform
