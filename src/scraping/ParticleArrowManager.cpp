#include "scraping/ParticleArrowManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "game/GroundLook.h"

namespace game {

void ParticleArrowManager::LateUpdate() {
    const bool show = isEnable && !particles.empty() && particles.size() < kShowBelow;
    if (arrow) arrow->SetActive(show);
    if (!show) return;
    if (platform::GameObject* closest = GetClosestParticle(particles)) LookToParticle(*closest);
}

void ParticleArrowManager::CopyList(const std::vector<platform::Ref<platform::GameObject>>& _list) {
    particles.insert(particles.end(), _list.begin(), _list.end());
}

void ParticleArrowManager::DestroyFromList(const platform::GameObject& _object) {
    auto it = std::find_if(particles.begin(), particles.end(),
                           [&](const platform::Ref<platform::GameObject>& p) { return p.Get() == &_object; });
    if (it != particles.end()) particles.erase(it);
}

platform::GameObject* ParticleArrowManager::GetClosestParticle(
    const std::vector<platform::Ref<platform::GameObject>>& _particles) const {
    if (_particles.empty()) return nullptr;
    const glm::vec3 p = transform().position();
    float best = std::numeric_limits<float>::infinity();
    platform::GameObject* bestPiece = nullptr;
    for (const auto& piece : _particles) {
        if (!piece) continue;  // a piece destroyed without leaving the list cannot be pointed at
        const glm::vec3 d = piece->transform().position() - p;
        const float distance = glm::dot(d, d);
        if (distance < best) {
            best = distance;
            bestPiece = piece.Get();
        }
    }
    return bestPiece;
}

void ParticleArrowManager::LookToParticle(const platform::GameObject& _lookObject) {
    LookAlongGround(transform(), _lookObject.transform().position());
}

void RegisterParticleArrowManager(platform::ComponentRegistry& r) {
    r.Register<ParticleArrowManager>("ParticleArrowManager")
        .Required("arrow", &ParticleArrowManager::arrow)
        .Field("isEnable", &ParticleArrowManager::isEnable);
}

}  // namespace game
