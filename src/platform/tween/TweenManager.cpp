#include "platform/tween/TweenManager.h"

namespace platform {

struct TweenState {};

TweenManager::TweenManager(World& world) : world_(world) {}
TweenManager::~TweenManager() = default;
void TweenManager::Update(float) {}
size_t TweenManager::ActiveCount() const { return active_.size(); }

}  // namespace platform
