#pragma once
// UiBatcher: gathers the UI drawing of the frame from the root canvases, in their drawing
// order (see UiRaycast.h): images (plain colour or sprite, tinted), the filled part of fill
// bars, buttons darkened while the pointer holds them down, and text labels laid out in their
// rectangles. The joystick's ring and knob are images the joystick shows and moves.
// Consecutive quads with the same texture share one batch (one draw call).

#include <vector>

#include "platform/render/RenderFrame.h"

namespace platform {

class Font;
class GameObject;
struct InputState;
class SceneHost;
class Text;

class UiBatcher {
public:
    // `font` may be null (text is then not drawn).
    explicit UiBatcher(const Font* font) : font_(font) {}

    // Fills frame.ui.
    void Build(const SceneHost& world, RenderFrame& frame);

private:
    void AddObject(const InputState& input, const GameObject& object, RenderFrame& frame);
    void AddText(const Text& text, const GameObject& object, RenderFrame& frame);
    static void AddSliced(const UiQuad& whole, float border, std::vector<UiQuad>& quads);
    std::vector<UiQuad>& QuadsFor(RenderFrame& frame, const std::string& texture);

    const Font* font_;
    size_t used_ = 0;  // batches of frame.ui filled this frame
};

// The colour a pressed button's image is multiplied by.
inline constexpr float kPressedShade = 0.7f;

// The lines of a text and where each baseline starts inside `rect` (screen pixels).
struct TextLine {
    std::string text;
    glm::vec2 origin{0.0f};
};
std::vector<TextLine> LayoutText(const Font& font, const Text& text, glm::vec2 rectMin, glm::vec2 rectMax, float size);

}  // namespace platform
