/*
 * Gathers a world's 3D batches and then its UI batches into one reused frame, whose two screen
 * sizes are set before either build, and hands it to the device.
 */
#include "app/window/ScreenRenderer.h"

#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace game {

ScreenRenderer::ScreenRenderer(const std::string& spritesDir, const platform::Font* font, platform::Log& log)
    : device_(spritesDir, font, log), uiBatcher_(font) {}

void ScreenRenderer::Draw(platform::World& world, glm::ivec2 drawableSize) {
    frame_.screenSize = drawableSize;
    frame_.uiScreenSize = world.ui().screenSize();
    batcher_.Build(world, frame_);
    uiBatcher_.Build(world, frame_);
    device_.Draw(frame_);
}

}  // namespace game
