#include "scraping/RollerCollectManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/LayeredSlots.h"
#include "exchange/ShredderCollectManager.h"
#include "feedback/SoundPlay.h"
#include "game/Tags.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/store/ProgressStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/world/World.h"
#include "progress/StoreKeys.h"
#include "scraping/ParticleArrowManager.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/ScrapeFloorsManager.h"

namespace game {

namespace {
constexpr float kJumpPower = 1.0f;
constexpr int kJumps = 1;
constexpr float kJumpSeconds = 0.5f;
constexpr float kPuffSeconds = 1.0f;  // a pick-up puff is removed after this long
constexpr char kChangeState[] = "Change";

void DisableBox(platform::GameObject& piece) {
    if (auto* box = piece.GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
}

int CapacityStep(const platform::ProgressStore& store) {
    if (!store.HasKey(keys::kLevelCapacity)) return 50;
    return store.Get(keys::kLevelCapacity) <= 2 ? 25 : 20;
}

void Flourish(const platform::Ref<platform::Animator>& animator) {
    if (!animator) return;
    animator->SetEnabled(true);
    animator->Restart(kChangeState);
}
}  // namespace

void RollerCollectManager::Start() { LoadSaved(); }

void RollerCollectManager::LoadSaved() {
    if (loaded_) return;
    loaded_ = true;
    const platform::ProgressStore& store = world().store();
    const std::string who = "RollerCollectManager on \"" + gameObject().name() + "\"";
    // The largest capacity an upgrade can leave: one step past the last capacity offered.
    constexpr int kTopCapacity = kMaxCapacity - 1 + 50;
    if (const auto saved = keys::ReadSaved(store, keys::kMaxCollect, 1, kTopCapacity, world().log(), who)) maxCollect = *saved;
    if (const auto saved = keys::ReadSaved(store, keys::kPower, 0, std::numeric_limits<int>::max(), world().log(), who)) {
        power = *saved;
        const size_t shown = std::min(powerObjects.size(), static_cast<size_t>(std::max(power, 0)));
        for (size_t i = 0; i < shown; ++i)
            if (powerObjects[i]) powerObjects[i]->SetActive(true);
    }
}

void RollerCollectManager::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject& piece = other.gameObject();
    if (!piece.CompareTag(tags::kBrokeFloor) || full() || !SlotsUsable()) return;
    SpawnPuff(piece.transform().position());
    DisableBox(piece);
    Collect(piece);
}

void RollerCollectManager::Collect(platform::GameObject& _particle) {
    if (!SlotsUsable()) return;
    DisableBox(_particle);
    particleList.emplace_back(&_particle);
    const auto slot = static_cast<size_t>(posIndex);
    platform::Transform& t = _particle.transform();
    t.SetParent(posParent[slot] ? &posParent[slot]->transform() : &transform(), true);
    platform::TweenManager& tweens = world().tweens();
    platform::Ref<platform::Transform> target(&t);
    tweens.LocalJump(t, pos[slot], kJumpPower, kJumps, kJumpSeconds, false).OnComplete([target] {
        if (target) target->gameObject().scene().world().tweens().Scale(*target, glm::vec3(1.0f), 0.0f);
    });
    tweens.LocalRotate(t, glm::vec3(0.0f), 0.0f);
    ++posIndex;
    SetPositionIndexAndY();
    if (particleArrow) particleArrow->DestroyFromList(_particle);
    if (sound) sound->PlayCollect();
    if (static_cast<int>(particleList.size()) == maxCollect) SetFull(true);
}

void RollerCollectManager::ToExchange(ShredderCollectManager& exchangeManager) {
    if (particleList.empty()) return;
    // The piece's mark and its bill on the stack are saved together.
    platform::StoreOperation handOver(world().store());
    if (sound) sound->PlaySend();
    platform::Ref<platform::GameObject> piece = particleList.back();
    RestartIndexAndPosition();
    particleList.pop_back();
    if (piece) {
        // The piece is gone for good from here on: its mark is saved with its bill, so a quit
        // during the jump cannot leave both the bill and the piece on the floor.
        if (auto* mark = piece->GetComponent<ParticleBeforeCollected>()) mark->Destroyed();
        platform::Transform& t = piece->transform();
        if (exchangeManager.inParent) t.SetParent(&exchangeManager.inParent->transform(), true);
        platform::TweenManager& tweens = world().tweens();
        tweens.LocalRotate(t, glm::vec3(0.0f), 0.0f);
        tweens.LocalJump(t, glm::vec3(0.0f), kJumpPower, kJumps, kJumpSeconds, false)
            .OnComplete([floors = scrapeFloors, piece] {
                if (floors && piece) floors->DestroyCount(*piece);
            });
    }
    SetFull(false);
    exchangeManager.AddMoney();
}

bool RollerCollectManager::CheckMaxCollect() const { return maxCollect < kMaxCapacity; }

void RollerCollectManager::ChangeMaxCollect() {
    maxCollect += CapacityStep(world().store());
    world().store().Set(keys::kMaxCollect, maxCollect);
    Flourish(anim);
    SetFull(false);
}

bool RollerCollectManager::CheckPower() const { return power < static_cast<int>(powerObjects.size()); }

void RollerCollectManager::ChangePower() {
    ++power;
    world().store().Set(keys::kPower, power);
    Flourish(animRoller);
    ShowPower();
    if (scrapeFloors) scrapeFloors->ChangePower();
}

void RollerCollectManager::RestartIndexAndPosition() { LayeredSlots(pos, posIndex, addY).Rewind(); }

void RollerCollectManager::AnimationPlay() { Flourish(anim); }

void RollerCollectManager::RollerAnimationPlay() { Flourish(animRoller); }

void RollerCollectManager::SetPositionIndexAndY() { LayeredSlots(pos, posIndex, addY).LayerStep(); }

bool RollerCollectManager::SlotsUsable() {
    const std::optional<platform::FieldFault> fault = SlotLayoutFault(pos, posIndex, posParent.size());
    if (!fault) return true;
    if (!warned_)
        world().log().Error("RollerCollectManager on \"" + gameObject().name() + "\": " + fault->field + " " +
                            fault->what + "; the piece stays on the floor");
    warned_ = true;
    return false;
}

void RollerCollectManager::SpawnPuff(glm::vec3 at) {
    if (!puffFX) return;
    platform::GameObject& puff = scene().Instantiate(*puffFX);
    puff.transform().SetPosition(at);
    puff.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    scene().Destroy(puff, kPuffSeconds);
}

void RollerCollectManager::ShowPower() {
    for (const auto& indicator : powerObjects)
        if (indicator) indicator->SetActive(false);
    const size_t shown = std::min(powerObjects.size(), static_cast<size_t>(std::max(power, 0)));
    for (size_t i = 0; i < shown; ++i)
        if (powerObjects[i]) powerObjects[i]->SetActive(true);
}

void RollerCollectManager::SetFull(bool isFull) {
    if (maxArrow) maxArrow->SetActive(isFull);
    if (particleArrow) particleArrow->isEnable = !isFull;
}

void RegisterRollerCollectManager(platform::ComponentRegistry& r) {
    r.Register<RollerCollectManager>("RollerCollectManager")
        .Field("sound", &RollerCollectManager::sound)
        .Field("pos", &RollerCollectManager::pos)
        .Field("posParent", &RollerCollectManager::posParent)
        .Field("posIndex", &RollerCollectManager::posIndex)
        .Field("addY", &RollerCollectManager::addY)
        .Field("maxCollect", &RollerCollectManager::maxCollect)
        .Field("maxArrow", &RollerCollectManager::maxArrow)
        .Field("powerObjects", &RollerCollectManager::powerObjects)
        .Field("anim", &RollerCollectManager::anim)
        .Field("animRoller", &RollerCollectManager::animRoller)
        .Required("scrapeFloors", &RollerCollectManager::scrapeFloors)
        .Field("particleArrow", &RollerCollectManager::particleArrow)
        .Field("puffFX", &RollerCollectManager::puffFX)
        .Check([](const RollerCollectManager& m) { return CheckSlotLayout(m.pos, m.posIndex, m.posParent); })
        .Method("ChangeMaxCollect", &RollerCollectManager::ChangeMaxCollect)
        .Method("ChangePower", &RollerCollectManager::ChangePower)
        .Method("AnimationPlay", &RollerCollectManager::AnimationPlay)
        .Method("RollerAnimationPlay", &RollerCollectManager::RollerAnimationPlay);
}

}  // namespace game
