#pragma once
// Base of everything a Ref can point at: game objects, transforms and components.

#include <memory>
#include <string>

namespace platform {

// Shared between an object and the Refs that point at it; cleared when the object dies.
struct Liveness {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Returns the token that Refs hold to learn whether this object still exists.
    const std::shared_ptr<Liveness>& GetLiveness() const { return liveness_; }

private:
    std::shared_ptr<Liveness> liveness_;
};

}  // namespace platform
