#include "feedback/Guide.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace game {

void Guide::Start() {
    if (!world().store().HasKey(keys::kGuide)) return;
    scene().Destroy(gameObject());
    SetEnabled(false);  // gone at the end of this frame: no tap is read in it
}

void Guide::Update() {
    if (!world().input().pointerPressed) return;
    world().store().Set(keys::kGuide, keys::kGuideDone);
    scene().Destroy(gameObject());
    SetEnabled(false);
}

void RegisterGuide(platform::ComponentRegistry& r) { r.Register<Guide>("Guide"); }

}  // namespace game
