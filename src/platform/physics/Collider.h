#pragma once
// Collider: a shape on a GameObject that trigger zones and the CharacterMover see.
// It takes part in the collision world while it is enabled on an active object: it joins in
// OnEnable and leaves in OnDisable (so a switched-off collider, a deactivated object and a
// destroyed one leave at once, ending their overlaps without an exit callback).
// Sizes are in the object's local space: they scale with the object's lossy scale.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class ComponentRegistry;

// A collider's shape at a given scale, centre not applied: a box of half extents
// `halfExtents`, a sphere of `radius`, or a capsule of `radius` and full length `height`
// (caps included) along `axis` (0 x, 1 y, 2 z).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    int axis = 1;
};

class Collider : public Component, private TransformObserver {
public:
    glm::vec3 center{0.0f};
    bool isTrigger = false;

    Collider();  // out of line, with the destructor: the physics body is private to physics
    ~Collider() override;

    // True while the collider is in the collision world (enabled on an active object).
    bool registered() const { return body_ != nullptr || boxed_; }

    void OnEnable() override;
    void OnDisable() override;

    // The collision shape for the given lossy scale (centre not applied).
    virtual ColliderShape ShapeAt(glm::vec3 scale) const = 0;
    // A value that changes whenever the shape fields change (the world rebuilds the shape then).
    virtual glm::vec4 ShapeKey() const = 0;

private:
    friend class PhysicsWorld;

    // A static box filed among the world's static boxes has no body: the collider itself
    // watches its transform, and the first move gives it a body again.
    void OnTransformChanged(Transform& changed) override;

    // First, beside isTrigger: the flags fill the bytes before body_ (a floor has 100,000
    // box colliders).
    bool moving_ = false;              // its transform moved once: tested against static colliders
    bool boxed_ = false;               // one of the world's static boxes (then body_ is null until it moves)
    bool boxedWide_ = false;           // among the wide static boxes
    std::unique_ptr<PhysicsBody> body_;  // managed by the physics world; set while registered, unless boxed
    // Creation order in the physics world (0: never registered); a world makes at most
    // 4,294,967,295 colliders (32 bits: a floor piece's collider takes 104 bytes, not 112).
    std::uint32_t serial_ = 0;
    std::uint32_t generation_ = 0;     // bumped on every registration
    std::uint32_t boxPlace_ = 0;       // its place among the static boxes, while boxed

protected:
    // Marks the collider as moving from the start (the character's own capsule).
    void MarkMoving() { moving_ = true; }
};

// Registers BoxCollider, SphereCollider and CapsuleCollider.
void RegisterColliders(ComponentRegistry& r);

}  // namespace platform
