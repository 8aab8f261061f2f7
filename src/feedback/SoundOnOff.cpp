/*
 * Connects one settings button to one of the two saved sound switches. Start and StatusChange both
 * turn `kind` into a switch, get its state from the SoundSettings functions and pass it to Show,
 * which picks the picture. The button keeps no on/off state of its own.
 */
#include "feedback/SoundOnOff.h"

#include <optional>

#include "feedback/SoundSettings.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/world/World.h"

namespace game {

namespace {

// Every text other than "music" selects the effects switch; the check at registration names the
// two accepted values.
SoundSwitch SwitchOf(const std::string& kind) { return kind == "music" ? SoundSwitch::Music : SoundSwitch::Sound; }

}  // namespace

void SoundOnOff::Start() {
    ApplySavedSoundSettings(world());
    Show(SoundSwitchOn(world(), SwitchOf(kind)));
}

void SoundOnOff::StatusChange() { Show(FlipSoundSwitch(world(), SwitchOf(kind))); }

void SoundOnOff::Show(bool on) {
    platform::Image* image = GetComponent<platform::Image>();
    const size_t index = on ? 0 : 1;
    // With one sprite in the list, index 1 is out of range and the picture stays as it was.
    if (!image || index >= statusSprites.size()) return;
    image->SetSprite(statusSprites[index]);
    image->SetNativeSize();
}

void RegisterSoundOnOff(platform::ComponentRegistry& r) {
    r.Register<SoundOnOff>("SoundOnOff")
        .Field("kind", &SoundOnOff::kind)
        .Field("statusSprites", &SoundOnOff::statusSprites)
        .Check([](const SoundOnOff& s) -> std::optional<platform::FieldFault> {
            if (s.kind == "music" || s.kind == "sound") return std::nullopt;
            return platform::FieldFault{"kind", "must be \"music\" or \"sound\""};
        })
        .Method("StatusChange", &SoundOnOff::StatusChange);
}

}  // namespace game
