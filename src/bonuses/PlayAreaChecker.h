#pragma once
// PlayAreaChecker: the level's play area, a trigger zone that reports when the player's
// vehicle (tagged "Player") enters and leaves it. With several "Player" colliders it reports
// one enter for the first that comes in and one exit for the first that goes out.

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class PlayAreaChecker : public platform::Component {
public:
    platform::CallbackList OnPlayerEnter;  // subscribed by code (AddListener)
    platform::CallbackList OnPlayerExit;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    bool IsPlayerInside() const { return isPlayerInside; }

private:
    bool isPlayerInside = false;
};

void RegisterPlayAreaChecker(platform::ComponentRegistry& r);

}  // namespace game
