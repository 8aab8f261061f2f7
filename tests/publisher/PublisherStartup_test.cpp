// The publisher start-up on the real boot scene: the held loader load, the intro, the SDK
// object's activation, the consent panel, and the hand-over to the loader.

#include <gtest/gtest.h>

#include <vector>

#include "RecordedProgression.h"
#include "GameTestWorld.h"
#include "platform/core/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "progress/StoreKeys.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/PublisherStartup.h"

using game::PublisherStartup;
using testing_support::RecordedProgression;
using testing_support::GameTestWorld;
using testing_support::TestWorld;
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
    static FrameCounter& MakeSdkObject(TestWorld& w) {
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
    // Presses and releases the agree button with the pointer.
    void TapAgree() {
        platform::GameObject* agree = tw.scene().Find("Agree Button");
        ASSERT_NE(agree, nullptr);
        tw.input().Hold(static_cast<platform::RectTransform&>(agree->transform()).screenRect().center());
        tw.Step();
        tw.input().Release();
    }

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
