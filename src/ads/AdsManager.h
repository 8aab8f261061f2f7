#pragma once
// AdsManager: the game's front to the publisher's ad layer, one in every level scene.
//
// A scene is in grace while its list index is below the remote grace level; in grace nothing
// is shown, hidden or requested. Otherwise the banner shows when the scene starts, hides while
// a full-screen ad is up and shows again when it closes, and every frame an interstitial is
// requested as soon as one is loaded (the adapter turns it down while its timer runs). A banner
// asked for before any adapter listens (a session started at a level, whose publisher SDK
// object starts after the level's first objects) is asked for again every frame until it shows.
//
// ShowRewardAd contract: it returns at once and never calls back before returning; the
// callback runs at most once, and only when the scene is not in grace, a rewarded ad was ready
// and shown, and the SDK then reported the reward (which may come before the ad closes). A
// refusal, an ad closed early or an ad that failed to display gives no callback at all, and the
// next request discards a callback whose ad closed without a reward.

#include <functional>

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class AdsManager : public platform::Component {
public:
    using Callback = std::function<void()>;

    // Shows the banner (unless in grace).
    void Awake() override;
    // Asks again for a banner that did not show yet; requests an interstitial when one is ready.
    void Update() override;

    void ShowRewardAd(Callback rewardCallback);
    // `onFinishedCallback` runs once when the shown interstitial closes, after the banner is back.
    void ShowInterstitialAd(Callback onFinishedCallback = {});
    // true shows the banner, false hides it; nothing in grace.
    void ToggleBanner(bool toggle);
    // Seconds before an interstitial may show (0 or below once it may).
    double GetInterstitialAdTime() const;

    // Whether the active scene's list index is below the grace level.
    bool InGrace() const;

private:
    bool bannerWanted_ = false;  // the last ToggleBanner asked for the banner
};

void RegisterAdsManager(platform::ComponentRegistry& r);

}  // namespace game
