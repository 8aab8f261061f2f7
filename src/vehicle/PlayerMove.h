#pragma once
// PlayerMove: drives the vehicle (tagged "Player") straight ahead along its facing while the
// pointer is held and the stick is pushed past the dead zone, through its CharacterMover.
// Owns the vehicle's speeds: the saved base speed, the speed upgrade, the timed bonus and the
// short slow-down of a too-hard floor piece. Its oscillator runs while it drives.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class CharacterMover;
class Joystick;
class Animator;
}  // namespace platform

namespace game {

class Oscillator;

class PlayerMove : public platform::Component {
public:
    static constexpr float kDeadZone = 0.1f;       // an axis must lie strictly beyond it
    static constexpr float kMaximumSpeed = 17.0f;  // no speed upgrade from here on

    platform::Ref<platform::CharacterMover> characterController;
    float mSpeed = 5.0f;  // current target speed, units per second (scene: the starting speed)
    platform::Ref<platform::Joystick> joystick;
    platform::Ref<Oscillator> oscillators;  // on a child of the vehicle: the swing moves it locally
    platform::Ref<platform::Animator> anim;  // plays the upgrade flourish "Change"
    platform::Ref<platform::Component> power;  // the vehicle's roller (a RollerCollectManager); nothing here reads it

    // Loads the saved "Speed" and derives the normal and bonus speeds.
    void Awake() override;
    void Update() override;

    // A speed upgrade: the normal speed grows by a step that depends on the saved "LevelSpeed"
    // and becomes the current speed (ending the bonus speed or a slow-down early); it is saved.
    void ChangeMaxSpeed();
    // True while the normal speed can still be upgraded (below kMaximumSpeed), bonus or not.
    bool SendMaximumInfo() const;
    // The timed bonus: on switches to the bonus speed, off back to the normal one.
    void ToggleExtraSpeed(bool toggle);
    // A too-hard piece: a quarter of the speed for 0.05 s.
    void DoSlow();
    platform::Routine SlowMove(float _saveSpeed);
    void AnimationPlay();
    void Move();

    // The speed applied this frame (0 while standing).
    float appliedSpeed() const { return movementSpeed; }
    float bonusSpeed() const { return bonusSpeedSave; }
    float normalSpeed() const { return saveSpeed; }

private:
    bool Drives() const;
    static float BonusSpeedFor(float normalSpeed);

    float movementSpeed = 0.0f;
    float saveSpeed = 0.0f;
    float bonusSpeedSave = 0.0f;
    bool isInBonus = false;
};

void RegisterPlayerMove(platform::ComponentRegistry& r);

}  // namespace game
