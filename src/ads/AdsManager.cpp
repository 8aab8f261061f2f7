/*
 * Puts a grace check in front of banner, interstitial and rewarded ads and hands the requests to
 * the static AdvertisementManager. ToggleBanner records the wish in bannerWanted_, which Update
 * compares with the banner's real state. Both full-screen requests pass callbacks that go through
 * ToggleBanner, so Update does not bring the banner back while an ad is open.
 */
#include "ads/AdsManager.h"

#include <cstdint>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/RemoteConfigValues.h"

namespace game {
namespace {

// The failed action of every request: refusals are not reported.
const Action& DoNothing() {
    // Static, so the returned reference stays valid after the call.
    static const Action nothing = [] {};
    return nothing;
}

}  // namespace

bool AdsManager::InGrace() const {
    const std::int64_t index = world().scene().buildIndex();
    // Strictly below: with a grace level of 3, index 2 is in grace and index 3 is not.
    return index < RemoteConfigValues::int_grace_level;
}

void AdsManager::Awake() { ToggleBanner(true); }

void AdsManager::Update() {
    if (bannerWanted_ && !AdvertisementManager::IsBannerActive()) AdvertisementManager::ShowBanner();
    if (AdvertisementManager::IsInterstitialdAdReady()) ShowInterstitialAd();
}

void AdsManager::ToggleBanner(bool toggle) {
    // Returns before bannerWanted_ changes, so a request made in grace gives Update nothing new to
    // retry.
    if (InGrace()) return;
    bannerWanted_ = toggle;
    if (toggle) AdvertisementManager::ShowBanner();
    else AdvertisementManager::HideBanner();
}

void AdsManager::ShowInterstitialAd(Callback onFinishedCallback) {
    if (InGrace()) return;
    if (!AdvertisementManager::IsInterstitialdAdReady()) return;
    platform::Ref<AdsManager> self(this);
    AdvertisementManager::ShowInterstitial(
        [self] { if (AdsManager* m = self.Get()) m->ToggleBanner(false); },
        [self, done = std::move(onFinishedCallback)] {
            if (AdsManager* m = self.Get()) m->ToggleBanner(true);
            // Outside the manager check, so the caller's callback runs even when self yields null.
            if (done) done();
        },
        DoNothing());
}

void AdsManager::ShowRewardAd(Callback rewardCallback) {
    if (InGrace()) return;
    if (!AdvertisementManager::IsRewardedAdReady()) return;
    platform::Ref<AdsManager> self(this);
    AdvertisementManager::ShowRewardedAd(
        [self] { if (AdsManager* m = self.Get()) m->ToggleBanner(false); },
        [self] { if (AdsManager* m = self.Get()) m->ToggleBanner(true); },
        DoNothing(),
        [reward = std::move(rewardCallback)] { if (reward) reward(); });
}

double AdsManager::GetInterstitialAdTime() const { return AdvertisementManager::InterstitialTimer(); }

void RegisterAdsManager(platform::ComponentRegistry& r) {
    r.Register<AdsManager>("AdsManager").Method("ToggleBanner", &AdsManager::ToggleBanner);
}

}  // namespace game
