#include "platform/ui/UiComponents.h"

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& r) {
    RegisterCanvas(r);
    RegisterImage(r);
    RegisterText(r);
    RegisterFillBar(r);
    RegisterButton(r);
    RegisterTapTarget(r);
    RegisterUiInput(r);
    RegisterJoystick(r);
    r.RegisterTransformKind("rect", [](GameObject& owner, const nlohmann::json& value) -> std::unique_ptr<Transform> {
        return MakeRectTransform(owner, value);
    });
}

}  // namespace platform
