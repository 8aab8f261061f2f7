#pragma once
// Tweens of UI values, made through the world's TweenManager. The tween's target is the
// rect transform or image, so destroying it drops the tween silently.

#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace platform {

class Image;
class RectTransform;

// Anchored position, both axes or one (the other axis is left free to change meanwhile).
Tween AnchorPos(RectTransform& target, glm::vec2 to, float duration);
Tween AnchorPosX(RectTransform& target, float to, float duration);
Tween AnchorPosY(RectTransform& target, float to, float duration);
// The image's colour, alpha included.
Tween ImageColor(Image& target, glm::vec4 to, float duration);

}  // namespace platform
