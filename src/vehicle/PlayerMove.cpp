/*
 * Moves the vehicle from stick input and keeps its speeds apart: saveSpeed is the normal one,
 * bonusSpeedSave is derived from it, mSpeed is the target in force and movementSpeed is what is
 * applied. Update either calls Move or zeroes the applied speed. Upgrades, the bonus and the
 * slow-down change mSpeed and zero movementSpeed, because Move only adds to it and so could not
 * bring it down to a lower target.
 */
#include "vehicle/PlayerMove.h"

#include "feedback/Oscillator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/world/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Animator.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Joystick.h"
#include "progress/StoreKeys.h"

namespace game {

namespace {
constexpr float kBonusFactor = 1.7f;
constexpr float kBonusCap = 12.5f;   // a bonus product from here on gives the flat speed
constexpr float kFlatBonus = 22.0f;
constexpr float kSlowFactor = 0.25f;
constexpr float kSlowSeconds = 0.05f;
constexpr char kChangeState[] = "Change";

// The station saves the raised level first, so the purchase of level 2 adds 1.0 and later ones add
// 0.5; 2.0 applies only while no level is stored.
float SpeedStep(const platform::ProgressStore& store) {
    if (!store.HasKey(keys::kLevelSpeed)) return 2.0f;
    return store.Get(keys::kLevelSpeed) <= 2 ? 1.0f : 0.5f;
}
}  // namespace

// The cap is a switch, not a ceiling: 5 gives 8.5 and 7 gives 11.9, but 8 would give 13.6 and so
// jumps to 22.
float PlayerMove::BonusSpeedFor(float normalSpeed) {
    const float bonus = normalSpeed * kBonusFactor;
    return bonus < kBonusCap ? bonus : kFlatBonus;
}

void PlayerMove::Awake() {
    const platform::ProgressStore& store = world().store();
    if (store.HasKey(keys::kSpeed)) mSpeed = store.Get(keys::kSpeed);
    saveSpeed = mSpeed;
    bonusSpeedSave = BonusSpeedFor(mSpeed);
}

void PlayerMove::Update() {
    if (Drives()) {
        Move();
        return;
    }
    // appliedSpeed must read 0 while standing, since EngineSound mixes from it.
    movementSpeed = 0.0f;
    if (oscillators) oscillators->SetEnabled(false);
}

bool PlayerMove::Drives() const {
    if (!world().input().pointerHeld || !joystick) return false;
    const float v = joystick->Vertical();
    const float h = joystick->Horizontal();
    // Each axis is tested alone, so a stick at 0.08 on both does not drive.
    return v > kDeadZone || h > kDeadZone || v < -kDeadZone || h < -kDeadZone;
}

void PlayerMove::Move() {
    // From 0 a single frame reaches the full target: 0 + 5 = 5, after which the test fails and the
    // speed holds.
    if (movementSpeed < mSpeed) movementSpeed += mSpeed;
    if (characterController)
        characterController->Move(transform().forward() * movementSpeed * world().time().deltaTime);
    if (oscillators) oscillators->SetEnabled(true);
}

void PlayerMove::ChangeMaxSpeed() {
    // The step goes onto the normal speed, not onto whatever the bonus or a slow-down made of
    // mSpeed: otherwise the bonus speed, or a quarter speed, would be saved as the base speed.
    mSpeed = saveSpeed + SpeedStep(world().store());
    saveSpeed = mSpeed;
    bonusSpeedSave = BonusSpeedFor(mSpeed);
    world().store().Set(keys::kSpeed, mSpeed);
    AnimationPlay();
    movementSpeed = 0.0f;
}

// The saved (normal) speed: the bonus speed or a slow-down says nothing about the upgrade limit.
bool PlayerMove::SendMaximumInfo() const { return saveSpeed < kMaximumSpeed; }

void PlayerMove::ToggleExtraSpeed(bool toggle) {
    movementSpeed = 0.0f;
    isInBonus = toggle;
    mSpeed = toggle ? bonusSpeedSave : saveSpeed;
}

void PlayerMove::DoSlow() {
    movementSpeed = 0.0f;
    StartRoutine(SlowMove(saveSpeed));
}

platform::Routine PlayerMove::SlowMove(float _saveSpeed) {
    // Noted before the wait to choose which speed returns. A normal target of 5 drops to 1.25 for
    // 0.05 s, then goes back to 5.
    const bool wasInBonus = isInBonus;
    mSpeed *= kSlowFactor;
    co_await platform::WaitSeconds{kSlowSeconds};
    mSpeed = wasInBonus ? bonusSpeedSave : _saveSpeed;
}

void PlayerMove::AnimationPlay() {
    if (!anim) return;
    anim->SetEnabled(true);
    anim->Restart(kChangeState);
}

void RegisterPlayerMove(platform::ComponentRegistry& r) {
    r.Register<PlayerMove>("PlayerMove")
        .Required("characterController", &PlayerMove::characterController)
        .Field("mSpeed", &PlayerMove::mSpeed)
        .Required("joystick", &PlayerMove::joystick)
        .Field("oscillators", &PlayerMove::oscillators)
        .Field("anim", &PlayerMove::anim)
        .Field("power", &PlayerMove::power)
        .Method("ChangeMaxSpeed", &PlayerMove::ChangeMaxSpeed)
        .Method("ToggleExtraSpeed", &PlayerMove::ToggleExtraSpeed)
        .Method("DoSlow", &PlayerMove::DoSlow)
        .Method("AnimationPlay", &PlayerMove::AnimationPlay);
}

}  // namespace game
