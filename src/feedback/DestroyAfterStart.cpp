/*
 * Schedules its object's removal once, from Start, with a negative destroyTime raised to 0, so -2
 * acts just as 0 does.
 */
#include "feedback/DestroyAfterStart.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace game {

void DestroyAfterStart::Start() { scene().Destroy(gameObject(), std::max(destroyTime, 0.0f)); }

void RegisterDestroyAfterStart(platform::ComponentRegistry& r) {
    r.Register<DestroyAfterStart>("DestroyAfterStart").Field("destroyTime", &DestroyAfterStart::destroyTime);
}

}  // namespace game
