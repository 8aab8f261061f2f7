/*
 * Runs a shredder station by pulling pieces from a PieceSource, one per Take. Take has two
 * callers: the trigger stay, for a roller inside the zone, and Update, for the scene's roller in
 * free-send mode. Both end in SetWorking, which keeps sound, oscillators and puff effect in line
 * with one working flag.
 */
#include "exchange/ShredderCollectManager.h"

#include "exchange/MoneySpawn.h"
#include "exchange/PieceSource.h"
#include "feedback/Oscillator.h"
#include "game/Tags.h"
#include "platform/audio/Audio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {
constexpr size_t kDrivenOscillators = 2;
}  // namespace

void ShredderCollectManager::Start() { collectManager = scene().FindObjectOfType<PieceSource>(); }

void ShredderCollectManager::Update() {
    if (!isFreeSend || !collectManager) return;
    Take(*collectManager);
}

void ShredderCollectManager::OnTriggerStay(platform::Collider& other) {
    if (!other.gameObject().CompareTag(tags::kCollectRoller)) return;
    auto* roller = other.gameObject().GetComponent<PieceSource>();
    if (!roller) return;
    // A roller with several colliders reports one stay per collider: still one piece a step.
    const long long step = world().time().fixedStepCount;
    // With two colliders in the zone, the first stay of step 500 records 500 and takes a piece;
    // the second finds the same number and leaves.
    if (step == lastStayStep_) return;
    lastStayStep_ = step;
    Take(*roller);
}

void ShredderCollectManager::OnTriggerExit(platform::Collider& other) {
    if (other.gameObject().CompareTag(tags::kCollectRoller)) SetWorking(false);
}

void ShredderCollectManager::ToggleFreeSend(bool toggle) {
    isFreeSend = toggle;
    // Update no longer reaches Take once the mode is off, so the station has to be idled here.
    // Switching on needs nothing more: the next Update starts the work.
    if (!toggle) SetWorking(false);
}

void ShredderCollectManager::AddMoney() {
    if (moneySpawn) moneySpawn->SpawnMoney(1);
}

void ShredderCollectManager::Take(PieceSource& roller) {
    if (roller.empty()) {
        // The station goes idle one call after the last piece: with three pieces, three calls hand
        // over and the fourth stops it.
        SetWorking(false);
        return;
    }
    SetWorking(true);
    roller.ToExchange(*this);
}

void ShredderCollectManager::OnDisable() { SetWorking(false); }

void ShredderCollectManager::SetWorking(bool working) {
    // Take calls this again for every piece, so the loop is touched only when the state changes.
    if (working != working_ && !workSound.empty())
        world().audio().SetLoop("shredder " + gameObject().name(), working ? workSound : std::string(),
                                kWorkVolume);
    working_ = working;
    // Both limits matter: a list with one entry drives just that one, and entries from index 2 on
    // are left as they are.
    for (size_t i = 0; i < oscillators.size() && i < kDrivenOscillators; ++i)
        if (oscillators[i]) oscillators[i]->SetEnabled(working);
    if (puffFX) puffFX->SetActive(working);
}

void RegisterShredderCollectManager(platform::ComponentRegistry& r) {
    r.Register<ShredderCollectManager>("ShredderCollectManager")
        .Required("inParent", &ShredderCollectManager::inParent)
        .Required("moneySpawn", &ShredderCollectManager::moneySpawn)
        .Field("oscillators", &ShredderCollectManager::oscillators)
        .Field("puffFX", &ShredderCollectManager::puffFX)
        .Field("workSound", &ShredderCollectManager::workSound)
        .Method("ToggleFreeSend", &ShredderCollectManager::ToggleFreeSend)
        .Method("AddMoney", &ShredderCollectManager::AddMoney);
}

}  // namespace game
