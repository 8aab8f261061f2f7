#pragma once
// DestroyAfterStart: removes its object `destroyTime` seconds of game time after the object's
// first frame (0: at the end of that same frame).

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class DestroyAfterStart : public platform::Component {
public:
    float destroyTime = 0.0f;  // seconds from the first frame to the removal

    void Start() override;
};

void RegisterDestroyAfterStart(platform::ComponentRegistry& r);

}  // namespace game
