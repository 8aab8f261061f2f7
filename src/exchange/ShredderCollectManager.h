#pragma once
// ShredderCollectManager: a shredder station's trigger zone. While the roller (tagged
// "CollectRoller", a PieceSource) stays inside, the station takes the last piece of its load on every physics
// step; each piece jumps into `inParent` and puts one bill on `moneySpawn`. While it works its
// first two oscillators run and `puffFX` shows. In free-send mode (the timed bonus) it pulls
// one piece a frame from the scene's roller wherever the vehicle is. While it works its
// `workSound` loops (the grinding), on a loop named after the station's object.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class MoneySpawn;
class Oscillator;
class PieceSource;

class ShredderCollectManager : public platform::Component {
public:
    platform::Ref<platform::GameObject> inParent;        // where pieces are parented and land
    platform::Ref<MoneySpawn> moneySpawn;                // this station's money stack
    std::vector<platform::Ref<Oscillator>> oscillators;  // entries 0 and 1 run while working
    platform::Ref<platform::GameObject> puffFX;          // shown while working
    std::string workSound;                               // loops while working; empty: silent

    static constexpr float kWorkVolume = 0.5f;

    // Finds the scene's roller (for free-send mode).
    void Start() override;
    // Free-send mode: one piece a frame.
    void Update() override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void OnDisable() override;

    void ToggleFreeSend(bool toggle);
    // One bill on this station's stack (saved with the stack's count): what each piece handed
    // over yields.
    void AddMoney();

    bool isWorking() const { return working_; }
    bool freeSend() const { return isFreeSend; }

private:
    // Hands one piece over from `roller`, or goes idle when its load is empty.
    void Take(PieceSource& roller);
    void SetWorking(bool working);

    bool isFreeSend = false;
    platform::Ref<PieceSource> collectManager;
    bool working_ = false;
    long long lastStayStep_ = -1;  // the physics step whose stay was handled
};

void RegisterShredderCollectManager(platform::ComponentRegistry& r);

}  // namespace game
