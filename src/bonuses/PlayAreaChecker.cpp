/*
 * Turns trigger contacts of player-tagged colliders into enter and exit callbacks, with one flag
 * that makes the two alternate.
 */
#include "bonuses/PlayAreaChecker.h"

#include "game/Tags.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void PlayAreaChecker::OnTriggerEnter(platform::Collider& other) {
    if (isPlayerInside || !other.gameObject().CompareTag(tags::kPlayer)) return;
    // Set before the callbacks run, so a listener asking IsPlayerInside gets the new state.
    isPlayerInside = true;
    OnPlayerEnter.Invoke();
}

void PlayAreaChecker::OnTriggerExit(platform::Collider& other) {
    if (!isPlayerInside || !other.gameObject().CompareTag(tags::kPlayer)) return;
    isPlayerInside = false;
    OnPlayerExit.Invoke();
}

void RegisterPlayAreaChecker(platform::ComponentRegistry& r) { r.Register<PlayAreaChecker>("PlayAreaChecker"); }

}  // namespace game
