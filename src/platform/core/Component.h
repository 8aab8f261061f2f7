#pragma once
// Component: behaviour attached to a GameObject. The engine calls its hooks in this order:
//   Awake      when created (scene load: after every object of the scene is built)
//   OnEnable   when created active, and each time it becomes active and enabled again
//   Start      once, at the start of the first frame after it was created and enabled
//   FixedUpdate on every physics step, before the collision step
//   Update     every frame;  LateUpdate every frame after all Updates
//   OnTriggerEnter/Stay/Exit  after a collision step, for overlaps with a trigger zone
//   OnDisable  when it stops being active and enabled;  OnDestroy when its object is destroyed
// `enabled` switches the frame hooks off; an inactive object runs no hooks at all.
// A component costs nothing per frame for the frame hooks it does not override.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/ServiceTable.h"

namespace platform {

class GameObject;
class Transform;
class Scene;
class World;
class Collider;
class Routine;
struct ComponentType;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    World& world() const;
    // The engine services of the world this component runs in (engine code uses these; see
    // ServiceTable.h). Throws if the world has no service of that type.
    const ServiceTable& services() const;
    template <class Service>
    Service& service() const {
        return services().template Get<Service>();
    }

    bool enabled() const { return enabled_; }
    // Switches the frame hooks on or off; runs OnEnable / OnDisable when the object is active.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Timed routines and delayed calls. Defined with the scheduler that runs them, in
    // platform/routines/RoutineScheduler.cpp (core knows no other engine folder); the world
    // stops them through its deactivation hook (SceneHost::OnComponentStopped).
    // Runs `routine` at once up to its first wait; it then resumes on the main loop and
    // stops when this component is destroyed or its object deactivated.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // Calls `fn` once after `delaySeconds` of game time, unless this component is gone by then.
    void Invoke(std::function<void()> fn, float delaySeconds);

    // The registered type of this component (name, scene fields, methods).
    const ComponentType& GetType() const { return *type_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint32_t hooks_ = 0;
    std::uint32_t kindSlot_ = 0;   // its place in its scene's list of components of its type
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable
    bool pendingStart_ = false;
    bool hadRoutines_ = false;     // a routine or delayed call ran for it once (stopping it then has work)
};

}  // namespace platform

#include "platform/core/GameObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace platform
