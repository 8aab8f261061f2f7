/*
 * Builds the rating dialog entirely in code and handles its two buttons. SpawnRateUsView makes a
 * root with a modal canvas, input and the RateUsView component, then hangs a dimmer and a card
 * below it using the small helpers. The buttons reach the view through a handle, and both end in
 * Close, which destroys the root.
 */
#include "publisher/RateUsView.h"

#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace game {
namespace {

constexpr int kAboveGameUi = 100;

// Both anchors sit at the parent's centre, so they span no area and `size` is the full size, with
// `position` an offset from that centre. A caller that wants stretching must replace the anchors
// afterwards.
platform::RectTransform& Rect(platform::Scene& s, const std::string& name, platform::GameObject& parent,
                              glm::vec2 position, glm::vec2 size) {
    platform::GameObject& o = s.CreateObject(name, &parent);
    auto& rt = o.UseTransform<platform::RectTransform>();
    rt.SetAnchorMin({0.5f, 0.5f});
    rt.SetAnchorMax({0.5f, 0.5f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

void Fill(platform::RectTransform& rt, glm::vec4 color) { rt.gameObject().AddComponent<platform::Image>().color = color; }

void Label(platform::RectTransform& rt, std::string text, int size, glm::vec4 color = {0.12f, 0.12f, 0.15f, 1}) {
    auto& t = rt.gameObject().AddComponent<platform::Text>();
    t.color = color;
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = platform::TextAlignment::MiddleCenter;
}

// The background image, the click handling and the label all go on one object, so the label is
// centred over the whole button.
void AddButton(platform::Scene& s, platform::GameObject& card, const std::string& name, const std::string& text,
               glm::vec2 position, glm::vec4 color, std::function<void()> onClick) {
    auto& rt = Rect(s, name, card, position, {340, 120});
    Fill(rt, color);
    rt.gameObject().AddComponent<platform::Button>().onClick.AddListener(std::move(onClick));
    Label(rt, text, 50, glm::vec4(1.0f));
}

}  // namespace

void RateUsView::Rate() {
    // The count goes up first, because Close asks the scene to destroy the object that holds it.
    ++rateRequests_;
    Close();
}

void RateUsView::Close() { scene().Destroy(gameObject()); }

RateUsView& SpawnRateUsView(platform::Scene& s) {
    platform::GameObject& root = s.CreateObject(kRateUsViewName);
    root.UseTransform<platform::RectTransform>();
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.layer = platform::UiLayer::Modal;  // a dialog: over the HUD, and it takes every tap
    canvas.expand = true;
    // Sorting order 100 is meant to keep the dialog above other canvases, so game UI should stay
    // below that number.
    canvas.sortingOrder = kAboveGameUi;
    root.AddComponent<platform::UiInput>();
    auto& view = root.AddComponent<RateUsView>();
    // The button callbacks capture this handle rather than a plain pointer, so a tap arriving
    // after the view is gone finds null and does nothing.
    platform::Ref<RateUsView> self(&view);

    // The zero size works together with the anchors set next: stretched from corner to corner, the
    // dimmer takes exactly the root's size and follows it when the screen changes.
    auto& dimmer = Rect(s, "Dimmer", root, {0, 0}, {0, 0});
    dimmer.SetAnchorMin({0, 0});
    dimmer.SetAnchorMax({1, 1});
    Fill(dimmer, {0, 0, 0, 0.6f});
    auto& card = Rect(s, "Card", root, {0, 0}, {860, 620});
    Fill(card, {0.97f, 0.95f, 0.9f, 1});
    Label(Rect(s, "Title", card.gameObject(), {0, 190}, {800, 110}), "ENJOYING THE GAME?", 64);
    Label(Rect(s, "Message", card.gameObject(), {0, 60}, {800, 100}), "Tell us with a rating!", 46);
    // The button centres are 380 apart and each button is 340 wide, which leaves a gap of 40
    // between them.
    AddButton(s, card.gameObject(), "Rate Button", "RATE US", {-190, -180}, {0.95f, 0.55f, 0.15f, 1},
              [self] { if (RateUsView* v = self.Get()) v->Rate(); });
    AddButton(s, card.gameObject(), "Later Button", "LATER", {190, -180}, {0.55f, 0.58f, 0.62f, 1},
              [self] { if (RateUsView* v = self.Get()) v->Close(); });
    return view;
}

void RegisterRateUsView(platform::ComponentRegistry& r) {
    r.Register<RateUsView>("RateUsView").Method("Rate", &RateUsView::Rate).Method("Close", &RateUsView::Close);
}

}  // namespace game
