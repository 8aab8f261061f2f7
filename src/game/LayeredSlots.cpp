#include "game/LayeredSlots.h"

namespace game {

bool LayeredSlots::Usable() const {
    return !pos_.empty() && posIndex_ >= 0 && posIndex_ < static_cast<int>(pos_.size());
}

void LayeredSlots::Advance() {
    if (pos_.empty()) return;
    ++posIndex_;
    LayerStep();
}

void LayeredSlots::LayerStep() {
    if (posIndex_ != static_cast<int>(pos_.size())) return;
    RaiseAll(layerHeight_);
    posIndex_ = 0;
}

void LayeredSlots::Rewind() {
    if (pos_.empty()) return;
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
