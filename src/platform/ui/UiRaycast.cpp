#include "platform/ui/UiRaycast.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapHandler.h"

namespace platform {

namespace {

void VisitTree(GameObject& object, const std::function<void(GameObject&)>& visit) {
    if (!object.activeInHierarchy()) return;
    visit(object);
    for (Transform* child : object.transform().children()) VisitTree(child->gameObject(), visit);
}

TapHandler* EnabledHandlerOn(const GameObject& object) {
    for (const auto& c : object.components()) {
        auto* handler = dynamic_cast<TapHandler*>(c.get());
        if (handler && c->isActiveAndEnabled()) return handler;
    }
    return nullptr;
}

bool AnyInTree(const GameObject& object, const std::function<bool(const GameObject&)>& test) {
    if (!object.activeInHierarchy()) return false;
    if (test(object)) return true;
    for (const Transform* child : object.transform().children())
        if (AnyInTree(child->gameObject(), test)) return true;
    return false;
}

// The lowest layer a tap may reach: the layer of the topmost open Modal canvas shuts out
// everything under it.
UiLayer LowestTappableLayer(const std::vector<Canvas*>& canvases) {
    UiLayer lowest = UiLayer::Hud;
    for (const Canvas* c : canvases)
        if (c->layer == UiLayer::Modal && HasTapTarget(*c)) lowest = UiLayer::Modal;
    return lowest;
}

}  // namespace

std::vector<Canvas*> CanvasesInDrawOrder(const UiSystem& ui) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : ui.canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->layer != b->layer) return a->layer < b->layer;
        return a->sortingOrder < b->sortingOrder;
    });
    return canvases;
}

bool HasTapTarget(const Canvas& canvas) {
    for (const Transform* child : canvas.transform().children())
        if (AnyInTree(child->gameObject(), [](const GameObject& o) { return IsTapTarget(o); })) return true;
    return false;
}

void ForEachInDrawOrder(const UiSystem& ui, const std::function<void(GameObject&)>& visit) {
    for (Canvas* canvas : CanvasesInDrawOrder(ui)) VisitTree(canvas->gameObject(), visit);
}

bool IsTapTarget(const GameObject& object) {
    if (!object.activeInHierarchy() || !RectOf(object)) return false;
    if (EnabledHandlerOn(object)) return true;
    for (const Image* image : object.GetComponents<Image>())
        if (image->enabled() && image->raycastTarget) return true;
    return false;
}

bool IsTapTargetAt(const GameObject& object, glm::vec2 screenPoint) {
    return IsTapTarget(object) && RectOf(object)->ContainsScreenPoint(screenPoint);
}

GameObject* RaycastTopmost(const UiSystem& ui, glm::vec2 screenPoint) {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder(ui);
    const UiLayer lowest = LowestTappableLayer(canvases);
    GameObject* topmost = nullptr;
    for (Canvas* canvas : canvases) {
        if (canvas->layer < lowest) continue;
        VisitTree(canvas->gameObject(), [&](GameObject& o) {
            if (IsTapTargetAt(o, screenPoint)) topmost = &o;
        });
    }
    return topmost;
}

TapHandler* FindTapReceiver(const GameObject& hit) {
    for (const Transform* t = &hit.transform(); t; t = t->parent())
        if (TapHandler* handler = EnabledHandlerOn(t->gameObject())) return handler;
    return nullptr;
}

TapHandler* RouteTap(const UiSystem& ui, glm::vec2 screenPoint) {
    GameObject* hit = RaycastTopmost(ui, screenPoint);
    if (!hit) return nullptr;
    TapHandler* receiver = FindTapReceiver(*hit);
    if (receiver) receiver->OnTap({Ref<GameObject>(hit), screenPoint});
    return receiver;
}

}  // namespace platform
