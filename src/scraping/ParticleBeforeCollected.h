#pragma once
// ParticleBeforeCollected: one floor piece (tagged "BrokeFloor", a direct child of the level's
// ScrapeFloorsManager). A piece fed into the shredder is saved as gone under its destroyed-piece
// mark and removes itself at the next start. A hard piece is too hard while the roller's power
// is below the level's need; touching it then slows the vehicle for a moment.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/store/StoreKey.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class PlayerMove;
class ScrapeFloorsManager;

class ParticleBeforeCollected : public platform::Component {
public:
    bool isHardSide = false;

    // Keeps this piece's sibling index, which with the scene index makes the mark's key.
    void Awake() override;
    // A marked piece leaves at once; then reads the level and the power.
    void Start() override;
    // The roller touching a too-hard piece with room in its load slows the vehicle.
    void OnTriggerEnter(platform::Collider& other) override;

    // Re-reads "Power" and re-checks the hardness (after a power upgrade).
    void ChangePower();
    // Too hard while the saved "Power" is below what the level needs (the level counts from
    // this piece's start; before it, as level 0).
    void CheckIfIsHard();
    // Saves this piece as gone.
    void Destroyed();

    // The destroyed-piece mark's key, made when asked for (most pieces ask once, at start).
    std::string markKey() const { return Mark().name; }
    int siblingIndex() const { return siblingIndex_; }
    bool lowPower() const { return isLowPower; }

private:
    ScrapeFloorsManager* Manager() const;
    platform::Key<std::string> Mark() const;

    // First, beside isHardSide in the component's last bytes, with the power and the level
    // read when asked for rather than kept: a piece takes 72 bytes (a floor has 100,000).
    bool isLowPower : 1 = false;
    bool started_ : 1 = false;
    int sceneIndex_ = 0;    // at creation
    int siblingIndex_ = 0;  // at creation
    platform::Ref<PlayerMove> playerSpeed;
};

void RegisterParticleBeforeCollected(platform::ComponentRegistry& r);

}  // namespace game
