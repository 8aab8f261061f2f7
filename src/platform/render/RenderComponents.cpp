/*
 * Passes one registry to each component's own register function, such as RegisterParticleEffect,
 * which names the type and binds its fields and methods beside its code.
 */
#include "platform/render/RenderComponents.h"

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowTarget.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace platform {

void RegisterRenderComponents(ComponentRegistry& r) {
    RegisterMeshRenderer(r);
    RegisterCamera(r);
    RegisterParticleEffect(r);
    RegisterAnimator(r);
    RegisterLight(r);
    RegisterFollowTarget(r);
}

}  // namespace platform
