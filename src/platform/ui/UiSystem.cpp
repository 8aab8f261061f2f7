#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <filesystem>

// A private copy of stb_image for this file (static functions), so it never clashes with the
// renderer's own.
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {

std::string SpritePath(const std::string& assetsDir, const std::string& name) {
    std::filesystem::path p = std::filesystem::path(assetsDir) / "sprites" / name;
    if (p.extension() != ".png") p += ".png";
    return p.string();
}

}  // namespace

UiSystem::UiSystem(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f)) return;  // a minimised window keeps the last size
    screenSize_ = pixels;
}

std::optional<glm::vec2> UiSystem::SpriteSize(const std::string& name) {
    if (name.empty()) return std::nullopt;
    auto it = sizes_.find(name);
    if (it != sizes_.end()) return it->second;
    int w = 0, h = 0, channels = 0;
    std::optional<glm::vec2> size;
    if (!assetsDir_.empty() && stbi_info(SpritePath(assetsDir_, name).c_str(), &w, &h, &channels))
        size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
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
