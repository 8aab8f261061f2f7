#include "feedback/SoundPlay.h"

#include "feedback/Vibration.h"
#include "platform/audio/Audio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"

namespace game {

namespace {
constexpr float kRateLimit = 0.1f;
constexpr float kVolumeScale = 1.0f;
}  // namespace

void SoundPlay::Update() { timeToPlaySound += world().time().deltaTime; }

void SoundPlay::PlayCollect() { Play(collectSound); }
void SoundPlay::PlaySend() { Play(sendSound); }
void SoundPlay::PlayOpen() { Play(openSound); }
void SoundPlay::PlayFail() { Play(failSound); }
void SoundPlay::PlayFanfare() {
    if (!fanfareSound.empty()) Play(fanfareSound);
}

void SoundPlay::Play(const std::string& clip) {
    if (!(timeToPlaySound > kRateLimit)) return;
    timeToPlaySound = 0.0f;
    world().audio().PlayOneShot(clip, kVolumeScale);
    Vibration::VibrationFunc(world().haptics());
}

void RegisterSoundPlay(platform::ComponentRegistry& r) {
    r.Register<SoundPlay>("SoundPlay")
        .Field("collectSound", &SoundPlay::collectSound)
        .Field("sendSound", &SoundPlay::sendSound)
        .Field("openSound", &SoundPlay::openSound)
        .Field("failSound", &SoundPlay::failSound)
        .Field("fanfareSound", &SoundPlay::fanfareSound)
        .Method("PlayCollect", &SoundPlay::PlayCollect)
        .Method("PlaySend", &SoundPlay::PlaySend)
        .Method("PlayOpen", &SoundPlay::PlayOpen)
        .Method("PlayFail", &SoundPlay::PlayFail)
        .Method("PlayFanfare", &SoundPlay::PlayFanfare);
}

}  // namespace game
