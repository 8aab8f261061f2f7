/*
 * Plays the part of an ad SDK by keeping a small state per ad format and a queue of timed events.
 * Calls from the game change that state, while the script's calls build events from it and queue
 * them; neither runs a handler. Handlers run only inside DeliverPending, with the lock released.
 * One non-recursive mutex guards the state, so Record, EventOfShow and the methods ending in
 * Locked expect the caller to hold it and must not lock it again.
 */
#include "platform/ads/ScriptedAdSdk.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

const char* Flag(bool b) { return b ? "true" : "false"; }

}  // namespace

void ScriptedAdSdk::Record(std::string call) {
    if (recordCalls_) calls_.push_back(std::move(call));
}

void ScriptedAdSdk::SetHasUserConsent(bool consent) {
    std::lock_guard lock(mutex_);
    Record(std::string("SetHasUserConsent(") + Flag(consent) + ")");
}

void ScriptedAdSdk::SetIsAgeRestrictedUser(bool restricted) {
    std::lock_guard lock(mutex_);
    Record(std::string("SetIsAgeRestrictedUser(") + Flag(restricted) + ")");
}

void ScriptedAdSdk::SetDoNotSell(bool doNotSell) {
    std::lock_guard lock(mutex_);
    Record(std::string("SetDoNotSell(") + Flag(doNotSell) + ")");
}

void ScriptedAdSdk::SubscribeSdkInitialized(SdkInitializedHandler handler) {
    std::lock_guard lock(mutex_);
    Record("SubscribeSdkInitialized");
    initializedHandlers_.push_back(std::move(handler));
}

void ScriptedAdSdk::SetUserId(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Record("SetUserId");
    userId_ = userId;
}

void ScriptedAdSdk::SetSdkKey(const std::string& sdkKey) {
    std::lock_guard lock(mutex_);
    Record("SetSdkKey");  // the key itself stays out of the record
    sdkKey_ = sdkKey;
}

void ScriptedAdSdk::InitializeSdk() {
    std::lock_guard lock(mutex_);
    Record("InitializeSdk");
    // The event payload stays default, because initialization handlers receive an SdkConfiguration
    // instead. With autoInitialize_ off, nothing is queued until QueueSdkInitialized is called.
    if (autoInitialize_) QueueLocked({}, 0.0, true);
}

void ScriptedAdSdk::Subscribe(AdFormat format, AdEventKind kind, AdEventHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{format, kind}].push_back(std::move(handler));
}

void ScriptedAdSdk::LoadLocked(AdFormat format, const std::string& unit) {
    FormatState& s = state(format);
    // The unit changes even when the load is then ignored: with unit A ready, a load of B leaves
    // the format ready, but under B, so a readiness query for A turns false.
    s.unit = unit;
    if (s.loading || s.ready) return;
    s.loading = true;
    // Counts accepted loads only, so a repeated request does not raise loadCount.
    s.loads += 1;
}

void ScriptedAdSdk::ShowLocked(AdFormat format, const std::string& unit, const std::string& placement) {
    FormatState& s = state(format);
    s.unit = unit;
    s.ready = false;
    // The first show of a format gets id 1, which leaves 0 free for events that belong to no show.
    s.shows += 1;
}

void ScriptedAdSdk::LoadInterstitial(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    Record("LoadInterstitial(" + adUnitId + ")");
    LoadLocked(AdFormat::Interstitial, adUnitId);
}

bool ScriptedAdSdk::IsInterstitialReady(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    const FormatState& s = state(AdFormat::Interstitial);
    // Readiness is held per format, so the unit must match the one set last. Queries are not
    // recorded, which keeps polling out of calls().
    return s.ready && s.unit == adUnitId;
}

void ScriptedAdSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                     const std::string& customData) {
    std::lock_guard lock(mutex_);
    Record("ShowInterstitial(" + adUnitId + "," + placement + "," + customData + ")");
    ShowLocked(AdFormat::Interstitial, adUnitId, placement);
}

void ScriptedAdSdk::LoadRewardedAd(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    Record("LoadRewardedAd(" + adUnitId + ")");
    LoadLocked(AdFormat::Rewarded, adUnitId);
}

bool ScriptedAdSdk::IsRewardedAdReady(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    const FormatState& s = state(AdFormat::Rewarded);
    return s.ready && s.unit == adUnitId;
}

void ScriptedAdSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                   const std::string& customData) {
    std::lock_guard lock(mutex_);
    Record("ShowRewardedAd(" + adUnitId + "," + placement + "," + customData + ")");
    ShowLocked(AdFormat::Rewarded, adUnitId, placement);
}

void ScriptedAdSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    std::lock_guard lock(mutex_);
    Record("CreateBanner(" + adUnitId + ",BottomCenter)");
    state(AdFormat::Banner).unit = adUnitId;
}

void ScriptedAdSdk::SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& c) {
    std::lock_guard lock(mutex_);
    char color[96];
    // %g drops trailing zeros, so (0, 0, 0, 1) is noted as 0,0,0,1; four such numbers of about a
    // dozen characters at most fit the buffer.
    std::snprintf(color, sizeof color, "%g,%g,%g,%g", c.x, c.y, c.z, c.w);
    Record("SetBannerBackgroundColor(" + adUnitId + "," + color + ")");
}

void ScriptedAdSdk::ShowBanner(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    Record("ShowBanner(" + adUnitId + ")");
    bannerVisible_ = true;
}

void ScriptedAdSdk::HideBanner(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    Record("HideBanner(" + adUnitId + ")");
    bannerVisible_ = false;
}

// Moves the due events out under the lock, then runs the handlers without it, since a handler that
// calls back into this object would otherwise deadlock. What a handler queues meanwhile lands in
// queue_ and waits for the next call, even with zero delay.
void ScriptedAdSdk::DeliverPending(double now) {
    std::vector<Queued> due;
    {
        std::lock_guard lock(mutex_);
        now_ = now;
        std::stable_sort(queue_.begin(), queue_.end(), [](const Queued& a, const Queued& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // After the sort, the first event later than now splits the queue. An event queued at time
        // 10 with delay 2 is due at 12: it stays at 11.5 and goes out at 12, as only due > now
        // holds it back.
        const auto split = std::find_if(queue_.begin(), queue_.end(), [now](const Queued& q) { return q.due > now; });
        due.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(split));
        queue_.erase(queue_.begin(), split);
    }
    for (const Queued& q : due) {
        std::vector<AdEventHandler> handlers;
        std::vector<SdkInitializedHandler> initialized;
        {
            // The lists are copied afresh for each event, so a handler subscribed while one event
            // is delivered already sees the next one of the batch.
            std::lock_guard lock(mutex_);
            delivered_ += 1;
            if (q.sdkInitialized) initialized = initializedHandlers_;
            else if (auto it = handlers_.find({q.event.format, q.event.kind}); it != handlers_.end()) handlers = it->second;
            // Marked before the handlers run and even if none is subscribed, so a handler already
            // finds rewardDelivered true for its show.
            if (!q.sdkInitialized && q.event.kind == AdEventKind::RewardEarned) rewardsDelivered_.insert(q.event.showId);
        }
        for (const SdkInitializedHandler& h : initialized) h(SdkConfiguration{});
        for (const AdEventHandler& h : handlers) h(q.event);
    }
}

void ScriptedAdSdk::SetAutoInitialize(bool autoInitialize) {
    std::lock_guard lock(mutex_);
    autoInitialize_ = autoInitialize;
}

void ScriptedAdSdk::QueueSdkInitialized(double delay) {
    std::lock_guard lock(mutex_);
    QueueLocked({}, delay, true);
}

void ScriptedAdSdk::QueueLocked(AdEvent event, double delay, bool sdkInitialized) {
    // nextOrder_ breaks ties between equal due times: two events queued with no delay between the
    // same two deliveries keep their order. now_ is 0 until the first DeliverPending.
    queue_.push_back({now_ + delay, nextOrder_++, sdkInitialized, std::move(event)});
}

void ScriptedAdSdk::Queue(AdEvent event, double delay) {
    std::lock_guard lock(mutex_);
    QueueLocked(std::move(event), delay);
}

// Takes a snapshot of the format's state at the time of queueing. A reward queued after the second
// rewarded show carries id 2, even if a third show starts before it is delivered.
AdEvent ScriptedAdSdk::EventOfShow(AdFormat format, AdEventKind kind) const {
    const FormatState& s = state(format);
    AdEvent e;
    e.format = format;
    e.kind = kind;
    e.showId = s.shows;
    e.adUnitId = s.unit;
    e.info.adUnitIdentifier = s.unit;
    e.info.adFormat = std::string(AdFormatName(format));
    e.info.networkName = "LocalNetwork";
    return e;
}

void ScriptedAdSdk::CompleteLoad(AdFormat format, double delay) {
    std::lock_guard lock(mutex_);
    FormatState& s = state(format);
    s.loading = false;
    // Ready at once, even with a delay; the delay holds back only the Loaded event.
    s.ready = true;
    AdEvent e = EventOfShow(format, AdEventKind::Loaded);
    // A load belongs to no show, so the id of the latest one is cleared.
    e.showId = 0;
    QueueLocked(std::move(e), delay);
}

void ScriptedAdSdk::FailLoad(AdFormat format, AdErrorCode code, double delay) {
    std::lock_guard lock(mutex_);
    FormatState& s = state(format);
    // With both flags down, LoadLocked accepts the next request.
    s.loading = false;
    s.ready = false;
    AdEvent e = EventOfShow(format, AdEventKind::LoadFailed);
    e.showId = 0;
    e.error.code = code;
    QueueLocked(std::move(e), delay);
}

void ScriptedAdSdk::FailDisplay(AdFormat format, AdErrorCode code, double delay) {
    std::lock_guard lock(mutex_);
    AdEvent e = EventOfShow(format, AdEventKind::DisplayFailed);
    e.error.code = code;
    QueueLocked(std::move(e), delay);
}

void ScriptedAdSdk::Display(AdFormat format, double delay) {
    std::lock_guard lock(mutex_);
    QueueLocked(EventOfShow(format, AdEventKind::Displayed), delay);
}

void ScriptedAdSdk::Click(AdFormat format, double delay) {
    std::lock_guard lock(mutex_);
    QueueLocked(EventOfShow(format, AdEventKind::Clicked), delay);
}

void ScriptedAdSdk::Close(AdFormat format, double delay) {
    std::lock_guard lock(mutex_);
    QueueLocked(EventOfShow(format, AdEventKind::Hidden), delay);
}

void ScriptedAdSdk::Reward(double delay) {
    std::lock_guard lock(mutex_);
    AdEvent e = EventOfShow(AdFormat::Rewarded, AdEventKind::RewardEarned);
    e.reward = {"coins", 1};
    QueueLocked(std::move(e), delay);
}

void ScriptedAdSdk::PayRevenue(AdFormat format, double revenue, std::string networkName, std::string placement,
                               double delay) {
    std::lock_guard lock(mutex_);
    AdEvent e = EventOfShow(format, AdEventKind::RevenuePaid);
    e.info.revenue = revenue;
    // Replaces the default name that EventOfShow filled in.
    e.info.networkName = std::move(networkName);
    e.info.placement = std::move(placement);
    QueueLocked(std::move(e), delay);
}

void ScriptedAdSdk::SetReady(AdFormat format, bool ready) {
    std::lock_guard lock(mutex_);
    state(format).ready = ready;
    // A ready ad has no load pending. SetReady(false) leaves the flag as it is, so a pending load
    // still makes LoadLocked ignore another.
    if (ready) state(format).loading = false;
}

void ScriptedAdSdk::SetRecordCalls(bool record) {
    std::lock_guard lock(mutex_);
    // Turning recording off keeps the calls noted so far; only later ones are left out.
    recordCalls_ = record;
}

std::vector<std::string> ScriptedAdSdk::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::string ScriptedAdSdk::userId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

std::string ScriptedAdSdk::sdkKey() const {
    std::lock_guard lock(mutex_);
    return sdkKey_;
}

bool ScriptedAdSdk::loading(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return state(format).loading;
}

std::uint64_t ScriptedAdSdk::loadCount(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return state(format).loads;
}

std::uint64_t ScriptedAdSdk::showCount(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return state(format).shows;
}

std::string ScriptedAdSdk::unitOf(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return state(format).unit;
}

bool ScriptedAdSdk::bannerVisible() const {
    std::lock_guard lock(mutex_);
    return bannerVisible_;
}

std::size_t ScriptedAdSdk::subscriberCount() const {
    std::lock_guard lock(mutex_);
    std::size_t n = initializedHandlers_.size();
    for (const auto& [key, list] : handlers_) n += list.size();
    return n;
}

std::size_t ScriptedAdSdk::queuedCount() const {
    std::lock_guard lock(mutex_);
    // Events already taken by a running DeliverPending are not counted.
    return queue_.size();
}

std::uint64_t ScriptedAdSdk::deliveredCount() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

bool ScriptedAdSdk::rewardDelivered(std::uint64_t showId) const {
    std::lock_guard lock(mutex_);
    return rewardsDelivered_.count(showId) > 0;
}

}  // namespace platform
