#include "scraping/ScrapeFloorsManager.h"

#include <string>

#include "exchange/MoneySpawn.h"
#include "game/Level.h"
#include "game/Tags.h"
#include "levels/PlayerComeToScene.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Text.h"
#include "scraping/ParticleArrowManager.h"
#include "scraping/ParticleBeforeCollected.h"
#include "vehicle/PlayerMove.h"

namespace game {

namespace {
constexpr float kFinishDelaySeconds = 1.0f;
}  // namespace

void ScrapeFloorsManager::Awake() {
    const auto& children = transform().children();
    particles.reserve(particles.size() + children.size());
    for (platform::Transform* child : children) particles.emplace_back(&child->gameObject());
    gone.resize(particles.size(), false);
    count = particles.size();
    SetText(LevelNumber(scene().buildIndex()));
    SetParticle(static_cast<int>(children.size()));
    if (particleArrow) particleArrow->CopyList(particles);
}

void ScrapeFloorsManager::DestroyCount(platform::GameObject& _object) {
    const size_t slot = SlotOf(_object);
    if (slot == kNone) return;  // counted once only
    if (auto* piece = _object.GetComponent<ParticleBeforeCollected>()) piece->Destroyed();
    particles[slot].Reset();
    gone[slot] = true;
    count -= 1;
    if (particleArrow) particleArrow->DestroyFromList(_object);
    scene().Destroy(_object);
    AddToBar();
    if (count == 0) StartRoutine(CallToFinish());
}

size_t ScrapeFloorsManager::SlotOf(const platform::GameObject& _object) const {
    // A piece's sibling index at creation is its slot, unless the floor changed before then.
    if (const auto* piece = _object.GetComponent<ParticleBeforeCollected>()) {
        const size_t hint = static_cast<size_t>(piece->siblingIndex());
        if (hint < particles.size() && !gone[hint] && particles[hint].Get() == &_object) return hint;
    }
    for (size_t i = 0; i < particles.size(); ++i)
        if (!gone[i] && particles[i].Get() == &_object) return i;
    return kNone;
}

std::vector<platform::Ref<platform::GameObject>> ScrapeFloorsManager::pieces() const {
    std::vector<platform::Ref<platform::GameObject>> out;
    out.reserve(count);
    for (size_t i = 0; i < particles.size(); ++i)
        if (!gone[i]) out.push_back(particles[i]);
    return out;
}

void ScrapeFloorsManager::ChangePower() {
    for (size_t i = 0; i < particles.size(); ++i)
        if (!gone[i] && particles[i])
            if (auto* piece = particles[i]->GetComponent<ParticleBeforeCollected>()) piece->ChangePower();
}

void ScrapeFloorsManager::AddToBar() {
    if (bar) bar->SetFill(bar->fill() + addBar);
}

void ScrapeFloorsManager::SetText(int i) {
    if (levelInfoText) levelInfoText->SetText(std::to_string(i));
}

void ScrapeFloorsManager::SetParticle(int i) {
    allParticle += static_cast<float>(i);
    SetBarFillCount();
}

void ScrapeFloorsManager::SetBarFillCount() { addBar = allParticle > 0.0f ? 1.0f / allParticle : 0.0f; }

platform::Routine ScrapeFloorsManager::CallToFinish() {
    if (auto* stack = scene().FindObjectOfType<MoneySpawn>()) stack->isLastMoney = true;
    co_await platform::WaitSeconds{kFinishDelaySeconds};
    if (auto* finish = scene().FindObjectOfType<PlayerComeToScene>()) finish->FinishScene();
}

PlayerMove* ScrapeFloorsManager::Vehicle() {
    if (!vehicleSearched_) {
        vehicleSearched_ = true;
        if (platform::GameObject* player = scene().FindWithTag(tags::kPlayer))
            vehicle_ = player->GetComponent<PlayerMove>();
    }
    return vehicle_.Get();
}

void RegisterScrapeFloorsManager(platform::ComponentRegistry& r) {
    r.Register<ScrapeFloorsManager>("ScrapeFloorsManager")
        .Required("bar", &ScrapeFloorsManager::bar)
        .Field("levelInfoText", &ScrapeFloorsManager::levelInfoText)
        .Field("particleArrow", &ScrapeFloorsManager::particleArrow)
        .Method("AddToBar", &ScrapeFloorsManager::AddToBar)
        .Method("SetText", &ScrapeFloorsManager::SetText)
        .Method("SetParticle", &ScrapeFloorsManager::SetParticle)
        .Method("SetBarFillCount", &ScrapeFloorsManager::SetBarFillCount);
}

}  // namespace game
