#pragma once
// AdTestWorld: a GameTestWorld with the scripted ad SDK, a fake second network, recording
// analytics and attribution services installed in BrindleSDK, a settings record of the test's
// choosing and the publisher SDK object (ApplovinManager) in the persistent scene. The
// process-wide ad state is reset when it is made and when it goes.

#include <memory>

#include "AdRecorders.h"
#include "GameTestWorld.h"
#include "platform/ads/ScriptedAdSdk.h"
#include "publisher/ApplovinManager.h"
#include "publisher/BrindleSDKSettings.h"

namespace game {
class AdsManager;
}

namespace testing_support {

// Both ad switches as given, AppLovin units "int-unit", "rv-unit", "banner-unit", pacing
// defaults 30 / level 3 / 45 / 20, analytics and attribution on.
game::BrindleSDKSettings AdTestSettings();

// Resets the process-wide ad state: pacing, remote values, settings, analytics and attribution.
void ResetAdState();

class AdTestWorld {
public:
    // `clock`: Real for the window or the browser page played by hand (only what reads the clock
    // kind differs: frames are still stepped by the test).
    explicit AdTestWorld(const game::BrindleSDKSettings& settings = AdTestSettings(), unsigned long long seed = 1,
                         platform::FrameClock clock = platform::FrameClock::Fixed);
    ~AdTestWorld();

    GameTestWorld& tw() { return *tw_; }
    platform::World& world() { return tw_->world(); }
    platform::ScriptedAdSdk& sdk() { return sdk_; }
    FakeSecondAdNetwork& second() { return second_; }
    RecordingAnalytics& analytics() { return analytics_; }
    RecordingAttribution& attribution() { return attribution_; }
    platform::RecordingLog& log() { return tw_->log(); }
    game::ApplovinManager& adapter() { return *adapter_; }

    // Runs the adapter's start and the SDK initialisation: after it both formats are loading
    // and the banner is created.
    void StartAndInitialize();
    // Loads a scene at `buildIndex` holding one AdsManager and returns it.
    game::AdsManager& LoadLevelWithAdsManager(int buildIndex);
    // Makes the format's load succeed and delivers the event.
    void Load(platform::AdFormat format);
    void Step(int frames = 1) { tw_->Step(frames); }
    // The adapter's log texts ("Brindle SDK" entries), in order.
    std::vector<std::string> texts() const;

private:
    platform::ScriptedAdSdk sdk_;
    FakeSecondAdNetwork second_;
    RecordingAnalytics analytics_;
    RecordingAttribution attribution_;
    std::unique_ptr<GameTestWorld> tw_;
    platform::Ref<game::ApplovinManager> adapter_;
};

}  // namespace testing_support
