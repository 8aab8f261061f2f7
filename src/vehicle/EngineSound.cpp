/*
 * Turns the vehicle's applied speed into two loop volumes on each update and hands them to the
 * audio backend under two fixed loop names. OnDisable sets the same names to zero, as no further
 * Update would lower them.
 */
#include "vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"
#include "vehicle/PlayerMove.h"

namespace game {

namespace {
// Volumes move in steps of this size, so a steady speed does not re-level the loops every frame.
constexpr float kVolumeStep = 1.0f / 64.0f;

float Stepped(float v) { return std::round(v / kVolumeStep) * kVolumeStep; }
}  // namespace

// Speed 6 of 12 at volume 0.3 gives 0.135 idle and 0.15 drive, stepped to 9/64 and 10/64. The
// clamp holds the mix steady above 12, as at a bonus speed of 22.
EngineSound::Mix EngineSound::MixAt(float speed, float volume) {
    const float s = std::clamp(speed / kFullSpeed, 0.0f, 1.0f);
    return {Stepped(volume * (0.6f - 0.3f * s)), Stepped(volume * s)};
}

void EngineSound::Update() {
    if (!move) return;
    const Mix mix = MixAt(move->appliedSpeed(), volume);
    platform::AudioBackend& audio = world().audio();
    audio.SetLoop(kIdleLoop, idleSound, mix.idle);
    audio.SetLoop(kDriveLoop, driveSound, mix.drive);
}

void EngineSound::OnDisable() {
    platform::AudioBackend& audio = world().audio();
    audio.SetLoop(kIdleLoop, "", 0.0f);
    audio.SetLoop(kDriveLoop, "", 0.0f);
}

void RegisterEngineSound(platform::ComponentRegistry& r) {
    r.Register<EngineSound>("EngineSound")
        .Required("move", &EngineSound::move)
        .Field("idleSound", &EngineSound::idleSound)
        .Field("driveSound", &EngineSound::driveSound)
        .Field("volume", &EngineSound::volume);
}

}  // namespace game
