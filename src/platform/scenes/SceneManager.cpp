#include "platform/scenes/SceneManager.h"

namespace platform {

SceneManager::~SceneManager() = default;

}  // namespace platform
