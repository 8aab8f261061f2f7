#include "platform/render/UiBatcher.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneHost.h"
#include "platform/core/ServiceTable.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRaycast.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

// The fill bar whose filled part is `image` (or whose own rectangle holds it), or null.
const FillBar* FillingBar(const GameObject& object, const Image& image) {
    if (const FillBar* own = object.GetComponent<FillBar>(); own && !own->fillImage) return own;
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        const FillBar* found = nullptr;
        t->gameObject().ForEachComponent<FillBar>([&](const FillBar& bar) {
            if (!found && bar.fillImage.Get() == &image) found = &bar;
        });
        if (found) return found;
    }
    if (const FillBar* own = object.GetComponent<FillBar>(); own && own->fillImage.Get() == &image) return own;
    return nullptr;
}

// The turn of an element about the screen's normal, in radians (0 for an upright one). Most
// elements and their parents are not turned at all: that is seen without multiplying the turns.
float ScreenAngle(const RectTransform& rt) {
    bool turned = false;
    for (const Transform* t = &rt; t && !turned; t = t->parent())
        turned = t->localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!turned) return 0.0f;
    const glm::quat r = rt.rotation();
    if (std::abs(r.x) > 1e-6f || std::abs(r.y) > 1e-6f) return 0.0f;  // UI elements turn about z only
    return 2.0f * std::atan2(r.z, r.w);
}

bool HeldDown(const InputState& in, const GameObject& object, const Rect& rect) {
    const Button* button = object.GetComponent<Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
    return in.pointerHeld && rect.Contains(in.pointerPosition);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back().push_back(c);
    }
    return lines;
}

}  // namespace

std::vector<TextLine> LayoutText(const Font& font, const Text& text, glm::vec2 rectMin, glm::vec2 rectMax,
                                 float size) {
    const std::vector<std::string> lines = SplitLines(text.text);
    const float lineHeight = font.LineHeight(size);
    const float blockHeight = lineHeight * float(lines.size());
    const int a = static_cast<int>(text.alignment);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = rectMax.y;
    if (row == 1) top = (rectMin.y + rectMax.y + blockHeight) * 0.5f;
    if (row == 2) top = rectMin.y + blockHeight;
    const float firstBaseline = top - font.Ascent(size);
    std::vector<TextLine> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = font.LineWidth(lines[i], size);
        float x = rectMin.x;
        if (column == 1) x = (rectMin.x + rectMax.x - width) * 0.5f;
        if (column == 2) x = rectMax.x - width;
        out.push_back({lines[i], {x, firstBaseline - lineHeight * float(i)}});
    }
    return out;
}

void UiBatcher::Build(const SceneHost& world, RenderFrame& frame) {
    ++builds_;
    used_ = 0;
    runObject_ = adding_ = nullptr;
    const InputState& input = world.services().Get<const InputState>();
    const UiSystem& ui = world.services().Get<UiSystem>();
    ForEachInDrawOrder(ui, [&](GameObject& o) { AddObject(input, o); });
    Merge(ui.screenSize(), frame);
    for (auto it = texts_.begin(); it != texts_.end();)  // texts gone or hidden are laid out again
        it = it->second.drawnIn == builds_ ? std::next(it) : texts_.erase(it);
}

// One run an element and texture: each element's quads find their batch on their own.
std::vector<UiQuad>& UiBatcher::QuadsFor(const std::string& texture) {
    if (used_ > 0 && runObject_ == adding_ && *runs_[used_ - 1].texture == texture) return runs_[used_ - 1].quads;
    runObject_ = adding_;
    if (used_ == runs_.size()) runs_.emplace_back();
    Run& run = runs_[used_++];
    run.texture = &texture;
    run.quads.clear();
    return run.quads;
}

// Each run goes into the latest batch of its texture unless something drawn after that batch
// covers part of the run's box; then it starts a batch at the end. Any two quads that share a
// pixel are drawn in the order the UI gives them. A run wholly off the screen is left out.
void UiBatcher::Merge(glm::vec2 screenSize, RenderFrame& frame) {
    const Box screen{glm::vec2(0.0f), screenSize};
    size_t batches = 0;
    boxes_.clear();
    for (size_t r = 0; r < used_; ++r) {
        const Run& run = runs_[r];
        if (run.quads.empty()) continue;
        Box box;
        for (const UiQuad& q : run.quads) box.Add(BoxOf(q));
        if (!box.Overlaps(screen)) continue;  // wholly off the screen (a panel slid out): draws nothing
        size_t target = batches;
        for (size_t b = batches; b-- > 0;) {
            if (frame.ui[b].texture == *run.texture) {
                target = b;
                break;
            }
            if (boxes_[b].Overlaps(box)) break;
        }
        if (target == batches) {
            if (batches == frame.ui.size()) frame.ui.emplace_back();
            frame.ui[batches].texture = *run.texture;
            frame.ui[batches].quads.clear();
            boxes_.emplace_back();
            ++batches;
        }
        std::vector<UiQuad>& quads = frame.ui[target].quads;
        quads.insert(quads.end(), run.quads.begin(), run.quads.end());
        boxes_[target].Add(box);
    }
    frame.ui.resize(batches);
}

void UiBatcher::Box::Add(const Box& other) {
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
}

// A pixel's width of margin: boxes that only touch never share a pixel, but rounding on the
// way to the screen should not decide that.
bool UiBatcher::Box::Overlaps(const Box& other) const {
    constexpr float kMargin = 1.0f;
    return min.x < other.max.x + kMargin && other.min.x < max.x + kMargin && min.y < other.max.y + kMargin &&
           other.min.y < max.y + kMargin;
}

// The bounds of the quad as drawn: a turned quad's turned corners.
UiBatcher::Box UiBatcher::BoxOf(const UiQuad& q) {
    if (q.angle == 0.0f) return {glm::min(q.min, q.max), glm::max(q.min, q.max)};
    const glm::vec2 centre = (q.min + q.max) * 0.5f, half = glm::abs(q.max - q.min) * 0.5f;
    const float cs = std::abs(std::cos(q.angle)), sn = std::abs(std::sin(q.angle));
    const glm::vec2 extent{cs * half.x + sn * half.y, sn * half.x + cs * half.y};
    return {centre - extent, centre + extent};
}

void UiBatcher::AddObject(const InputState& input, const GameObject& object) {
    adding_ = &object;
    const RectTransform* rt = RectOf(object);
    if (!rt) return;
    const Rect rect = rt->screenRect();
    // A turned element is drawn as its own rectangle turned, not as its bounds.
    const float angle = ScreenAngle(*rt);
    Rect own = rect;
    if (angle != 0.0f) {
        const glm::vec2 size = rt->rect().size * glm::abs(glm::vec2(rt->lossyScale()));
        own = {glm::vec2(rt->TransformPoint(glm::vec3(rt->rect().center(), 0.0f))) - size * 0.5f, size};
    }
    object.ForEachComponent<Image>([&](const Image& img) {
        const Image* image = &img;
        if (!image->enabled() || image->color.w <= 0.0f) return;
        UiQuad q;
        q.min = own.min();
        q.max = own.max();
        q.angle = angle;
        q.uvMin = {0.0f, 1.0f};  // sprites are stored top row first
        q.uvMax = {1.0f, 0.0f};
        q.color = image->color;
        const FillBar* bar = FillingBar(object, *image);
        if (bar) {
            q.max.x = q.min.x + own.size.x * bar->fill();
            q.uvMax.x = bar->fill();
            if (bar->fill() <= 0.0f) return;
        }
        if (HeldDown(input, object, rect)) q.color = glm::vec4(glm::vec3(q.color) * kPressedShade, q.color.w);
        const float canvasToScreen = rt->rect().size.y != 0.0f ? own.size.y / rt->rect().size.y : 1.0f;
        const float border = image->border * std::abs(canvasToScreen);
        if (border > 0.0f && angle == 0.0f && !bar && !image->sprite.empty())
            AddSliced(q, border, QuadsFor(image->sprite));
        else
            QuadsFor(image->sprite).push_back(q);
    });
    object.ForEachComponent<Text>([&](const Text& text) {
        if (text.enabled() && font_ && !text.text.empty()) AddText(text, *rt, rect);
    });
}

// Nine quads: the corners `border` pixels square (at most half the rectangle) on the sprite's
// outer quarters, the edges stretched one way, the middle both.
void UiBatcher::AddSliced(const UiQuad& whole, float border, std::vector<UiQuad>& quads) {
    constexpr float kCornerUv = 0.25f;
    const glm::vec2 size = whole.max - whole.min;
    const float b = std::min({border, size.x / 2, size.y / 2});
    const float xs[] = {whole.min.x, whole.min.x + b, whole.max.x - b, whole.max.x};
    const float ys[] = {whole.min.y, whole.min.y + b, whole.max.y - b, whole.max.y};
    // uvMin is the lower left of the screen rectangle (sprites are stored top row first).
    const float us[] = {whole.uvMin.x, whole.uvMin.x + kCornerUv, whole.uvMax.x - kCornerUv, whole.uvMax.x};
    const float vs[] = {whole.uvMin.y, whole.uvMin.y - kCornerUv, whole.uvMax.y + kCornerUv, whole.uvMax.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            UiQuad q = whole;
            q.min = {xs[i], ys[j]};
            q.max = {xs[i + 1], ys[j + 1]};
            q.uvMin = {us[i], vs[j]};
            q.uvMax = {us[i + 1], vs[j + 1]};
            quads.push_back(q);
        }
}

// A text is laid out again only when what its quads come from changed: its string, size,
// rectangle, alignment or colours.
void UiBatcher::AddText(const Text& text, const RectTransform& rt, const Rect& rect) {
    const float size = float(text.fontSize) * std::abs(rt.lossyScale().y);
    LaidOutText& laid = texts_[&text];
    const bool same = laid.drawnIn != 0 && laid.text == text.text && laid.size == size && laid.rectMin == rect.min() &&
                      laid.rectMax == rect.max() && laid.alignment == int(text.alignment) && laid.color == text.color &&
                      laid.outline == text.outlineColor;
    if (!same) {
        laid.text = text.text;
        laid.size = size;
        laid.rectMin = rect.min();
        laid.rectMax = rect.max();
        laid.alignment = int(text.alignment);
        laid.color = text.color;
        laid.outline = text.outlineColor;
        laid.quads.clear();
        const std::vector<TextLine> lines = LayoutText(*font_, text, rect.min(), rect.max(), size);
        if (text.outlineColor.w > 0.0f) {
            // Eight copies around the glyphs, a fourteenth of the size out, and one lower as a shadow.
            const float w = std::max(1.5f, size / 14.0f);
            const glm::vec2 offsets[] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, -w}, {-w, w}, {w, w}, {0, -2 * w}};
            for (const glm::vec2 d : offsets)
                for (const TextLine& line : lines)
                    font_->AppendLine(line.text, size, line.origin + d, text.outlineColor, laid.quads);
        }
        for (const TextLine& line : lines) font_->AppendLine(line.text, size, line.origin, text.color, laid.quads);
    }
    laid.drawnIn = builds_;
    static const std::string fontTexture = kFontTexture;
    std::vector<UiQuad>& quads = QuadsFor(fontTexture);
    quads.insert(quads.end(), laid.quads.begin(), laid.quads.end());
}

}  // namespace platform
