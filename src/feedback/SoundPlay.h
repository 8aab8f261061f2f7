#pragma once
// SoundPlay: the level's one sound player. Its four sounds share one rate limit: after a
// sound has played, every request is dropped until more than 0.1 s of frame time has passed.
// Each sound that plays is followed by one haptic pulse (when haptics are on). Clips are file
// names under assets/sounds, played one-shot on the world's audio output, which stands for
// the scene's audio source.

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
    std::string fanfareSound;  // the level is complete; empty (or a missing file): silence

    void Update() override;

    void PlayCollect();
    void PlaySend();
    void PlayOpen();
    void PlayFail();
    void PlayFanfare();

private:
    void Play(const std::string& clip);

    float timeToPlaySound = 0.1f;  // frame time since the last sound that played, seconds
};

void RegisterSoundPlay(platform::ComponentRegistry& r);

}  // namespace game
