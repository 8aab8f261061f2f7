#include "platform/ui/UiInput.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRaycast.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void UiInput::Update() {
    const InputState& in = service<const InputState>();
    if (!in.pointerPressed) return;
    if (RouteTap(service<UiSystem>(), in.pointerPosition)) tapCount_ += 1;
}

void RegisterUiInput(ComponentRegistry& r) { r.Register<UiInput>("UiInput"); }

}  // namespace platform
