#pragma once
// LayeredSlots: the slot arithmetic of a stacked pile (the roller's load, a money stack). One
// layer of slots is a list of local positions; the next-slot index walks through it. When the
// index runs off the end of the layer every slot rises by the layer height and the index starts
// again at 0; rewinding at index 0 lowers every slot again and goes to the last slot. The
// fields stay on the owning component; this view works on them in place.

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/FieldFault.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// Why a layout cannot take a piece (pos empty, posIndex outside pos, posParent shorter than
// pos), naming the field; none when it can. The run-time guard of the roller and the stacks.
std::optional<platform::FieldFault> SlotLayoutFault(const std::vector<glm::vec3>& pos, int posIndex,
                                                    size_t posParentCount);
// The scene check of a slot layout, registered by the roller and the money stacks: the faults
// above, and a slot whose parent is not set.
std::optional<platform::FieldFault> CheckSlotLayout(const std::vector<glm::vec3>& pos, int posIndex,
                                                    const std::vector<platform::Ref<platform::GameObject>>& posParent);

class LayeredSlots {
public:
    LayeredSlots(std::vector<glm::vec3>& pos, int& posIndex, float layerHeight)
        : pos_(pos), posIndex_(posIndex), layerHeight_(layerHeight) {}

    // True when the layer has slots and the index points into it.
    bool Usable() const;
    // Moves the index on to the next slot, then runs the layer step.
    void Advance();
    // The layer step after the index moved on: past the last slot, raise the layer and restart.
    void LayerStep();
    // Steps back one slot; from slot 0 the layer comes down and the index goes to the last slot.
    void Rewind();

private:
    void RaiseAll(float dy);

    std::vector<glm::vec3>& pos_;
    int& posIndex_;
    float layerHeight_;
};

}  // namespace game
