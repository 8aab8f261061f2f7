/*
 * Keeps three things in step for haptics: the saved choice, the process-wide flag in Vibration and
 * the button's picture. Start carries the saved choice to the other two, and a press decides from
 * the store, not from the flag, then updates all three.
 */
#include "feedback/VibrationOnOff.h"

#include "feedback/Vibration.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Image.h"
#include "progress/StoreKeys.h"

namespace game {

namespace {
constexpr int kOnSprite = 0;
constexpr int kOffSprite = 1;
}  // namespace

void VibrationOnOff::Start() {
    platform::ProgressStore& store = world().store();
    if (!store.HasKey(keys::kVibrationStatus)) return;
    // Any saved text other than the "on" value counts as off, the reverse of how the sound
    // switches read theirs.
    const bool on = store.Get(keys::kVibrationStatus) == keys::kVibrationOn;
    Vibration::ChangeStatus(on);
    Show(on ? kOnSprite : kOffSprite);
}

void VibrationOnOff::VibrationStatusChange() {
    platform::ProgressStore& store = world().store();
    // A missing key counts as on, so the very first press switches haptics off and writes the key.
    if (!store.HasKey(keys::kVibrationStatus) || store.Get(keys::kVibrationStatus) == keys::kVibrationOn) {
        store.Set(keys::kVibrationStatus, keys::kVibrationOff);
        Vibration::ChangeStatus(false);
        Show(kOffSprite);
        return;
    }
    Vibration::ChangeStatus(true);
    store.Set(keys::kVibrationStatus, keys::kVibrationOn);
    Show(kOnSprite);
}

void VibrationOnOff::Show(int spriteIndex) {
    platform::Image* image = GetComponent<platform::Image>();
    if (!image) return;
    // Casting to size_t turns a negative index into a huge number, so this one test covers both
    // ends. A missing sprite leaves the picture alone, but the native size is still applied below.
    if (static_cast<size_t>(spriteIndex) < hapticStatusSprites.size())
        image->SetSprite(hapticStatusSprites[static_cast<size_t>(spriteIndex)]);
    image->SetNativeSize();
}

void RegisterVibrationOnOff(platform::ComponentRegistry& r) {
    r.Register<VibrationOnOff>("VibrationOnOff")
        .Field("hapticStatusSprites", &VibrationOnOff::hapticStatusSprites)
        .Method("VibrationStatusChange", &VibrationOnOff::VibrationStatusChange);
}

}  // namespace game
