/*
 * Draws the local network's ads as UI objects and turns taps on them into calls on the network.
 * The objects are built once, hidden, and afterwards only switched on and off and recoloured or
 * relabelled. No ad state is kept here: LateUpdate reads the network afresh each time, while
 * Update sends it closes and clicks, whose effect shows once the network's own state has changed.
 * Both do nothing while no network is set.
 */
#include "platform/ads/LocalAdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRaycast.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

constexpr int kOverlaySortingOrder = 30000;  // above every canvas of the game
constexpr glm::vec4 kPanelColor{0.07f, 0.09f, 0.16f, 1.0f};
constexpr glm::vec4 kInterstitialColor{0.95f, 0.55f, 0.15f, 1.0f};
constexpr glm::vec4 kRewardedColor{0.25f, 0.7f, 0.35f, 1.0f};

RectTransform& AddRect(Scene& scene, const std::string& name, GameObject* parent, glm::vec2 anchorMin,
                       glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& rt = o.UseTransform<RectTransform>();
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

Image& AddImage(RectTransform& rt, glm::vec4 color, bool takesTaps = true) {
    auto& image = rt.gameObject().AddComponent<Image>();
    image.color = color;
    image.raycastTarget = takesTaps;
    return image;
}

Text& AddLabel(Scene& scene, GameObject& parent, const std::string& text, int size,
               TextAlignment align = TextAlignment::MiddleCenter) {
    RectTransform& rt = AddRect(scene, "Label", &parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& t = rt.gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    return t;
}

// Walks from the hit object up through its parents, so a hit on a child, such as the label inside
// the close button, counts for the whole element. A null hit or a null root gives false.
bool IsWithin(const GameObject* hit, const GameObject* root) {
    if (!root) return false;
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// LateUpdate calls this every time, so SetActive is reached only when the state really changes. A
// null object is skipped.
void ShowIf(GameObject* object, bool visible) {
    if (object && object->activeSelf() != visible) object->SetActive(visible);
}

}  // namespace

void LocalAdOverlay::Update() {
    const InputState& in = service<const InputState>();
    if (!network || !in.pointerPressed) return;
    GameObject* hit = RaycastTopmost(service<UiSystem>(), in.pointerPosition);
    if (!hit) return;
    // The close button is a child of the panel, so it has to be tested first; the other way round,
    // every tap on it would count as a click on the ad. A hit outside all three elements is
    // ignored.
    if (IsWithin(hit, closeButton.Get())) network->CloseAd();
    else if (IsWithin(hit, panel.Get())) network->ClickAd();
    else if (IsWithin(hit, banner.Get())) network->ClickBanner();
}

void LocalAdOverlay::LateUpdate() {
    if (!network) return;
    const LocalAdNetwork::FullScreenAd* ad = network->fullScreenAd();
    // An ad exists from the show request on, but the panel waits for its Displayed event, so a
    // show that fails to display never flashes up.
    const bool onScreen = ad && ad->displayed;
    ShowIf(panel.Get(), onScreen);
    if (onScreen) {
        const bool rewarded = ad->format == AdFormat::Rewarded;
        const double left = network->watchEndsAt() - network->now();
        if (title) title->SetText(rewarded ? "Rewarded ad" : "Interstitial ad");
        if (creativeImage) creativeImage->SetColor(rewarded ? kRewardedColor : kInterstitialColor);
        // Rounded up so that the count never reads 0 while time is left: with the watch ending at
        // 12 and a game time of 10.8, 1.2 seconds remain and the text says 2. At zero or below
        // this number is not used.
        const std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
        if (countdown) {
            if (left > 0.0) countdown->SetText((rewarded ? "Reward in " : "Close in ") + seconds);
            else countdown->SetText(rewarded ? "Reward earned" : "");
        }
        // The button appears in the same pass in which the countdown ends, so a player closing a
        // rewarded ad with it has watched long enough for the reward. It is set on every pass
        // because the same button serves each ad and must be hidden again when the next one
        // starts.
        ShowIf(closeButton.Get(), left <= 0.0);
    }
    const bool bannerShown = network->bannerShown();
    ShowIf(banner.Get(), bannerShown);
    if (bannerShown && bannerImage) bannerImage->SetColor(network->bannerColor());
}

namespace {

// The banner along the bottom edge (first: a full-screen ad covers it).
void BuildBanner(Scene& scene, GameObject& root, LocalAdOverlay& overlay) {
    // The anchors span the parent's width, so the zero width adds nothing to it and only the
    // height is fixed.
    RectTransform& banner = AddRect(scene, "Banner", &root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kAdBannerHeight});
    Image& image = AddImage(banner, glm::vec4(0, 0, 0, 1));
    AddLabel(scene, banner.gameObject(), "AD  " + overlay.network->settings().networkName + " banner", 48);
    overlay.banner = Ref<GameObject>(&banner.gameObject());
    overlay.bannerImage = Ref<Image>(&image);
    banner.gameObject().SetActive(false);
}

// The full-screen ad: title, the ad itself, countdown and close button.
void BuildPanel(Scene& scene, GameObject& root, LocalAdOverlay& overlay) {
    RectTransform& panel = AddRect(scene, "Ad", &root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddImage(panel, kPanelColor);
    GameObject& p = panel.gameObject();
    RectTransform& title = AddRect(scene, "Title", &p, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {700, 120});
    overlay.title = Ref<Text>(&AddLabel(scene, title.gameObject(), "", 64, TextAlignment::MiddleLeft));
    const glm::vec2 middle{0.5f, 0.5f};
    RectTransform& creative = AddRect(scene, "Creative", &p, middle, middle, middle, {0, 60}, {860, 1100});
    overlay.creativeImage = Ref<Image>(&AddImage(creative, kInterstitialColor));
    AddLabel(scene, creative.gameObject(), overlay.network->settings().networkName + "\n\nYour game here", 72);
    RectTransform& count = AddRect(scene, "Countdown", &p, {0, 0}, {1, 0}, {0.5f, 0}, {0, 140}, {0, 120});
    overlay.countdown = Ref<Text>(&AddLabel(scene, count.gameObject(), "", 60));
    RectTransform& close = AddRect(scene, "Close", &p, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {260, 120});
    AddImage(close, glm::vec4(0.9f, 0.9f, 0.92f, 1.0f));
    AddLabel(scene, close.gameObject(), "Close", 56).color = glm::vec4(0.1f, 0.1f, 0.12f, 1.0f);
    overlay.closeButton = Ref<GameObject>(&close.gameObject());
    overlay.panel = Ref<GameObject>(&p);
    // Hidden only after the whole tree is built; LateUpdate switches it on when an ad is
    // displayed.
    p.SetActive(false);
}

}  // namespace

LocalAdOverlay& CreateLocalAdOverlay(Scene& scene, LocalAdNetwork& network) {
    GameObject& root = scene.CreateObject("LocalAdOverlay");
    root.UseTransform<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.layer = UiLayer::Ad;
    canvas.expand = true;  // the banner keeps its height on a tablet
    canvas.sortingOrder = kOverlaySortingOrder;
    auto& overlay = root.AddComponent<LocalAdOverlay>();
    // Must be set before the two builders run, since they read the network name for their labels
    // through it. Only the address is kept, so the network has to outlive the overlay's updates.
    overlay.network = &network;
    BuildBanner(scene, root, overlay);
    BuildPanel(scene, root, overlay);
    return overlay;
}

}  // namespace platform
