#include "platform/physics/PhysicsWorld.h"

namespace platform {

PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step() {}

}  // namespace platform
