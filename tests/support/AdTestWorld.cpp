/*
 * Sets up a game world on a scripted ad SDK and clears the process-wide ad state on both sides of
 * its life. Construction installs settings and recording services first, then makes the world, and
 * adds the adapter to the persistent scene last. A test then steps frames to start the adapter,
 * loads a level and completes ad loads by hand.
 */
#include "AdTestWorld.h"

#include "ads/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/BrindleLogger.h"
#include "publisher/BrindleSDK.h"
#include "publisher/RemoteConfigValues.h"

namespace testing_support {

void ResetAdState() {
    game::AdvertisementManager::ResetStaticState();
    game::RemoteConfigValues::Reset();
    game::InstallBrindleSDKSettings({});
    game::BrindleSDK::SetAnalyticsService(nullptr);
    game::BrindleSDK::SetAttributionService(nullptr);
}

game::BrindleSDKSettings AdTestSettings() {
    game::BrindleSDKSettings s;
    s.EventAnalytics = true;
    s.int_grace_time = 30.0;
    s.int_grace_level = 3;
    s.cooldown_between_INTs = 45.0;
    s.cooldown_after_RVs = 20.0;
    s.Attribution = true;
    s.attributionAppToken = "app-token";
    s.attributionRevenueToken = "revenue-token";
    s.Applovin = true;
    s.maxSDKKey = "test-sdk-key";
    s.applovinInterstitialAndroidAdUnit = "int-unit";
    s.applovinRewardedVideoAndroidAdUnit = "rv-unit";
    s.applovinBannerAndroidAdUnit = "banner-unit";
    return s;
}

AdTestWorld::AdTestWorld(const game::BrindleSDKSettings& settings, unsigned long long seed,
                         platform::FrameClock clock) {
    // The reset has to come first: it also clears the settings and services, so running it later
    // would undo the installs below.
    ResetAdState();
    game::InstallBrindleSDKSettings(settings);
    game::BrindleSDK::SetAnalyticsService(&analytics_);
    game::BrindleSDK::SetAttributionService(&attribution_);
    tw_ = std::make_unique<GameTestWorld>(nullptr, seed, &sdk_, &second_, clock);
    platform::GameObject& object = world().persistentScene().CreateObject("BrindleSDK");
    adapter_ = platform::Ref<game::ApplovinManager>(&object.AddComponent<game::ApplovinManager>());
}

AdTestWorld::~AdTestWorld() {
    // The world goes while the services are still installed, in case its objects call them as they
    // shut down. The reset then drops the pointers to the recorders, which are members and die
    // after this body.
    tw_.reset();
    ResetAdState();
}

void AdTestWorld::StartAndInitialize() { Step(2); }

game::AdsManager& AdTestWorld::LoadLevelWithAdsManager(int buildIndex) {
    game::AdsManager* ads = nullptr;
    // The builder hands the component out through the captured local, so it must have run by the
    // time LoadBuilt returns.
    tw_->LoadBuilt([&](platform::Scene& s) { ads = &s.CreateObject("Ads").AddComponent<game::AdsManager>(); },
                   buildIndex, "level");
    return *ads;
}

void AdTestWorld::Load(platform::AdFormat format) {
    sdk_.CompleteLoad(format);
    Step();
}

std::vector<std::string> AdTestWorld::texts() const { return tw_->log().texts(game::kBrindleLogTag); }

}  // namespace testing_support
