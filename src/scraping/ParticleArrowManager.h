#pragma once
// ParticleArrowManager: rides on the vehicle and points its child `arrow` at the closest floor
// piece still lying in the level, once fewer than 50 are left and while the roller has room
// (`isEnable`). Runs after all frame updates, so it sees this frame's movement.

#include <unordered_map>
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

    // In order; a removed entry is an empty slot (`removed` set) until the list is packed.
    std::vector<platform::Ref<platform::GameObject>> particles;
    std::vector<bool> removed;
    size_t count = 0;  // entries not removed (pieces destroyed without leaving still count)
    // Each piece's first and last slot; `next` chains a piece's slots in order.
    struct Slots {
        size_t first, last;
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);
    std::unordered_map<const platform::GameObject*, Slots> slots;
    std::vector<size_t> next;
};

void RegisterParticleArrowManager(platform::ComponentRegistry& r);

}  // namespace game
