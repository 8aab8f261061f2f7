#pragma once
// Tweens of render values, made through the world's TweenManager. The renderer is the target:
// destroying it drops the tween silently.

#include <cstddef>

#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace platform {

class MeshRenderer;

// The colour of the renderer's own copy of material `index` (made at once if needed).
Tween MaterialColor(MeshRenderer& target, glm::vec4 to, float duration, size_t index = 0);

}  // namespace platform
