#pragma once
// RollerCollectManager: the vehicle's roller, a trigger zone tagged "CollectRoller". Floor
// pieces it touches jump into a layered load on the vehicle, up to `maxCollect`; a shredder
// takes them out again last in, first out (ToExchange). Owns the saved capacity ("MaxCollect")
// and power ("Power") and their upgrade steps.

#include <vector>

#include <glm/glm.hpp>

#include "exchange/PieceSource.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class ParticleArrowManager;
class ScrapeFloorsManager;
class ShredderCollectManager;
class SoundPlay;

class RollerCollectManager : public PieceSource {
public:
    // Capacity from which no capacity upgrade is offered.
    static constexpr int kMaxCapacity = 1500;

    platform::Ref<SoundPlay> sound;
    std::vector<platform::Ref<platform::GameObject>> particleList;  // the load, oldest first
    std::vector<glm::vec3> pos;                                      // local slot positions of the current layer
    std::vector<platform::Ref<platform::GameObject>> posParent;      // parent of each slot
    int posIndex = 0;                                                // the slot the next piece takes
    float addY = 0.0f;                                               // height of one layer of the load
    int maxCollect = 10;                                             // capacity
    platform::Ref<platform::GameObject> maxArrow;                    // shown while the load is full
    std::vector<platform::Ref<platform::GameObject>> powerObjects;   // one indicator per power level
    platform::Ref<platform::Animator> anim;                          // capacity flourish "Change"
    platform::Ref<platform::Animator> animRoller;                    // power flourish "Change"
    platform::Ref<ScrapeFloorsManager> scrapeFloors;
    platform::Ref<ParticleArrowManager> particleArrow;
    platform::Ref<platform::GameObject> puffFX;                      // template of the pick-up puff

    // Reads the saved capacity and power (LoadSaved).
    void Start() override;
    // Picks up a floor piece while the load has room.
    void OnTriggerEnter(platform::Collider& other) override;

    // Reads the saved capacity and power once: before the roller's first frame, or earlier when
    // an upgrade station asks first (a station drawing before the roller's first frame must see
    // the saved values, whatever the two components' order in the scene).
    void LoadSaved();
    // Hands the last piece of the load to the shredder; an empty load does nothing.
    void ToExchange(ShredderCollectManager& exchangeManager) override;
    bool empty() const override { return particleList.empty(); }
    bool CheckMaxCollect() const;
    void ChangeMaxCollect();
    bool CheckPower() const;
    void ChangePower();
    void RestartIndexAndPosition();
    void AnimationPlay();
    void RollerAnimationPlay();
    void Collect(platform::GameObject& _particle);
    void SetPositionIndexAndY();

    int powerLevel() const { return power; }
    // The load holds `maxCollect` pieces or more: no piece is picked up, a hard piece does not
    // slow the vehicle and a puzzle piece is not revealed.
    bool full() const { return static_cast<int>(particleList.size()) >= maxCollect; }

private:
    // False (with one error line) when the slot fields cannot take a piece; the piece then
    // stays on the floor untouched.
    bool SlotsUsable();
    void SpawnPuff(glm::vec3 at);
    void ShowPower();
    void SetFull(bool full);

    int power = 0;
    bool loaded_ = false;
    bool warned_ = false;
};

void RegisterRollerCollectManager(platform::ComponentRegistry& r);

}  // namespace game
