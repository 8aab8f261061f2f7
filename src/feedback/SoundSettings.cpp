/*
 * Treats the store as the one record of both switches and the audio output as its follower.
 * Reading looks only at the store, applying copies what was read to the output, and flipping does
 * both, so the two agree after each flip.
 */
#include "feedback/SoundSettings.h"

#include "platform/audio/Audio.h"
#include "platform/store/ProgressStore.h"
#include "platform/world/World.h"
#include "progress/StoreKeys.h"

namespace game {

namespace {

const platform::Key<std::string>& KeyOf(SoundSwitch which) {
    return which == SoundSwitch::Music ? keys::kMusicStatus : keys::kSoundStatus;
}

void Apply(platform::World& world, SoundSwitch which, bool on) {
    if (which == SoundSwitch::Music)
        world.audio().SetMusicOn(on);
    else
        world.audio().SetEffectsOn(on);
}

}  // namespace

bool SoundSwitchOn(platform::World& world, SoundSwitch which) {
    platform::ProgressStore& store = world.store();
    // Only the exact "off" value means off; a missing key or any other text reads as on.
    return !store.HasKey(KeyOf(which)) || store.Get(KeyOf(which)) != keys::kSoundOff;
}

void ApplySavedSoundSettings(platform::World& world) {
    for (SoundSwitch which : {SoundSwitch::Music, SoundSwitch::Sound}) Apply(world, which, SoundSwitchOn(world, which));
}

bool FlipSoundSwitch(platform::World& world, SoundSwitch which) {
    // For a new player nothing is stored, which reads as on, so the first flip saves "off" and
    // returns false.
    const bool on = !SoundSwitchOn(world, which);
    world.store().Set(KeyOf(which), on ? keys::kSoundOn : keys::kSoundOff);
    Apply(world, which, on);
    return on;
}

}  // namespace game
