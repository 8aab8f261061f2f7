#include "scraping/ParticleArrowManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "game/GroundLook.h"

namespace game {

void ParticleArrowManager::LateUpdate() {
    const bool show = isEnable && count > 0 && count < kShowBelow;
    if (arrow) arrow->SetActive(show);
    if (!show) return;
    // Removed slots are empty Refs, which the search passes over like destroyed pieces.
    if (platform::GameObject* closest = GetClosestParticle(particles)) LookToParticle(*closest);
}

void ParticleArrowManager::CopyList(const std::vector<platform::Ref<platform::GameObject>>& _list) {
    for (const auto& piece : _list) {
        const size_t slot = particles.size();
        if (piece) {
            auto [it, fresh] = slots.try_emplace(piece.Get(), Slots{slot, slot});
            if (!fresh) {
                next[it->second.last] = slot;
                it->second.last = slot;
            }
        }
        particles.push_back(piece);
        removed.push_back(false);
        next.push_back(kNone);
        count += 1;
    }
}

void ParticleArrowManager::DestroyFromList(const platform::GameObject& _object) {
    auto it = slots.find(&_object);
    if (it == slots.end()) return;
    size_t at = it->second.first;
    // Entries of a piece since destroyed (whose address `_object` now reuses) are not it.
    while (at != kNone && particles[at].Get() != &_object) at = next[at];
    if (at != kNone) {
        particles[at].Reset();
        removed[at] = true;
        count -= 1;
        at = next[at];
    }
    if (at == kNone) slots.erase(it);
    else it->second.first = at;
    // Packed once the removed outnumber the rest: the list stays at most twice its length.
    if (particles.size() > 2 * count + 1) Pack();
}

std::vector<platform::Ref<platform::GameObject>> ParticleArrowManager::list() const {
    std::vector<platform::Ref<platform::GameObject>> out;
    out.reserve(count);
    for (size_t i = 0; i < particles.size(); ++i)
        if (!removed[i]) out.push_back(particles[i]);
    return out;
}

void ParticleArrowManager::Pack() {
    std::vector<platform::Ref<platform::GameObject>> kept = list();
    particles.clear();
    removed.clear();
    next.clear();
    slots.clear();
    count = 0;
    CopyList(kept);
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
