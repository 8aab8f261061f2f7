#pragma once
// MoneySpawn: the money stack beside a shredder. One bill is spawned for each piece shredded
// and piled up in layers; driving onto the stack hands every bill to the vehicle. The count is
// saved every frame under spawnerName + "MoneySpawner" and respawned at the next start. Bills
// above 320 pay themselves into the bank; at level end (isLastMoney) the whole stack does.
// Whenever bills leave the stack for the bank, the smaller count and the money are saved in
// one store operation: the file has both or neither, so a kill neither loses nor doubles them.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/store/StoreKey.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class ParticleEffect;
}  // namespace platform

namespace game {

class MoneyBankManager;
class PlayerMoneyManager;

class MoneySpawn : public platform::Component {
public:
    // Most bills a stack keeps; more pay themselves in.
    static constexpr size_t kMaxBills = 320;
    // Most bills a saved count may rebuild; a larger count is a damaged entry and is ignored.
    static constexpr int kMaxSavedBills = 10'000;

    platform::Ref<platform::GameObject> money;   // template of one bill
    float yPos = 0.0f;                           // height of one layer of bills
    std::vector<glm::vec3> pos;                  // local slot positions of the current layer
    std::vector<platform::Ref<platform::GameObject>> posParent;  // parent of each slot
    std::vector<platform::Ref<platform::GameObject>> moneys;     // bills on the stack, oldest first
    int posIndex = 0;                            // the slot the next bill takes
    std::string spawnerName;                     // prefix of the saved count's key
    bool isLastMoney = false;                    // level finished: pay the whole stack in
    platform::Ref<platform::ParticleEffect> moneyFX;  // played for each bill paid in by itself
    platform::Ref<platform::GameObject> moneySpawnPositionParent;  // unused by the game

    // Finds the bank and the vehicle's receiver, then respawns the saved count.
    void Start() override;
    // Pays in the overflow and, at level end, the rest, then saves the count.
    void Update() override;
    // The vehicle on the stack takes every bill.
    void OnTriggerStay(platform::Collider& other) override;

    // Puts `loopCount` bills on the stack and saves the new count.
    void SpawnMoney(int loopCount);
    // Every bill leaves the stack for the vehicle: the stack rewinds one slot and the bank gets
    // one bill's worth per bill, and the empty stack is saved. Returns the bills, oldest first,
    // still in the scene for their jump.
    std::vector<platform::Ref<platform::GameObject>> HandOverAll();
    // One bill's worth into the bank.
    void AddMoney();
    void RestartIndexAndPosition();
    void SetPositionIndexAndY();
    // Writes the number of bills on the stack under its count key.
    void SaveCount();

    const std::string& countKey() const { return countKey_.name; }

private:
    void PayIn(size_t keep);
    // What is wrong with the slot layout (field and why), or empty when bills can be placed.
    std::string SlotFault() const;

    platform::Ref<MoneyBankManager> moneyManager;
    platform::Ref<PlayerMoneyManager> playerMoney;
    platform::Key<int> countKey_;
    bool warned_ = false;
};

void RegisterMoneySpawn(platform::ComponentRegistry& r);

}  // namespace game
