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

    // Returns the token that Refs hold to learn whether this object still exists. It is made
    // when first asked for: most objects of a big level (a floor piece's transform and most
    // of its components) are never pointed at and never pay for one.
    const std::shared_ptr<Liveness>& GetLiveness() const;

private:
    mutable std::shared_ptr<Liveness> liveness_;
};

}  // namespace platform
