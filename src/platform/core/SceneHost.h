#pragma once
// SceneHost: what a scene needs from the world that runs it. The World
// (platform/world/World.h) is its one implementation. Core names World only as the type that
// game components reach the engine services through; the engine's own components find them in
// the host's ServiceTable, so core depends on no other engine folder and no other engine folder
// on the world.

namespace platform {

class Component;
class Scene;
class ServiceTable;
class World;

class SceneHost {
public:
    // The world whose services the scene's components use (component.world()).
    virtual World& world() = 0;
    // The engine services of that world, by type (see ServiceTable.h).
    virtual const ServiceTable& services() const = 0;
    // The active scene (what a scene load replaces).
    virtual Scene& activeScene() const = 0;
    // The scene of DontDestroyOnLoad objects, searched after every other scene by look-ups.
    virtual Scene& persistentScene() const = 0;
    // Game time in seconds (delayed destroys are due against it).
    virtual double now() const = 0;
    // The deactivation hook: `component`, which once had a timed routine or delayed call,
    // stopped running (its object was deactivated or is being destroyed). Its routines and
    // delayed calls end here. Components that never had one are not reported.
    virtual void OnComponentStopped(Component& component) = 0;

protected:
    ~SceneHost() = default;
};

}  // namespace platform
