/*
 * Advances two running offsets each frame and writes them to the texture offset of the material
 * that mat() fetches. The offsets live in the component, and the material only receives them.
 */
#include "feedback/SeaAnimation.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void SeaAnimation::Start() {
    renderer_ = GetComponent<platform::MeshRenderer>();
    mat();  // the renderer's own copy from now on
}

void SeaAnimation::SeaFunction() {
    if (speed == 0.0f) return;
    // Dividing makes a larger speed slower: at speed 2, a 0.02 s frame moves each offset by 0.01.
    const float step = world().time().deltaTime / speed;
    x += step;
    y -= step;
    if (platform::Material* m = mat()) m->textureOffset = glm::vec2(x, y);
}

platform::Material* SeaAnimation::mat() { return renderer_ ? &renderer_->material() : nullptr; }

void RegisterSeaAnimation(platform::ComponentRegistry& r) {
    r.Register<SeaAnimation>("SeaAnimation").Field("speed", &SeaAnimation::speed);
}

}  // namespace game
