/*
 * Manages a layer of slot positions that is reused for every layer of a stack. Advance moves to
 * the next slot and lifts the whole layer when it is full; Rewind undoes one such step. The two
 * fault checks test the same layout data beforehand and report the first problem found, or
 * nothing.
 */
#include "game/LayeredSlots.h"

#include <string>

#include "platform/core/GameObject.h"

namespace game {

std::optional<platform::FieldFault> SlotLayoutFault(const std::vector<glm::vec3>& pos, int posIndex,
                                                    size_t posParentCount) {
    // Must come first: with an empty list, the size() - 1 in the next message would wrap round to
    // a huge number.
    if (pos.empty()) return platform::FieldFault{"pos", "is empty (a layer needs at least one slot)"};
    if (posIndex < 0 || posIndex >= static_cast<int>(pos.size()))
        return platform::FieldFault{"posIndex", std::to_string(posIndex) + " is outside pos (slots 0 to " +
                                                    std::to_string(pos.size() - 1) + ")"};
    // Extra parents are accepted; only a shortage is a fault.
    if (posParentCount < pos.size())
        return platform::FieldFault{"posParent", "is shorter than pos (" + std::to_string(posParentCount) + " of " +
                                                     std::to_string(pos.size()) + " entries)"};
    return std::nullopt;
}

std::optional<platform::FieldFault> CheckSlotLayout(const std::vector<glm::vec3>& pos, int posIndex,
                                                    const std::vector<platform::Ref<platform::GameObject>>& posParent) {
    // Passing this check proves that posParent has at least as many entries as pos, so the loop
    // can index it.
    if (std::optional<platform::FieldFault> fault = SlotLayoutFault(pos, posIndex, posParent.size())) return fault;
    for (size_t i = 0; i < pos.size(); ++i)
        if (!posParent[i])
            return platform::FieldFault{"posParent", "element " + std::to_string(i) + " is null (slot " +
                                                         std::to_string(i) + " of pos needs its parent)"};
    return std::nullopt;
}

bool LayeredSlots::Usable() const {
    return !pos_.empty() && posIndex_ >= 0 && posIndex_ < static_cast<int>(pos_.size());
}

void LayeredSlots::Advance() {
    if (pos_.empty()) return;
    ++posIndex_;
    LayerStep();
}

void LayeredSlots::LayerStep() {
    // Acts only when the index has just run past the last slot. With 4 slots and a height of 0.5,
    // advancing from slot 3 gives 4, so every slot rises by 0.5 and the index returns to 0.
    if (posIndex_ != static_cast<int>(pos_.size())) return;
    RaiseAll(layerHeight_);
    posIndex_ = 0;
}

void LayeredSlots::Rewind() {
    if (pos_.empty()) return;
    // The exact reverse of a layer step: from slot 0 all slots drop by one height and the index
    // becomes 3 of 4. No layer count is kept, so rewinding more often than advancing takes the
    // slots below their first height.
    if (posIndex_ == 0) {
        RaiseAll(-layerHeight_);
        posIndex_ = static_cast<int>(pos_.size()) - 1;
        return;
    }
    --posIndex_;
}

void LayeredSlots::RaiseAll(float dy) {
    for (glm::vec3& p : pos_) p.y += dy;
}

}  // namespace game
