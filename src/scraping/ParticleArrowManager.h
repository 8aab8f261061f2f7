#pragma once
// ParticleArrowManager: rides on the vehicle and points its child `arrow` at the closest floor
// piece still lying in the level, once fewer than 50 are left and while the roller has room
// (`isEnable`). Runs after all frame updates, so it sees this frame's movement.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class ParticleArrowManager : public platform::Component {
public:
    // The arrow only shows with fewer pieces left than this.
    static constexpr size_t kShowBelow = 50;

    platform::Ref<platform::GameObject> arrow;  // the visible arrow (a child: hiding it must not stop this)
    bool isEnable = true;                       // cleared by the roller while its load is full

    void LateUpdate() override;

    // Appends the pieces in order (nothing cleared first; duplicates kept).
    void CopyList(const std::vector<platform::Ref<platform::GameObject>>& _list);
    // Removes the first occurrence of the piece, if it is there (constant time).
    void DestroyFromList(const platform::GameObject& _object);
    // The closest piece by full 3D distance from this object (ties: the earlier one), or null.
    platform::GameObject* GetClosestParticle(const std::vector<platform::Ref<platform::GameObject>>& _particles) const;
    void LookToParticle(const platform::GameObject& _lookObject);

    // The pieces in order.
    std::vector<platform::Ref<platform::GameObject>> list() const;

private:
    void Pack();
    // True when `_list` is a floor's pieces in their order, each at the slot of its sibling index.
    static bool InSiblingOrder(const std::vector<platform::Ref<platform::GameObject>>& _list);
    // Leaves the sibling-index look-up for the table (see byIndex_).
    void UseTable();

    // In order; a removed entry is an empty slot (`removed` set) until the list is packed.
    std::vector<platform::Ref<platform::GameObject>> particles;
    std::vector<bool> removed;
    size_t count = 0;  // entries not removed (pieces destroyed without leaving still count)
    // Each piece's first and last slot (first kNoSlot: none left); `next` chains a piece's slots
    // in order (kNoSlot ends a chain). The pieces are found by address in an open-addressed
    // table made in one piece (a big floor costs one allocation, not one a piece).
    static constexpr std::uint32_t kNoSlot = static_cast<std::uint32_t>(-1);
    struct Slots {
        const platform::GameObject* piece = nullptr;  // null: a free entry
        std::uint32_t first = kNoSlot, last = kNoSlot;
    };
    Slots* Find(const platform::GameObject* piece);
    Slots& FindOrAdd(const platform::GameObject* piece);
    void Grow(size_t pieces);
    std::vector<Slots> slots;  // a power of two long, at most four fifths full
    size_t slotsUsed = 0;
    std::vector<std::uint32_t> next;
    // While the list is one copy of a floor's pieces in order, each at the slot of its sibling
    // index (the list a level starts with), a piece is found by its index instead (its mark's
    // sibling index), with no table: an empty slot means its piece left (removed or destroyed),
    // and a slot holding another piece is not the one asked for. A second copy, a packed list,
    // an object with no mark or a piece not where its index says turn to the table for good.
    bool byIndex_ = false;
};

void RegisterParticleArrowManager(platform::ComponentRegistry& r);

}  // namespace game
