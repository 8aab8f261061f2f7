#pragma once
// UiSystem (world.ui()): what the UI needs to know about the screen it is shown on, and the
// pixel sizes of the sprites images may show.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/sprites/SpriteFolder.h"

namespace platform {

class Canvas;

class UiSystem {
public:
    // Sprites are read from `assetsDir`/sprites (see SpriteFolder): a PNG or a cell of one.
    explicit UiSystem(std::string assetsDir);

    // The screen (window or phone) in pixels; 1080 x 1920 until the window says otherwise.
    // Canvases pick a change up in their next Update.
    glm::vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(glm::vec2 pixels);

    // The pixel size of a sprite: a registered size first, else its PNG header or its cell's
    // rectangle (read once, then cached). Empty when it has none.
    std::optional<glm::vec2> SpriteSize(const std::string& name);
    // Gives a sprite a size without a file (sprites made in code, tests).
    void RegisterSpriteSize(const std::string& name, glm::vec2 pixels);

    // The enabled canvases of every loaded scene, in the order they were enabled (scene order
    // within a load). Canvases join and leave themselves, so finding them never walks the scene.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

private:
    std::string assetsDir_;
    SpriteFolder sprites_;
    std::vector<Canvas*> canvases_;
    glm::vec2 screenSize_{1080.0f, 1920.0f};
    std::map<std::string, std::optional<glm::vec2>, std::less<>> sizes_;
};

}  // namespace platform
