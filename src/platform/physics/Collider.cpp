#include "platform/physics/Collider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/detail/Bullet.h"

namespace platform {

Collider::Collider() = default;

Collider::~Collider() {
    if (registered()) service<PhysicsWorld>().Unregister(*this);
}

void Collider::OnEnable() { service<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (registered()) service<PhysicsWorld>().Unregister(*this);
}

void Collider::OnTransformChanged(Transform&) { service<PhysicsWorld>().ColliderMoved(*this); }

void RegisterColliders(ComponentRegistry& r) {
    r.Register<BoxCollider>("BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("isTrigger", &BoxCollider::isTrigger)
        .Field("size", &BoxCollider::size);
    r.Register<SphereCollider>("SphereCollider")
        .Field("center", &SphereCollider::center)
        .Field("isTrigger", &SphereCollider::isTrigger)
        .Field("radius", &SphereCollider::radius);
    r.Register<CapsuleCollider>("CapsuleCollider")
        .Field("center", &CapsuleCollider::center)
        .Field("isTrigger", &CapsuleCollider::isTrigger)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace platform
