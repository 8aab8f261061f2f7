#include "platform/ui/UiComponents.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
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
}

}  // namespace platform
