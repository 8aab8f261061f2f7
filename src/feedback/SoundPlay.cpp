/*
 * Turns named requests such as PlayCollect into one-shot clips on the world's audio output.
 * Requests take one of two paths: Play, with a single timer shared by four sounds and a haptic
 * pulse, or PlayExtra, with a separate timer for each sound. Update must run every frame, since it
 * alone moves these timers forward.
 */
#include "feedback/SoundPlay.h"

#include "feedback/SoundSettings.h"
#include "feedback/Vibration.h"
#include "platform/audio/Audio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"

namespace game {

namespace {
constexpr float kRateLimit = 0.1f;
constexpr float kVolumeScale = 1.0f;
}  // namespace

void SoundPlay::Start() {
    // Comes before SetLoop so that a saved "off" is already in force when the music is started.
    ApplySavedSoundSettings(world());
    platform::AudioBackend& audio = world().audio();
    audio.tapClip = tapSound;
    audio.tapVolume = kTapVolume;
    // With no music named the call is skipped, so this component neither starts nor replaces a
    // loop.
    if (!music.empty()) audio.SetLoop(platform::AudioBackend::kMusicLoop, music, kMusicVolume);
}

void SoundPlay::Update() {
    const float dt = world().time().deltaTime;
    timeToPlaySound += dt;
    sinceFanfare_ += dt;
    sinceCoin_ += dt;
}

void SoundPlay::PlayCollect() { Play(collectSound); }
void SoundPlay::PlaySend() { Play(sendSound); }
void SoundPlay::PlayOpen() { Play(openSound); }
void SoundPlay::PlayFail() { Play(failSound); }
void SoundPlay::PlayFanfare() { PlayExtra(fanfareSound, sinceFanfare_); }
void SoundPlay::PlayCoin() { PlayExtra(coinSound, sinceCoin_); }

// `sinceLast` refers to the caller's own timer, so a fanfare doesn't hold back a coin. Both timers
// start above the gap, which lets the first request through.
void SoundPlay::PlayExtra(const std::string& clip, float& sinceLast) {
    if (clip.empty() || !(sinceLast > kEffectGap)) return;
    sinceLast = 0.0f;
    world().audio().PlayOneShot(clip, kEffectVolume);
}

void SoundPlay::Play(const std::string& clip) {
    // The comparison is strict and the timer starts at exactly 0.1, so a request made before the
    // first Update is dropped. After a sound, frames of 0.03 s reach 0.09 on the third and 0.12 on
    // the fourth, which opens the limit again.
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
        .Field("coinSound", &SoundPlay::coinSound)
        .Field("tapSound", &SoundPlay::tapSound)
        .Field("music", &SoundPlay::music)
        .Method("PlayCollect", &SoundPlay::PlayCollect)
        .Method("PlaySend", &SoundPlay::PlaySend)
        .Method("PlayOpen", &SoundPlay::PlayOpen)
        .Method("PlayFail", &SoundPlay::PlayFail)
        .Method("PlayFanfare", &SoundPlay::PlayFanfare)
        .Method("PlayCoin", &SoundPlay::PlayCoin);
}

}  // namespace game
