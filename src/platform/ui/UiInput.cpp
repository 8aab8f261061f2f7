#include "platform/ui/UiInput.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"
#include "platform/ui/UiRaycast.h"

namespace platform {

void UiInput::Update() {
    const InputState& in = world().input();
    if (!in.pointerPressed) return;
    if (RouteTap(world(), in.pointerPosition)) tapCount_ += 1;
}

void RegisterUiInput(ComponentRegistry& r) { r.Register<UiInput>("UiInput"); }

}  // namespace platform
