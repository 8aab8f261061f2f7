#pragma once
// Image: a rectangle of the UI filled with a sprite (or a plain colour when it has none),
// tinted by `color`. A disabled image is not drawn and takes no taps. With a `border` above 0
// the sprite is sliced: the outer quarter of the sprite on each side keeps `border` canvas
// pixels (its rounded corners stay round at any size) and only the middle stretches; a turned
// image or a filling bar's image is stretched whole.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;

class Image : public Component {
public:
    std::string sprite;             // a sprite of assets/sprites (a PNG without ".png", or a cell); empty: plain colour
    glm::vec4 color{1.0f};          // multiplies the sprite
    bool raycastTarget = true;      // takes taps (and so hides what lies under it from them)
    float border = 0.0f;            // canvas pixels the sprite's corners keep; 0: stretched whole

    void SetSprite(std::string name) { sprite = std::move(name); }
    void SetColor(glm::vec4 c) { color = c; }
    // Resizes the rectangle to the sprite's size in pixels (anchors collapse to anchorMin). A
    // sprite without a known size leaves the size as it is, with one warning.
    void SetNativeSize();

private:
    std::string warnedSprite_;
};

void RegisterImage(ComponentRegistry& r);

}  // namespace platform
