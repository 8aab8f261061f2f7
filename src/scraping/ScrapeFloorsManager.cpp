#include "scraping/ScrapeFloorsManager.h"

#include <algorithm>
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
    for (platform::Transform* child : transform().children()) particles.emplace_back(&child->gameObject());
    SetText(LevelNumber(scene().buildIndex()));
    SetParticle(static_cast<int>(particles.size()));
    if (particleArrow) particleArrow->CopyList(particles);
}

void ScrapeFloorsManager::DestroyCount(platform::GameObject& _object) {
    auto it = std::find_if(particles.begin(), particles.end(),
                           [&](const platform::Ref<platform::GameObject>& p) { return p.Get() == &_object; });
    if (it == particles.end()) return;  // counted once only
    if (auto* piece = _object.GetComponent<ParticleBeforeCollected>()) piece->Destroyed();
    particles.erase(it);
    if (particleArrow) particleArrow->DestroyFromList(_object);
    scene().Destroy(_object);
    AddToBar();
    if (particles.empty()) StartRoutine(CallToFinish());
}

void ScrapeFloorsManager::ChangePower() {
    for (const auto& p : particles)
        if (p)
            if (auto* piece = p->GetComponent<ParticleBeforeCollected>()) piece->ChangePower();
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
