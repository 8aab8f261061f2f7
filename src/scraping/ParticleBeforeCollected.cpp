#include "scraping/ParticleBeforeCollected.h"

#include "game/Level.h"
#include "game/Tags.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/store/ProgressStore.h"
#include "platform/world/World.h"
#include "progress/StoreKeys.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"
#include "vehicle/PlayerMove.h"

namespace game {

namespace {
// From this level on a hard piece needs this power and no more.
constexpr int kTopPowerLevel = 14;
constexpr int kTopPower = 13;
}  // namespace

void ParticleBeforeCollected::Awake() {
    sceneIndex_ = scene().buildIndex();
    siblingIndex_ = transform().GetSiblingIndex();
}

platform::Key<std::string> ParticleBeforeCollected::Mark() const {
    return keys::DestroyedPieceKey(sceneIndex_, siblingIndex_);
}

void ParticleBeforeCollected::Start() {
    const platform::ProgressStore& store = world().store();
    if (store.HasKey(Mark()))
        if (ScrapeFloorsManager* manager = Manager()) manager->DestroyCount(gameObject());
    if (ScrapeFloorsManager* manager = Manager()) playerSpeed = manager->Vehicle();
    started_ = true;
    CheckIfIsHard();
}

void ParticleBeforeCollected::OnTriggerEnter(platform::Collider& other) {
    if (!isLowPower || !other.gameObject().CompareTag(tags::kCollectRoller)) return;
    auto* roller = other.gameObject().GetComponent<RollerCollectManager>();
    if (!roller || roller->full()) return;
    if (playerSpeed) playerSpeed->DoSlow();
}

void ParticleBeforeCollected::ChangePower() { CheckIfIsHard(); }

void ParticleBeforeCollected::CheckIfIsHard() {
    if (!isHardSide) return;
    const platform::ProgressStore& store = world().store();
    const int power = store.HasKey(keys::kPower) ? store.Get(keys::kPower) : 0;
    const int levelCheck = started_ ? LevelNumber(sceneIndex_) : 0;
    isLowPower = power < levelCheck + 1 && (power < kTopPower || levelCheck < kTopPowerLevel);
}

void ParticleBeforeCollected::Destroyed() { world().store().Set(Mark(), keys::kDestroyedMark); }

ScrapeFloorsManager* ParticleBeforeCollected::Manager() const {
    platform::Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<ScrapeFloorsManager>() : nullptr;
}

void RegisterParticleBeforeCollected(platform::ComponentRegistry& r) {
    r.Register<ParticleBeforeCollected>("ParticleBeforeCollected")
        .Field("isHardSide", &ParticleBeforeCollected::isHardSide)
        .Method("ChangePower", &ParticleBeforeCollected::ChangePower)
        .Method("Destroyed", &ParticleBeforeCollected::Destroyed);
}

}  // namespace game
