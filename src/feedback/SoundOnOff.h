#pragma once
// SoundOnOff: the music or the sound button of the settings panel. Needs an Image on its own
// object; shows statusSprites[0] while its switch is on and [1] while it is off. A press flips
// the switch and keeps the choice (SoundSettings).

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class SoundOnOff : public platform::Component {
public:
    std::string kind = "sound";            // "music" or "sound" (the effects)
    std::vector<std::string> statusSprites;  // [0] on, [1] off

    // Applies the saved choices and shows this switch's state.
    void Start() override;
    // Bound to the button's press.
    void StatusChange();

private:
    void Show(bool on);
};

void RegisterSoundOnOff(platform::ComponentRegistry& r);

}  // namespace game
