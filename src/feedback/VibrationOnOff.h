#pragma once
// VibrationOnOff: the haptics settings button. Needs an Image on its own object; shows
// hapticStatusSprites[0] while haptics are on and [1] while they are off, and keeps the
// player's choice under "VibrationStatus".

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class VibrationOnOff : public platform::Component {
public:
    std::vector<std::string> hapticStatusSprites;  // [0] haptics on, [1] haptics off

    // Restores the saved choice (nothing saved: the flag and the scene's picture stay).
    void Start() override;
    // Bound to the button's press.
    void VibrationStatusChange();

private:
    void Show(int spriteIndex);
};

void RegisterVibrationOnOff(platform::ComponentRegistry& r);

}  // namespace game
