#include "platform/core/Object.h"

namespace platform {

Object::Object() : liveness_(std::make_shared<Liveness>()) {}

Object::~Object() { liveness_->alive = false; }

}  // namespace platform
