#include "platform/render/RenderTweens.h"

#include <functional>

#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"

namespace platform {

Tween MaterialColor(MeshRenderer& target, glm::vec4 to, float duration, size_t index) {
    target.material(index);  // the copy is made now, so the tween never touches a shared material
    Ref<MeshRenderer> renderer(&target);
    return target.service<TweenManager>().To(
        target,
        std::function<glm::vec4()>([renderer, index] {
            return renderer ? renderer->material(index).color : glm::vec4(1.0f);
        }),
        std::function<void(glm::vec4)>([renderer, index](glm::vec4 c) {
            if (renderer) renderer->material(index).color = c;
        }),
        to, duration);
}

}  // namespace platform
