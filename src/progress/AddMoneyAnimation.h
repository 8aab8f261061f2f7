#pragma once
// AddMoneyAnimation: a fixed pool of money icons that fly from a point of the screen to the
// money counter. One burst launches each icon of `moneyImages` once, 0.1 s apart. A burst that
// finds the pool empty (the icons of an earlier burst still flying) skips that icon and goes
// on with the next one 0.1 s later; no icon is ever made or taken twice.

#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class Image;
class Transform;
}  // namespace platform

namespace game {

class AddMoneyAnimation : public platform::Component {
public:
    platform::Ref<platform::Transform> moneyDestination;  // the counter; read at each launch
    std::vector<platform::Ref<platform::Image>> moneyImages;

    // Hides every icon and queues it in the pool, in list order.
    void Awake() override;

    void Animate(glm::vec2 screenOrigin);
    platform::Routine AnimateRoutine(glm::vec2 screenOrigin);

    // Icons free to launch.
    size_t poolCount() const { return moneyPool.size(); }

private:
    void Launch(glm::vec2 screenOrigin);
    void Land(const platform::Ref<platform::Image>& icon);

    std::deque<platform::Ref<platform::Image>> moneyPool;
};

void RegisterAddMoneyAnimation(platform::ComponentRegistry& r);

}  // namespace game
