#pragma once
// EngineSound: the vehicle's engine hum, which follows its speed. Two loops sound together:
// `idleSound`, loudest while standing, and `driveSound`, which swells as the vehicle speeds up
// to kFullSpeed, so the hum rises in pitch and strength with the speed. Both stop when the
// component is disabled (the level ends).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class PlayerMove;

class EngineSound : public platform::Component {
public:
    static constexpr float kFullSpeed = 12.0f;  // units per second where the drive loop is loudest
    static constexpr const char* kIdleLoop = "engine idle";
    static constexpr const char* kDriveLoop = "engine drive";

    platform::Ref<PlayerMove> move;  // whose applied speed the hum follows
    std::string idleSound;
    std::string driveSound;
    float volume = 0.3f;  // of the two loops together at full speed

    void Update() override;
    void OnDisable() override;

    // The two loops' volumes at `speed` (units per second), for `volume`.
    struct Mix {
        float idle, drive;
    };
    static Mix MixAt(float speed, float volume);
};

void RegisterEngineSound(platform::ComponentRegistry& r);

}  // namespace game
