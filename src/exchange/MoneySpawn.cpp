/*
 * Keeps a pile of bill objects in step with a saved count and turns bills that leave it into bank
 * money. SpawnMoney adds bills at the slot posIndex points to; HandOverAll and PayIn take them
 * away, rewinding one slot and banking one bill's worth for each. Start has to run first, because
 * it sets the key SaveCount writes under and rebuilds the pile from the stored count.
 */
#include "exchange/MoneySpawn.h"

#include "game/LayeredSlots.h"
#include "exchange/PlayerMoneyManager.h"
#include "game/Money.h"
#include "game/Tags.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/store/ProgressStore.h"
#include "platform/world/World.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"

namespace game {

void MoneySpawn::Start() {
    moneyManager = scene().FindObjectOfType<MoneyBankManager>();
    playerMoney = scene().FindObjectOfType<PlayerMoneyManager>();
    countKey_ = keys::MoneyStackKey(spawnerName);
    const std::optional<int> saved = keys::ReadSaved(world().store(), countKey_, 0, kMaxSavedBills, world().log(),
                                                     "MoneySpawn on \"" + gameObject().name() + "\"");
    if (saved) SpawnMoney(*saved);
}

void MoneySpawn::Update() {
    // The overflow goes first, so the level-end payment can follow in the same frame: with 325
    // bills, 5 are paid in here, and the remaining 320 then pass the size test below.
    if (moneys.size() > kMaxBills) PayIn(kMaxBills);
    if (isLastMoney && !moneys.empty() && moneys.size() <= kMaxBills) PayIn(0);
    SaveCount();
}

void MoneySpawn::SaveCount() { world().store().Set(countKey_, static_cast<int>(moneys.size())); }

void MoneySpawn::OnTriggerStay(platform::Collider& other) {
    // An empty stack stops here, so a vehicle parked on it does not look up the receiver on every
    // physics step.
    if (!other.gameObject().CompareTag(tags::kPlayer) || moneys.empty()) return;
    if (auto* receiver = other.gameObject().GetComponent<PlayerMoneyManager>()) receiver->GetMoney(*this);
}

void MoneySpawn::SpawnMoney(int loopCount) {
    if (loopCount <= 0 || !money) return;
    // The loop below indexes pos and posParent without bounds checks, so a bad layout has to stop
    // the spawn here. The error is logged once per component, not on every call.
    if (const std::string fault = SlotFault(); !fault.empty()) {
        if (!warned_)
            world().log().Error("MoneySpawn on \"" + gameObject().name() + "\" in scene \"" + scene().name() +
                                "\": " + fault + "; no bills are spawned");
        warned_ = true;
        return;
    }
    for (int i = 0; i < loopCount; ++i) {
        const platform::Ref<platform::GameObject>& parent = posParent[static_cast<size_t>(posIndex)];
        platform::GameObject& bill = scene().Instantiate(*money, parent ? &parent->transform() : nullptr);
        bill.transform().SetLocalPosition(pos[static_cast<size_t>(posIndex)]);
        bill.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The bill has already been placed with the old index; the layer step must follow each
        // increment, before the next pass reads posIndex again.
        ++posIndex;
        SetPositionIndexAndY();
        moneys.emplace_back(&bill);
    }
    SaveCount();
}

std::vector<platform::Ref<platform::GameObject>> MoneySpawn::HandOverAll() {
    // Lives until the function returns, so the count and every AddMoney below fall into the one
    // operation.
    platform::StoreOperation payIn(world().store());  // the stack's count and the bank together
    std::vector<platform::Ref<platform::GameObject>> bills;
    // Swapping before SaveCount makes the saved count 0. With 12 bills, 0 is stored, then the slot
    // rewinds 12 times and 12 bills are banked.
    bills.swap(moneys);  // oldest first
    SaveCount();
    for (size_t i = 0; i < bills.size(); ++i) {
        RestartIndexAndPosition();
        AddMoney();
    }
    return bills;
}

std::string MoneySpawn::SlotFault() const {
    const std::optional<platform::FieldFault> fault = SlotLayoutFault(pos, posIndex, posParent.size());
    return fault ? fault->field + " " + fault->what : std::string();
}

void MoneySpawn::AddMoney() {
    if (moneyManager) moneyManager->AddMoney(kBillValue);
}

void MoneySpawn::RestartIndexAndPosition() { LayeredSlots(pos, posIndex, yPos).Rewind(); }

void MoneySpawn::SetPositionIndexAndY() { LayeredSlots(pos, posIndex, yPos).LayerStep(); }

void MoneySpawn::PayIn(size_t keep) {
    if (moneys.size() <= keep) return;
    platform::StoreOperation payIn(world().store());  // the stack's count and the bank together
    while (moneys.size() > keep) {
        // The newest bill goes first, so each rewind frees the slot that was filled last and
        // posIndex still matches the top of the pile.
        platform::Ref<platform::GameObject> bill = moneys.back();
        moneys.pop_back();
        if (bill) scene().Destroy(*bill);
        RestartIndexAndPosition();
        SaveCount();
        AddMoney();
        if (moneyFX) moneyFX->Play();
    }
}

void RegisterMoneySpawn(platform::ComponentRegistry& r) {
    r.Register<MoneySpawn>("MoneySpawn")
        .Required("money", &MoneySpawn::money)
        .Field("yPos", &MoneySpawn::yPos)
        .Field("pos", &MoneySpawn::pos)
        .Field("posParent", &MoneySpawn::posParent)
        .Field("posIndex", &MoneySpawn::posIndex)
        .Field("spawnerName", &MoneySpawn::spawnerName)
        .Field("isLastMoney", &MoneySpawn::isLastMoney)
        .Field("moneyFX", &MoneySpawn::moneyFX)
        .Field("moneySpawnPositionParent", &MoneySpawn::moneySpawnPositionParent)
        .Check([](const MoneySpawn& m) { return CheckSlotLayout(m.pos, m.posIndex, m.posParent); })
        .Method("SpawnMoney", &MoneySpawn::SpawnMoney)
        .Method("AddMoney", &MoneySpawn::AddMoney);
}

}  // namespace game
