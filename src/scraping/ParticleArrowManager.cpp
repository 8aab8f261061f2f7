#include "scraping/ParticleArrowManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "game/GroundLook.h"
#include "scraping/ParticleBeforeCollected.h"

namespace game {

void ParticleArrowManager::LateUpdate() {
    const bool show = isEnable && count > 0 && count < kShowBelow;
    if (arrow) arrow->SetActive(show);
    if (!show) return;
    // Removed slots are empty Refs, which the search passes over like destroyed pieces.
    if (platform::GameObject* closest = GetClosestParticle(particles)) LookToParticle(*closest);
}

void ParticleArrowManager::CopyList(const std::vector<platform::Ref<platform::GameObject>>& _list) {
    if (particles.empty() && slotsUsed == 0 && InSiblingOrder(_list)) {
        byIndex_ = true;
        particles = _list;
        removed.assign(_list.size(), false);
        count = _list.size();
        return;
    }
    if (byIndex_) UseTable();
    Grow(slotsUsed + _list.size());
    particles.reserve(particles.size() + _list.size());
    removed.reserve(removed.size() + _list.size());
    next.reserve(next.size() + _list.size());
    for (const auto& piece : _list) {
        const size_t slot = particles.size();
        if (piece) {
            Slots& entry = FindOrAdd(piece.Get());
            if (entry.first == kNoSlot) entry.first = static_cast<std::uint32_t>(slot);
            else next[entry.last] = static_cast<std::uint32_t>(slot);
            entry.last = static_cast<std::uint32_t>(slot);
        }
        particles.push_back(piece);
        removed.push_back(false);
        next.push_back(kNoSlot);
        count += 1;
    }
}

bool ParticleArrowManager::InSiblingOrder(const std::vector<platform::Ref<platform::GameObject>>& _list) {
    for (size_t i = 0; i < _list.size(); ++i) {
        // Distinct indexes make distinct objects: no piece is in the list twice.
        const platform::GameObject* piece = _list[i].Get();
        if (!piece || static_cast<size_t>(piece->transform().GetSiblingIndex()) != i) return false;
    }
    return !_list.empty();
}

void ParticleArrowManager::UseTable() {
    byIndex_ = false;
    next.assign(particles.size(), kNoSlot);
    Grow(particles.size());
    for (size_t slot = 0; slot < particles.size(); ++slot) {
        if (!particles[slot]) continue;  // removed, or destroyed (no live piece is it)
        Slots& entry = FindOrAdd(particles[slot].Get());
        if (entry.first == kNoSlot) entry.first = static_cast<std::uint32_t>(slot);
        else next[entry.last] = static_cast<std::uint32_t>(slot);
        entry.last = static_cast<std::uint32_t>(slot);
    }
}

void ParticleArrowManager::DestroyFromList(const platform::GameObject& _object) {
    if (byIndex_) {
        const auto* piece = _object.GetComponent<ParticleBeforeCollected>();
        const size_t slot = piece ? static_cast<size_t>(piece->siblingIndex()) : particles.size();
        if (slot < particles.size()) {
            // Its slot is empty: the piece there was removed or destroyed, and `_object` (the
            // same piece, or another object with its index or its address) is in no slot.
            if (!particles[slot]) return;
            if (particles[slot].Get() == &_object) {
                particles[slot].Reset();
                removed[slot] = true;
                count -= 1;
                if (particles.size() > 2 * count + 1) Pack();
                return;
            }
        }
        UseTable();
    }
    Slots* entry = Find(&_object);
    if (!entry || entry->first == kNoSlot) return;
    std::uint32_t at = entry->first;
    // Entries of a piece since destroyed (whose address `_object` now reuses) are not it.
    while (at != kNoSlot && particles[at].Get() != &_object) at = next[at];
    if (at != kNoSlot) {
        particles[at].Reset();
        removed[at] = true;
        count -= 1;
        at = next[at];
    }
    entry->first = at;
    if (at == kNoSlot) entry->last = kNoSlot;
    // Packed once the removed outnumber the rest: the list stays at most twice its length.
    if (particles.size() > 2 * count + 1) Pack();
}

namespace {
size_t HashOf(const platform::GameObject* piece) {
    return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(piece) >> 4) * 0x9E3779B97F4A7C15ull);
}
}  // namespace

ParticleArrowManager::Slots* ParticleArrowManager::Find(const platform::GameObject* piece) {
    if (slots.empty()) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = HashOf(piece) & mask;; i = (i + 1) & mask) {
        if (slots[i].piece == piece) return &slots[i];
        if (!slots[i].piece) return nullptr;
    }
}

ParticleArrowManager::Slots& ParticleArrowManager::FindOrAdd(const platform::GameObject* piece) {
    const size_t mask = slots.size() - 1;
    size_t i = HashOf(piece) & mask;
    while (slots[i].piece && slots[i].piece != piece) i = (i + 1) & mask;
    if (!slots[i].piece) {
        slots[i].piece = piece;
        slotsUsed += 1;
    }
    return slots[i];
}

// Room for `pieces` entries with the table at most four fifths full; entries move to the new table.
void ParticleArrowManager::Grow(size_t pieces) {
    size_t size = 16;
    while (size * 4 < pieces * 5) size *= 2;
    if (size <= slots.size()) return;
    std::vector<Slots> old = std::move(slots);
    slots.assign(size, Slots{});
    slotsUsed = 0;
    for (const Slots& e : old)
        if (e.piece) FindOrAdd(e.piece) = e;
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
    byIndex_ = false;
    slots.clear();
    slotsUsed = 0;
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
