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

}  // namespace

std::vector<Canvas*> CanvasesInDrawOrder(const UiSystem& ui) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : ui.canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void ForEachInDrawOrder(const UiSystem& ui, const std::function<void(GameObject&)>& visit) {
    for (Canvas* canvas : CanvasesInDrawOrder(ui)) VisitTree(canvas->gameObject(), visit);
}

bool IsTapTargetAt(const GameObject& object, glm::vec2 screenPoint) {
    if (!object.activeInHierarchy()) return false;
    const RectTransform* rt = RectOf(object);
    if (!rt) return false;
    bool target = EnabledHandlerOn(object) != nullptr;
    for (const Image* image : object.GetComponents<Image>())
        target = target || (image->enabled() && image->raycastTarget);
    return target && rt->ContainsScreenPoint(screenPoint);
}

GameObject* RaycastTopmost(const UiSystem& ui, glm::vec2 screenPoint) {
    GameObject* topmost = nullptr;
    ForEachInDrawOrder(ui, [&](GameObject& o) {
        if (IsTapTargetAt(o, screenPoint)) topmost = &o;
    });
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
