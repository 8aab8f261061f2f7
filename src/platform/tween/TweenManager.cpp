#include "platform/tween/TweenManager.h"

namespace platform {

TweenManager::~TweenManager() = default;

void TweenManager::Update(float) {}

}  // namespace platform
