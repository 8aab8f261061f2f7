#pragma once
// SoundSettings: the player's music and sound (effects) switches, kept in the store under
// "MusicStatus" and "SoundStatus" and applied to the world's audio output. Nothing is written
// until the player switches one; both are on until then.

namespace platform {
class World;
}

namespace game {

enum class SoundSwitch { Music, Sound };

// Applies both saved choices to the audio output (a missing key: on).
void ApplySavedSoundSettings(platform::World& world);
bool SoundSwitchOn(platform::World& world, SoundSwitch which);
// Flips one switch, saves it and applies it; returns the new state.
bool FlipSoundSwitch(platform::World& world, SoundSwitch which);

}  // namespace game
