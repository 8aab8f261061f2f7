/*
 * Routes ad requests from static calls to the handlers that live adapter components have
 * registered, and paces interstitials. An adapter's Awake puts the settings and SDK pointers into
 * shared static state, its register calls append to static lists with itself as owner, and
 * OnDestroy takes its entries out by that owner. Update runs the shared countdown and sets the
 * flag that show code asks for. The readiness queries ask an SDK directly and leave the countdown
 * aside.
 */
#include "publisher/AdvertisementManager.h"

#include <algorithm>

#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/SecondAdNetwork.h"
#include "platform/world/World.h"

namespace game {
namespace {

// Relies on Range leaving out its upper end: a draw of 10 would give ':' instead of a digit.
std::string UserIdDigits(platform::Random& random) {
    std::string id(64, '0');
    for (char& digit : id) digit = static_cast<char>('0' + random.Range(0, 10));
    return id;
}

// Runs each handler of a list with the same arguments. Handlers are added and removed only
// when adapters are created and destroyed, never while a request runs, so indexing is safe.
template <class List, class... Args>
void RunAll(const List& list, const Args&... args) {
    // The arguments arrive as const references and the handlers take theirs by value, so each
    // handler gets its own copies of the actions and may move from them.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].handler) list[i].handler(args...);
}

// Compares the owner's address without following it. The lists hold different handler types but
// share the owner field, so one template serves them.
template <class List>
void RemoveOwner(List& list, const AdvertisementManager* owner) {
    std::erase_if(list, [owner](const auto& r) { return r.owner == owner; });
}

}  // namespace

void ActionList::Run() const {
    // Calling an empty std::function throws, hence the test.
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i]) actions_[i]();
}

void AdvertisementManager::ShowInterstitial(Action OnStartAdEvent, Action OnFinishAdEvent, Action OnFailedAdEvent) {
    RunAll(OnShowInterstitialEventHandler, OnStartAdEvent, OnFinishAdEvent, OnFailedAdEvent);
}

void AdvertisementManager::ShowRewardedAd(Action OnStartAdEvent, Action OnFinishAdEvent, Action OnFailedAdEvent,
                                          Action OnFinishRewardedVideoWithSuccessEvent) {
    RunAll(OnShowRewardedVideoEventHandler, OnStartAdEvent, OnFinishAdEvent, OnFailedAdEvent,
           OnFinishRewardedVideoWithSuccessEvent);
}

void AdvertisementManager::ShowBanner() { RunAll(OnShowBannerEventHandler); }

void AdvertisementManager::HideBanner() { RunAll(OnHideBannerEventHandler); }

bool AdvertisementManager::IsInterstitialdAdReady() {
    // The first switch that is on decides: with the second network switched on but its SDK absent
    // the answer is false, and AppLovin is not asked.
    if (settings_.SecondNetwork) return secondNetwork_ && secondNetwork_->IsInterstitialReady();
    if (settings_.Applovin) return sdk_ && sdk_->IsInterstitialReady(settings_.applovinInterstitialAndroidAdUnit);
    return false;
}

bool AdvertisementManager::IsRewardedAdReady() {
    if (settings_.SecondNetwork) return secondNetwork_ && secondNetwork_->IsRewardedVideoAvailable();
    if (settings_.Applovin) return sdk_ && sdk_->IsRewardedAdReady(settings_.applovinRewardedVideoAndroidAdUnit);
    return false;
}

std::size_t AdvertisementManager::registeredHandlerCount() {
    return OnShowInterstitialEventHandler.size() + OnShowRewardedVideoEventHandler.size() +
           OnShowBannerEventHandler.size() + OnHideBannerEventHandler.size();
}

void AdvertisementManager::ResetStaticState() {
    OnShowInterstitialEventHandler.clear();
    OnShowRewardedVideoEventHandler.clear();
    OnShowBannerEventHandler.clear();
    OnHideBannerEventHandler.clear();
    interstitialTimer_ = 0.0;
    isBannerActive_ = false;
    isCanShowInterstital_ = false;
    settings_ = BrindleSDKSettings{};
    sdk_ = nullptr;
    secondNetwork_ = nullptr;
    // An adapter still alive keeps its own counted_ mark, so its later OnDestroy can take this to
    // -1; the <= 0 test there brings it back to 0.
    liveAdapters_ = 0;
}

void AdvertisementManager::Awake() {
    // These three are shared, so a newly created adapter replaces them for the adapters already
    // alive too.
    settings_ = FetchBrindleSDKSettings();
    sdk_ = world().ads();
    secondNetwork_ = world().secondAdNetwork();
    // Marks that this adapter is in the live count, so OnDestroy takes off just what was added
    // here.
    counted_ = true;
    ++liveAdapters_;
    // The callback holds a Ref and not a bare this, so values that arrive after the adapter is
    // gone find nothing to call.
    platform::Ref<AdvertisementManager> self(this);
    remoteSubscription_ = RemoteConfigValues::SubscribeOnRemoteConfigValuesReceived([self] {
        if (AdvertisementManager* m = self.Get()) m->SetInterstitialTimer(RemoteConfigValues::int_grace_time);
    });
}

void AdvertisementManager::Update() {
    // With 0.03 s left and frames of 0.02 s, the first frame leaves 0.01, the second leaves -0.01
    // with the flag still false, and the third sets the flag.
    if (interstitialTimer_ > 0.0) {
        interstitialTimer_ -= world().time().deltaTime;
        isCanShowInterstital_ = false;
    } else {
        isCanShowInterstital_ = true;
    }
}

void AdvertisementManager::OnDestroy() {
    // Comes before the counted_ test, so the handlers go even when this adapter is not in the live
    // count.
    Unregister();
    if (!counted_) return;
    counted_ = false;
    // The SDKs belong to this adapter's world, which may be about to go.
    if (--liveAdapters_ <= 0) {
        liveAdapters_ = 0;
        sdk_ = nullptr;
        secondNetwork_ = nullptr;
    }
}

// May run twice for one adapter, when it is switched off and later destroyed; the second pass
// finds no entries of this owner in the lists.
void AdvertisementManager::Unregister() {
    RemoveOwner(OnShowInterstitialEventHandler, this);
    RemoveOwner(OnShowRewardedVideoEventHandler, this);
    RemoveOwner(OnShowBannerEventHandler, this);
    RemoveOwner(OnHideBannerEventHandler, this);
    RemoteConfigValues::Unsubscribe(remoteSubscription_);
}

void AdvertisementManager::SetInterstitialTimer(double time) {
    interstitialTimer_ = time;
    // A restarted countdown holds at once: a request later in the same frame (the facade's
    // per-frame one, say) must not pass on the flag of the countdown before.
    if (time > 0.0) isCanShowInterstital_ = false;
}

void AdvertisementManager::SetIsBannerActive(bool isActive) { isBannerActive_ = isActive; }

std::string AdvertisementManager::GenerateUserID() {
    if (world().clock() == platform::FrameClock::Fixed) return UserIdDigits(world().random());
    // A generator of its own, so making an id in play does not move the world's random sequence
    // on.
    platform::Random entropy(platform::Random::SystemEntropy());
    return UserIdDigits(entropy);
}

void AdvertisementManager::RegisterShowInterstitial(ShowInterstitialHandler handler) {
    // The owner stored here is what Unregister matches; without it the entry would stay in the
    // list after the adapter is gone.
    OnShowInterstitialEventHandler.push_back({this, std::move(handler)});
}

void AdvertisementManager::RegisterShowRewarded(ShowRewardedHandler handler) {
    OnShowRewardedVideoEventHandler.push_back({this, std::move(handler)});
}

void AdvertisementManager::RegisterShowBanner(BannerHandler handler) {
    OnShowBannerEventHandler.push_back({this, std::move(handler)});
}

void AdvertisementManager::RegisterHideBanner(BannerHandler handler) {
    OnHideBannerEventHandler.push_back({this, std::move(handler)});
}

}  // namespace game
