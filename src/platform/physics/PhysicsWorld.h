#pragma once
// The collision world: colliders register here; the World runs one Step per fixed step.

namespace platform {

class World;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world) : world_(world) {}
    ~PhysicsWorld();
    // One collision step: updates moved colliders, finds trigger overlaps, then dispatches
    // enter / stay / exit callbacks in a deterministic order.
    void Step();

private:
    World& world_;
};

}  // namespace platform
