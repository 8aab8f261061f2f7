#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace platform {

UiSystem::UiSystem(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)), sprites_(assetsDir_.empty() ? "" : assetsDir_ + "/sprites") {}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f)) return;  // a minimised window keeps the last size
    screenSize_ = pixels;
}

std::optional<glm::vec2> UiSystem::SpriteSize(const std::string& name) {
    if (name.empty()) return std::nullopt;
    auto it = sizes_.find(name);
    if (it != sizes_.end()) return it->second;
    std::optional<glm::vec2> size;
    std::string error;
    if (!assetsDir_.empty())
        if (std::optional<glm::ivec2> pixels = sprites_.Size(name, error)) size = glm::vec2(*pixels);
    sizes_.emplace(name, size);
    return size;
}

void UiSystem::RegisterSpriteSize(const std::string& name, glm::vec2 pixels) { sizes_[name] = pixels; }

void UiSystem::AddCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

}  // namespace platform
