#pragma once
// Draws a world on the screen each frame: its 3D batches, then its UI, through the GL device.
// The desktop window and the browser page both draw this way.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/RenderBatcher.h"
#include "platform/render/UiBatcher.h"
#include "platform/window/GlRenderDevice.h"

namespace platform {
class Font;
class Log;
class World;
}  // namespace platform

namespace game {

class ScreenRenderer {
public:
    // Needs a current GL context (the window's); `font` outlives the renderer.
    ScreenRenderer(const std::string& spritesDir, const platform::Font* font, platform::Log& log);

    void Draw(platform::World& world, glm::ivec2 drawableSize);
    platform::GlRenderDevice& device() { return device_; }

private:
    platform::GlRenderDevice device_;
    platform::RenderBatcher batcher_;
    platform::UiBatcher uiBatcher_;
    platform::RenderFrame frame_;
};

}  // namespace game
