#pragma once
// UiBatcher: gathers the UI drawing of the frame from the root canvases, in their drawing
// order (see UiRaycast.h): images (plain colour or sprite, tinted), the filled part of fill
// bars, buttons darkened while the pointer holds them down, and text labels laid out in their
// rectangles. The joystick's ring and knob are images the joystick shows and moves.
// Quads with the same texture share one batch (one draw call): an element's quads of a texture
// join the latest earlier batch of it when they overlap nothing drawn since (what covers no common
// pixel blends the same in either order), so the picture is the one drawn in order. What
// lies wholly off the screen is left out.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace platform {

class Font;
class GameObject;
struct InputState;
struct Rect;
class RectTransform;
class SceneHost;
class Text;

class UiBatcher {
public:
    // `font` may be null (text is then not drawn).
    explicit UiBatcher(const Font* font) : font_(font) {}

    // Fills frame.ui.
    void Build(const SceneHost& world, RenderFrame& frame);

private:
    // A screen rectangle a run of quads covers (empty: min above max).
    struct Box {
        glm::vec2 min{1e30f};
        glm::vec2 max{-1e30f};
        void Add(const Box& other);
        bool Overlaps(const Box& other) const;
    };
    // A text's quads as laid out for the inputs they came from; kept while the text is drawn.
    struct LaidOutText {
        std::string text;
        float size = 0.0f;
        glm::vec2 rectMin{0.0f}, rectMax{0.0f};
        int alignment = 0;
        glm::vec4 color{0.0f}, outline{0.0f};
        std::vector<UiQuad> quads;
        std::uint64_t drawnIn = 0;  // the last Build it was drawn in
    };

    void AddObject(const InputState& input, const GameObject& object);
    void AddText(const Text& text, const RectTransform& rt, const Rect& rect);
    static void AddSliced(const UiQuad& whole, float border, std::vector<UiQuad>& quads);
    std::vector<UiQuad>& QuadsFor(const std::string& texture);
    void Merge(glm::vec2 screenSize, RenderFrame& frame);
    static Box BoxOf(const UiQuad& quad);

    const Font* font_;
    // Quads of one element and texture, in drawing order; the texture's name lives in the
    // element's image (or is the font's) while the frame is built.
    struct Run {
        const std::string* texture = nullptr;
        std::vector<UiQuad> quads;
    };
    std::vector<Run> runs_;      // this frame's runs
    size_t used_ = 0;            // runs filled this frame
    const GameObject* adding_ = nullptr;     // the element whose quads are being added
    const GameObject* runObject_ = nullptr;  // the element the last run is of
    std::vector<Box> boxes_;     // what each batch of frame.ui covers, while merging
    std::unordered_map<const Text*, LaidOutText> texts_;
    std::uint64_t builds_ = 0;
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
