/*
 * Runs the entrance and the exit of a level scene. Start lowers the object and selects the play
 * view; FinishScene swaps the views, lifts the object and starts DoChange, which waits before it
 * calls the scene's NextLevelManager. CheckCams is registered as the check on the camera list that
 * both steps index.
 */
#include "levels/PlayerComeToScene.h"

#include <optional>
#include <string>

#include "levels/NextLevelManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/world/World.h"

namespace game {

namespace {
constexpr float kLiftSeconds = 0.5f;
constexpr float kArrivalHeight = 0.0f;
constexpr float kFinishHeight = 24.0f;
constexpr float kChangeDelaySeconds = 1.0f;
constexpr size_t kFinishCam = 0;
constexpr size_t kPlayCam = 1;

// The finish and the play view must both be there before the level can be played.
std::optional<platform::FieldFault> CheckCams(const PlayerComeToScene& c) {
    // One camera gives 1 <= 1 and is refused; extra cameras past the second are accepted and not
    // looked at.
    if (c.cams.size() <= kPlayCam)
        return platform::FieldFault{"cams", "needs two camera objects, the finish view then the play view (it has " +
                                                std::to_string(c.cams.size()) + ")"};
    for (size_t i : {kFinishCam, kPlayCam})
        if (!c.cams[i])
            return platform::FieldFault{"cams", "element " + std::to_string(i) + " (the " +
                                                    (i == kFinishCam ? "finish" : "play") + " view) is null"};
    return std::nullopt;
}
}  // namespace

void PlayerComeToScene::Start() {
    world().tweens().LocalMoveY(transform(), kArrivalHeight, kLiftSeconds);
    ShowCam(kFinishCam, false);
    ShowCam(kPlayCam, true);
}

void PlayerComeToScene::FinishScene() {
    // The flag is never cleared, so one component starts at most one scene change.
    if (finishing_) return;
    finishing_ = true;
    ShowCam(kPlayCam, false);
    ShowCam(kFinishCam, true);
    if (fadeOut) fadeOut->SetActive(true);
    world().tweens().LocalMoveY(transform(), kFinishHeight, kLiftSeconds);
    StartRoutine(DoChange());
}

platform::Routine PlayerComeToScene::DoChange() {
    // The lift takes 0.5 s, so it has ended about half a second before the scene changes.
    co_await platform::WaitSeconds{kChangeDelaySeconds};
    // Looked up after the wait, so no pointer is held across the suspension.
    NextLevelManager* manager = scene().FindObjectOfType<NextLevelManager>();
    if (!manager) {
        world().log().Error("PlayerComeToScene on \"" + gameObject().name() + "\": scene \"" + scene().name() +
                            "\" has no NextLevelManager; the level cannot move on");
        co_return;
    }
    manager->ChangeToNextScene();
}

// A missing or null camera is skipped, so callers need no check of their own.
void PlayerComeToScene::ShowCam(size_t index, bool shown) {
    if (index < cams.size() && cams[index]) cams[index]->SetActive(shown);
}

void RegisterPlayerComeToScene(platform::ComponentRegistry& r) {
    r.Register<PlayerComeToScene>("PlayerComeToScene")
        .Required("cams", &PlayerComeToScene::cams)
        .Required("fadeOut", &PlayerComeToScene::fadeOut)
        .Check(CheckCams)
        .Method("FinishScene", &PlayerComeToScene::FinishScene);
}

}  // namespace game
