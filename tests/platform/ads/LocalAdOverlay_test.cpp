/*
 * Drives the local ad overlay in a headless world and checks what a player would see and touch.
 * OverlayWorld wires an ad network, a pointer and a level into one world and records the ad
 * events; a test then shows an ad, steps frames, taps, and reads the overlay's objects and the
 * recorded events. The world advances only when frames are stepped, so the frames used by showing
 * and tapping count towards an ad's watch time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/ComponentRegistry.h"
#include "platform/scenes/PlatformComponents.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalAdOverlay.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;

namespace {

const std::string kOverlayInter = "inter", kOverlayRewarded = "rewarded", kOverlayBanner = "banner";

// A headless world whose ads come from a local network, with the overlay in the persistent
// scene and, in the level, a full-screen button with the scene's UiInput (what a tap through
// the ad would press).
class OverlayWorld {
    // Before the world, which uses them to its end.
    std::unique_ptr<platform::ProgressStore> store_;
    platform::RecordingAudio audio_;
    platform::RecordingHaptics haptics_;
    platform::RecordingLog log_;

public:
    // The world gets raw pointers to the services, so they exist before it and, being declared
    // above it, are destroyed after it. The event callbacks capture this, so the object has to
    // stay at one address.
    explicit OverlayWorld(platform::LocalAdNetworkSettings s) : net(s) {
        platform::RegisterPlatformComponents(platform::ComponentRegistry::Get());
        store_ = platform::MakeMemoryStore();
        platform::WorldServices services;
        services.store = store_.get();
        services.input = &input;
        services.audio = &audio_;
        services.haptics = &haptics_;
        services.log = &log_;
        services.ads = &net;
        world = std::make_unique<platform::World>(services);
        overlay = &platform::CreateLocalAdOverlay(world->persistentScene(), net);
        world->RequestScene(2, "level", [this](platform::Scene& scene) { BuildLevel(scene); });
        using K = AdEventKind;
        // Twelve subscriptions, four kinds for each of three formats. Only the kind is kept, so a
        // count cannot tell which format raised it.
        for (AdEventKind k : {K::Displayed, K::Clicked, K::Hidden, K::RewardEarned})
            for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
                net.Subscribe(f, k, [this](const AdEvent& e) { events.push_back(e.kind); });
        net.InitializeSdk();
        // At 60 frames a second this is about 0.67 s, well past the 0.1 s initialisation delay
        // that Fast sets.
        Step(40);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Frame(platform::GameTime::kFixedFrameTime);
    }
    // Counts 60 frames to the second and rounds to the nearest frame: 1.5 s gives 90.5, cut to 90.
    void StepSeconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
    // Presses and releases the pointer at (x, y) on the 1080 x 1920 screen.
    void Tap(glm::vec2 at) {
        // Press and release each get a frame of their own, so the world sees both states; a tap
        // therefore also moves time on by two frames.
        input.Hold(at);
        Step();
        input.Release();
        Step();
    }
    void ShowLoaded(AdFormat format) {
        // Only Rewarded is told apart; another format, Banner included, would take the
        // interstitial path.
        if (format == AdFormat::Rewarded) net.LoadRewardedAd(kOverlayRewarded);
        else net.LoadInterstitial(kOverlayInter);
        // The load has to finish before the show; Fast sets no latency, so two frames are enough.
        Step(2);
        if (format == AdFormat::Rewarded) net.ShowRewardedAd(kOverlayRewarded);
        else net.ShowInterstitial(kOverlayInter);
        Step();
    }
    bool panelShown() const { return overlay->panel->activeSelf(); }
    bool closeShown() const { return overlay->closeButton->activeInHierarchy(); }
    // events is not cleared, so counts run from the start of the test.
    int count(AdEventKind k) const { return static_cast<int>(std::count(events.begin(), events.end(), k)); }

    platform::LocalAdNetwork net;
    platform::ManualInput input;
    std::unique_ptr<platform::World> world;
    platform::LocalAdOverlay* overlay = nullptr;
    platform::Button* levelButton = nullptr;
    std::vector<AdEventKind> events;

    void BuildLevel(platform::Scene& scene) {
        platform::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.UseTransform<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        canvas.AddComponent<platform::UiInput>();
        platform::GameObject& button = scene.CreateObject("Button", &canvas);
        auto& rt = button.UseTransform<platform::RectTransform>();
        // Anchors in opposite corners with no extra size stretch the button over the whole canvas,
        // so a tap that gets past the ad presses it wherever it lands.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        button.AddComponent<platform::Image>();
        levelButton = &button.AddComponent<platform::Button>();
    }

};

platform::LocalAdNetworkSettings Fast(double watch) {
    platform::LocalAdNetworkSettings s;
    s.latency = 0.0;
    s.initLatency = 0.1;
    s.watch = watch;
    return s;
}

// Taken from the overlay's own constants; the last test checks that the button is laid out there.
const glm::vec2 kClose{platform::kAdCloseButtonX, platform::kAdCloseButtonY};

TEST(LocalAdOverlayTest, RewardedAdCountsDownThenOffersTheRewardAndTheCloseButton) {
    OverlayWorld w(Fast(3.0));
    EXPECT_FALSE(w.panelShown());
    w.ShowLoaded(AdFormat::Rewarded);
    ASSERT_TRUE(w.panelShown());
    EXPECT_EQ(w.overlay->title->text, "Rewarded ad");
    EXPECT_EQ(w.overlay->countdown->text, "Reward in 3");
    EXPECT_FALSE(w.closeShown());

    w.Tap(kClose);  // no close button yet: a tap on the ad is a click, and does not reach the level
    EXPECT_EQ(w.count(AdEventKind::Clicked), 1);
    EXPECT_EQ(w.levelButton->pressCount(), 0);
    EXPECT_TRUE(w.panelShown());

    // One frame after showing, two for the tap and 90 here make about 1.55 s; the 1.45 s left
    // reads as 2, so the countdown rounds up.
    w.StepSeconds(1.5);
    EXPECT_EQ(w.overlay->countdown->text, "Reward in 2");
    // This makes 183 frames in all, just past the 180 of the 3 s watch time.
    w.StepSeconds(1.5);
    EXPECT_EQ(w.overlay->countdown->text, "Reward earned");
    EXPECT_TRUE(w.closeShown());
    // The reward is paid when the watch time ends, with the ad still open; closing it adds Hidden
    // and no second reward.
    EXPECT_EQ(w.count(AdEventKind::RewardEarned), 1);
    EXPECT_EQ(w.count(AdEventKind::Hidden), 0);

    w.Tap(kClose);
    EXPECT_FALSE(w.panelShown());
    EXPECT_EQ(w.count(AdEventKind::Hidden), 1);
    EXPECT_EQ(w.count(AdEventKind::RewardEarned), 1);
    EXPECT_EQ(w.levelButton->pressCount(), 0);  // the closing tap stays on the ad

    w.Tap(kClose);  // the ad is gone: the level takes taps again
    EXPECT_EQ(w.levelButton->pressCount(), 1);
}

TEST(LocalAdOverlayTest, InterstitialOffersOnlyTheCloseButtonAfterItsWatchTime) {
    OverlayWorld w(Fast(1.0));
    w.ShowLoaded(AdFormat::Interstitial);
    ASSERT_TRUE(w.panelShown());
    EXPECT_EQ(w.overlay->title->text, "Interstitial ad");
    EXPECT_EQ(w.overlay->countdown->text, "Close in 1");
    w.StepSeconds(1.0);
    EXPECT_TRUE(w.closeShown());
    EXPECT_EQ(w.overlay->countdown->text, "");
    w.Tap(kClose);
    EXPECT_FALSE(w.panelShown());
    EXPECT_EQ(w.count(AdEventKind::Hidden), 1);
    EXPECT_EQ(w.count(AdEventKind::RewardEarned), 0);
}

TEST(LocalAdOverlayTest, BannerShowsAlongTheBottomInItsColourAndTakesTaps) {
    OverlayWorld w(Fast(1.0));
    w.net.CreateBanner(kOverlayBanner, platform::BannerPosition::BottomCenter);
    w.net.SetBannerBackgroundColor(kOverlayBanner, {0, 0, 0, 1});
    w.Step(2);
    EXPECT_FALSE(w.overlay->banner->activeSelf());  // loaded, not shown
    w.net.ShowBanner(kOverlayBanner);
    w.Step();
    ASSERT_TRUE(w.overlay->banner->activeSelf());
    const platform::Rect r = platform::RectOf(*w.overlay->banner)->screenRect();
    EXPECT_FLOAT_EQ(r.min().y, 0.0f);
    EXPECT_FLOAT_EQ(r.size.x, 1080.0f);
    EXPECT_FLOAT_EQ(r.size.y, 150.0f);
    EXPECT_EQ(w.overlay->bannerImage->color, glm::vec4(0, 0, 0, 1));
    // The middle of the banner just measured: half of 1080 and half of 150.
    w.Tap({540, 75});
    EXPECT_EQ(w.count(AdEventKind::Clicked), 1);
    w.net.HideBanner(kOverlayBanner);
    w.Step();
    EXPECT_FALSE(w.overlay->banner->activeSelf());
}

TEST(LocalAdOverlayTest, CloseButtonSitsWhereTheScriptsTapIt) {
    // With no watch time the close button is there on the first frame after showing.
    OverlayWorld w(Fast(0.0));
    w.ShowLoaded(AdFormat::Interstitial);
    ASSERT_TRUE(w.closeShown());
    const platform::Rect r = platform::RectOf(*w.overlay->closeButton)->screenRect();
    EXPECT_FLOAT_EQ(r.center().x, platform::kAdCloseButtonX);
    EXPECT_FLOAT_EQ(r.center().y, platform::kAdCloseButtonY);
}

}  // namespace
