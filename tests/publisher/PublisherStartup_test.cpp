// The publisher start-up on the real boot scene: the held loader load, the intro, the SDK
// object's activation, the consent panel, and the hand-over to the loader.

#include <gtest/gtest.h>

#include <vector>

#include "RecordedProgression.h"
#include "GameTestWorld.h"
#include "platform/ads/ScriptedAdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "progress/StoreKeys.h"
#include "publisher/ApplovinManager.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/PublisherStartup.h"

using game::PublisherStartup;
using testing_support::RecordedProgression;
using testing_support::GameTestWorld;
namespace keys = game::keys;

namespace {

// Counts the frames in which the object it sits on runs (the SDK object stands-in).
struct FrameCounter : platform::Component {
    int frames = 0;
    void Update() override { ++frames; }
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override { UseConsentSwitch(true); }
    void TearDown() override { game::InstallBrindleSDKSettings(game::BrindleSDKSettings{}); }

    static void UseConsentSwitch(bool on) {
        game::BrindleSDKSettings settings;
        settings.GDPR = on;
        game::InstallBrindleSDKSettings(settings);
    }
    // The SDK object as the app makes it for a run from the boot scene: inactive.
    static FrameCounter& MakeSdkObject(GameTestWorld& w) {
        platform::GameObject& sdk = w.world().persistentScene().CreateObject("BrindleSDK");
        FrameCounter& counter = sdk.AddComponent<FrameCounter>();
        sdk.SetActive(false);
        return counter;
    }
    int active() { return tw.world().scenes().GetActiveSceneIndex(); }
    PublisherStartup& StartupOf() { return *tw.scene().FindObjectOfType<PublisherStartup>(); }
    platform::GameObject& ConsentPanel() { return *StartupOf().consentPanel; }
    // Steps until scene `index` is active; the number of frames it took (-1: not in 3000).
    int StepUntilActive(int index) {
        for (int frame = 0; frame < 3000; ++frame) {
            if (active() == index) return frame;
            tw.Step();
        }
        return -1;
    }
    // Presses and releases a button of the consent panel with the pointer.
    static void Tap(GameTestWorld& w, const char* button) {
        platform::GameObject* object = w.scene().Find(button);
        ASSERT_NE(object, nullptr);
        w.input().Hold(static_cast<platform::RectTransform&>(object->transform()).screenRect().center());
        w.Step();
        w.input().Release();
    }
    void TapAgree() { Tap(tw, "Agree Button"); }

    GameTestWorld tw;
};

TEST_F(Startup, TheIntroRunsFourSecondsWhileTheLoaderWaitsThenTheSdkObjectStarts) {
    FrameCounter& sdk = MakeSdkObject(tw);
    tw.store().Set(keys::kGDPR, 1);  // agreed before: no panel
    tw.world().scenes().LoadSceneNow(0);
    tw.Step();
    EXPECT_TRUE(StartupOf().intro->activeSelf());
    EXPECT_FALSE(ConsentPanel().activeSelf());

    tw.StepSeconds(3.9);  // the loader is read long before (30 frames) but held back
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(StartupOf().stage(), PublisherStartup::Stage::Intro);
    EXPECT_FALSE(sdk.gameObject().activeSelf());
    EXPECT_EQ(sdk.frames, 0);

    EXPECT_LE(StepUntilActive(1), 7);  // at 4 s
    EXPECT_TRUE(sdk.gameObject().activeSelf());
    tw.Step(3);
    EXPECT_EQ(sdk.frames, 3);  // it lives on across the scene change
}

TEST_F(Startup, ConsentShowsOnAFreshInstallNotOnceAgreedAndAgainAfterTheClearAll) {
    struct Case {
        const char* name;
        bool settingsSwitch;
        int savedGDPR;  // -1: nothing saved
        bool panel;
    };
    for (const Case& c : {Case{"fresh install", true, -1, true}, Case{"agreed", true, 1, false},
                          Case{"saved 0", true, 0, true}, Case{"switch off", false, -1, false}}) {
        SCOPED_TRACE(c.name);
        GameTestWorld w;
        UseConsentSwitch(c.settingsSwitch);
        if (c.savedGDPR >= 0) w.store().Set(keys::kGDPR, c.savedGDPR);
        w.world().scenes().LoadSceneNow(0);
        w.StepSeconds(4.1);
        auto* startup = w.scene().FindObjectOfType<PublisherStartup>();
        ASSERT_EQ(startup != nullptr, c.panel);  // without the panel the loader has taken over
        if (!c.panel) continue;
        EXPECT_TRUE(startup->consentPanel->activeSelf());
        w.StepSeconds(10.0);  // it waits for the player, however long
        EXPECT_EQ(w.world().scenes().GetActiveSceneIndex(), 0);
    }
    UseConsentSwitch(true);

    // Agreeing saves "GDPR" = 1 and hands over; the clear-all after the last level deletes it,
    // so the next launch asks again.
    tw.world().scenes().LoadSceneNow(0);
    tw.StepSeconds(4.1);
    ASSERT_TRUE(ConsentPanel().activeSelf());
    EXPECT_FALSE(tw.store().HasKey(keys::kGDPR));
    TapAgree();
    EXPECT_EQ(tw.store().Get(keys::kGDPR), 1);
    EXPECT_LE(StepUntilActive(1), 1);  // the loader takes over at once

    tw.store().DeleteAll();
    tw.world().scenes().LoadSceneNow(0);
    tw.StepSeconds(4.1);
    EXPECT_EQ(active(), 0);
    EXPECT_TRUE(ConsentPanel().activeSelf());
}

TEST_F(Startup, TheIntroShowsTheStudioLogoOnlyWithItsSwitch) {
    for (bool logo : {true, false}) {
        SCOPED_TRACE(logo ? "StudioLogo on" : "StudioLogo off");
        game::BrindleSDKSettings settings;
        settings.StudioLogo = logo;
        game::InstallBrindleSDKSettings(settings);
        GameTestWorld w;
        w.world().scenes().LoadSceneNow(0);
        w.Step();
        auto* startup = w.scene().FindObjectOfType<PublisherStartup>();
        ASSERT_TRUE(startup->intro->activeSelf());
        ASSERT_TRUE(startup->studioLogo);
        EXPECT_EQ(startup->studioLogo->activeSelf(), logo);
        EXPECT_TRUE(w.scene().Find("Title")->activeSelf());
    }
}

// The player's answer: AGREE saves "GDPR" = 1, NO THANKS saves the refusal; either way the panel
// closes, the loader takes over and the next launch does not ask again. The ad network hears
// "no consent" until the player agreed, and after a refusal for good.
TEST_F(Startup, ConsentAnswersAreRememberedAndPassedToTheAdNetwork) {
    struct Case {
        const char* button;
        int gdpr;     // saved "GDPR" after the answer (0: nothing saved)
        bool refused;
        bool consent;  // what the ad network was last told
    };
    for (const Case& c : {Case{"Agree Button", 1, false, true}, Case{"No Thanks Button", 0, true, false}}) {
        SCOPED_TRACE(c.button);
        game::BrindleSDKSettings settings;
        settings.GDPR = true;
        settings.Applovin = true;
        settings.maxSDKKey = "key";
        game::InstallBrindleSDKSettings(settings);
        platform::ScriptedAdSdk sdk;
        GameTestWorld w(nullptr, 1, &sdk);
        platform::GameObject& sdkObject = w.world().persistentScene().CreateObject("BrindleSDK");
        sdkObject.AddComponent<game::ApplovinManager>();
        sdkObject.SetActive(false);
        auto consentCalls = [&] {
            std::vector<std::string> out;
            for (const std::string& call : sdk.calls())
                if (call.rfind("SetHasUserConsent", 0) == 0) out.push_back(call);
            return out;
        };
        w.world().scenes().LoadSceneNow(0);
        w.StepSeconds(4.1);
        ASSERT_TRUE(w.scene().FindObjectOfType<PublisherStartup>()->consentPanel->activeSelf());
        EXPECT_EQ(consentCalls(), std::vector<std::string>{"SetHasUserConsent(false)"});  // not asked yet
        Tap(w, c.button);
        w.Step(2);
        EXPECT_NE(w.world().scenes().GetActiveSceneIndex(), 0);  // the loader took over
        EXPECT_EQ(w.store().Get(keys::kGDPR), c.gdpr);
        EXPECT_EQ(w.store().Get(keys::kConsentRefused) > 0, c.refused);
        EXPECT_EQ(consentCalls().back(), c.consent ? "SetHasUserConsent(true)" : "SetHasUserConsent(false)");
        EXPECT_EQ(game::HasUserConsent(w.store()), c.consent);

        w.world().scenes().LoadSceneNow(0);  // the next launch on the same store
        w.StepSeconds(4.1);
        EXPECT_NE(w.world().scenes().GetActiveSceneIndex(), 0);
    }
}

// What a run from the boot scene into the first level gives: when each scene came, the store
// and the level events.
struct BootRun {
    std::vector<int> sceneFrames;
    nlohmann::json store;
    std::vector<platform::ProgressionRecorder::Event> events;
    bool operator==(const BootRun&) const = default;
};

BootRun RunFromBoot(int savedLevel) {
    RecordedProgression progression;
    GameTestWorld w;
    if (savedLevel > 0) w.store().Set(keys::kLevel, savedLevel);
    w.world().scenes().LoadSceneNow(0);
    BootRun run;
    int last = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const int index = w.world().scenes().GetActiveSceneIndex();
        if (index != last) run.sceneFrames.push_back(frame);
        last = index;
        if (w.scene().FindObjectOfType<PublisherStartup>() && w.scene().FindObjectOfType<PublisherStartup>()->stage() ==
                                                                  PublisherStartup::Stage::Consent)
            w.scene().FindObjectOfType<PublisherStartup>()->AgreeConsent();
        w.Step();
    }
    run.store = w.store().ToJson();
    run.events = progression.events();
    EXPECT_EQ(w.world().scenes().GetActiveSceneIndex(), savedLevel > 0 ? savedLevel : 2);
    return run;
}

TEST_F(Startup, TheBootSceneReachesTheLevelHeadlessWithTheSameResultEveryRun) {
    for (int saved : {0, 3}) {
        SCOPED_TRACE(saved ? "resumed level" : "fresh install");
        const BootRun first = RunFromBoot(saved);
        ASSERT_EQ(first.sceneFrames.size(), 2u);  // the loader, then the level
        EXPECT_EQ(first.store["GDPR"], 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(RunFromBoot(saved), first) << "run " << i;
    }
}

}  // namespace
