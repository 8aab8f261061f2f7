#include "levels/PlayerComeToScene.h"

#include "levels/NextLevelManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"

namespace game {

namespace {
constexpr float kLiftSeconds = 0.5f;
constexpr float kArrivalHeight = 0.0f;
constexpr float kFinishHeight = 24.0f;
constexpr float kChangeDelaySeconds = 1.0f;
constexpr size_t kFinishCam = 0;
constexpr size_t kPlayCam = 1;
}  // namespace

void PlayerComeToScene::Start() {
    world().tweens().LocalMoveY(transform(), kArrivalHeight, kLiftSeconds);
    ShowCam(kFinishCam, false);
    ShowCam(kPlayCam, true);
}

void PlayerComeToScene::FinishScene() {
    if (finishing_) return;
    finishing_ = true;
    ShowCam(kPlayCam, false);
    ShowCam(kFinishCam, true);
    if (fadeOut) fadeOut->SetActive(true);
    world().tweens().LocalMoveY(transform(), kFinishHeight, kLiftSeconds);
    StartRoutine(DoChange());
}

platform::Routine PlayerComeToScene::DoChange() {
    co_await platform::WaitSeconds{kChangeDelaySeconds};
    if (NextLevelManager* manager = scene().FindObjectOfType<NextLevelManager>()) manager->ChangeToNextScene();
}

void PlayerComeToScene::ShowCam(size_t index, bool shown) {
    if (index < cams.size() && cams[index]) cams[index]->SetActive(shown);
}

void RegisterPlayerComeToScene(platform::ComponentRegistry& r) {
    r.Register<PlayerComeToScene>("PlayerComeToScene")
        .Required("cams", &PlayerComeToScene::cams)
        .Required("fadeOut", &PlayerComeToScene::fadeOut)
        .Method("FinishScene", &PlayerComeToScene::FinishScene);
}

}  // namespace game
