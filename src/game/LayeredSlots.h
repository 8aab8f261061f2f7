#pragma once
// LayeredSlots: the slot arithmetic of a stacked pile (the roller's load, a money stack). One
// layer of slots is a list of local positions; the next-slot index walks through it. When the
// index runs off the end of the layer every slot rises by the layer height and the index starts
// again at 0; rewinding at index 0 lowers every slot again and goes to the last slot. The
// fields stay on the owning component; this view works on them in place.

#include <vector>

#include <glm/glm.hpp>

namespace game {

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
