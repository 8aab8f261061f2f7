#include "platform/core/Object.h"

namespace platform {

Object::Object() = default;

Object::~Object() {
    if (liveness_) liveness_->alive = false;
}

const std::shared_ptr<Liveness>& Object::GetLiveness() const {
    if (!liveness_) liveness_ = std::make_shared<Liveness>();
    return liveness_;
}

}  // namespace platform
