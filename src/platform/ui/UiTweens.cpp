#include "platform/ui/UiTweens.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

TweenManager& TweensOf(const RectTransform& t) { return t.gameObject().scene().host().services().Get<TweenManager>(); }

}  // namespace

Tween AnchorPos(RectTransform& target, glm::vec2 to, float duration) {
    Ref<RectTransform> rt(&target);
    return TweensOf(target).To(
        target, std::function<glm::vec2()>([rt] { return rt ? rt->anchoredPosition() : glm::vec2(0.0f); }),
        std::function<void(glm::vec2)>([rt](glm::vec2 v) {
            if (rt) rt->SetAnchoredPosition(v);
        }),
        to, duration);
}

Tween AnchorPosX(RectTransform& target, float to, float duration) {
    Ref<RectTransform> rt(&target);
    return TweensOf(target).To(
        target, std::function<float()>([rt] { return rt ? rt->anchoredPosition().x : 0.0f; }),
        std::function<void(float)>([rt](float x) {
            if (rt) rt->SetAnchoredPositionX(x);
        }),
        to, duration);
}

Tween AnchorPosY(RectTransform& target, float to, float duration) {
    Ref<RectTransform> rt(&target);
    return TweensOf(target).To(
        target, std::function<float()>([rt] { return rt ? rt->anchoredPosition().y : 0.0f; }),
        std::function<void(float)>([rt](float y) {
            if (rt) rt->SetAnchoredPositionY(y);
        }),
        to, duration);
}

Tween ImageColor(Image& target, glm::vec4 to, float duration) {
    Ref<Image> image(&target);
    return target.service<TweenManager>().To(
        target, std::function<glm::vec4()>([image] { return image ? image->color : glm::vec4(1.0f); }),
        std::function<void(glm::vec4)>([image](glm::vec4 c) {
            if (image) image->color = c;
        }),
        to, duration);
}

}  // namespace platform
