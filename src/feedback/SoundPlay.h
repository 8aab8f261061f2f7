#pragma once
// SoundPlay: the level's one sound player. Its four sounds share one rate limit: after a
// sound has played, every request is dropped until more than 0.1 s of frame time has passed.
// Each sound that plays is followed by one haptic pulse (when haptics are on). Clips are file
// names under assets/sounds, played one-shot on the world's audio output, which stands for
// the scene's audio source.
//
// Besides those four, the level's other sounds: the fanfare of a cleared level, the coin of
// money going into the bank, the tap of a button (every button's tap plays it) and the music
// loop, which starts with the level (the same music in the next level goes on unbroken).
// These keep out of the shared limit and give no pulse; each of the one-shots is only kept
// from repeating within kEffectGap of itself.

#include <string>

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class SoundPlay : public platform::Component {
public:
    std::string collectSound;  // a piece joins the load, a bill is banked
    std::string sendSound;     // a piece goes to the shredder
    std::string openSound;     // an upgrade is bought, a puzzle answered right
    std::string failSound;     // a puzzle answered wrong
    std::string fanfareSound;  // a level cleared
    std::string coinSound;     // money paid into the bank
    std::string tapSound;      // a button tapped
    std::string music;         // the level's music loop (a score or a WAV file); empty: none

    static constexpr float kEffectGap = 0.05f;  // seconds between two plays of one extra sound
    static constexpr float kEffectVolume = 1.0f;
    static constexpr float kTapVolume = 0.8f;
    static constexpr float kMusicVolume = 0.45f;

    // Applies the saved music and sound switches, then starts the music and the taps.
    void Start() override;
    void Update() override;

    void PlayCollect();
    void PlaySend();
    void PlayOpen();
    void PlayFail();
    void PlayFanfare();
    void PlayCoin();

private:
    void Play(const std::string& clip);
    void PlayExtra(const std::string& clip, float& sinceLast);

    float timeToPlaySound = 0.1f;  // frame time since the last sound that played, seconds
    float sinceFanfare_ = kEffectGap + 1.0f;
    float sinceCoin_ = kEffectGap + 1.0f;
};

void RegisterSoundPlay(platform::ComponentRegistry& r);

}  // namespace game
