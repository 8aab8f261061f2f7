/*
 * Simulates an ad network: game-thread calls become requests stamped with game time, and the work
 * functions turn them into events with due times. Requests go through Post into inbox_, Work fills
 * schedule_, a Tick moves due events to outbox_, and DeliverPending applies and dispatches them.
 * mutex_ guards inbox_, outbox_, stopping_, nextDue_ and answeredTick_. After construction,
 * schedule_, order_, reward_ and rng_ belong to the work functions, while loaded_, banners_ and
 * fullScreenAd_ belong to the game-thread calls. Without a worker thread, DeliverPending does the
 * work itself.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/core/BackgroundWork.h"
#include "platform/time/OutsideTiming.h"

namespace platform {

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings)
    : settings_(std::move(settings)), rng_(settings_.seed) {
    // Started in the body, when all members are initialised, because Run uses them at once.
    // Otherwise worker_ stays unjoinable, which is how other methods recognise the threadless
    // mode.
    if (WorkerThreads()) worker_ = std::thread([this] { Run(); });
}

LocalAdNetwork::~LocalAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot test the flag and then sleep through the
        // notification.
        stopping_ = true;
    }
    if (!worker_.joinable()) return;
    wake_.notify_one();
    // Destroying a joinable std::thread would terminate the program, so the join must come before
    // the members go.
    worker_.join();
}

void LocalAdNetwork::SubscribeSdkInitialized(SdkInitializedHandler handler) {
    initializedHandlers_.push_back(std::move(handler));
}

void LocalAdNetwork::InitializeSdk() {
    // Later calls are ignored, so the initialised event is scheduled once.
    if (initializeRequested_) return;
    initializeRequested_ = true;
    Post(MakeRequest(Op::Initialize, AdFormat::Interstitial, {}, {}, now_));
}

void LocalAdNetwork::Subscribe(AdFormat format, AdEventKind kind, AdEventHandler handler) {
    handlers_[{format, kind}].push_back(std::move(handler));
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }

bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnitId) {
    return IsReady(AdFormat::Interstitial, adUnitId);
}

void LocalAdNetwork::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(AdFormat::Interstitial, adUnitId, placement);
}

void LocalAdNetwork::LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }

bool LocalAdNetwork::IsRewardedAdReady(const std::string& adUnitId) { return IsReady(AdFormat::Rewarded, adUnitId); }

void LocalAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(AdFormat::Rewarded, adUnitId, placement);
}

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition) {
    // Creates the entry if there is none and keeps a colour or shown flag that was set earlier.
    banners_[adUnitId];
    Load(AdFormat::Banner, adUnitId);
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& color) {
    banners_[adUnitId].color = color;
}

// A banner asked for before it is created or loaded appears once it has loaded.
void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
    banners_[adUnitId].shown = true;
    PayBannerIfShown(adUnitId);
}

void LocalAdNetwork::HideBanner(const std::string& adUnitId) { banners_[adUnitId].shown = false; }

// Returns the first banner in map order that is both loaded and shown. The optional unit output
// points at the map's own key, so it is valid only while that entry exists.
const LocalAdNetwork::Banner* LocalAdNetwork::ShownBanner(const std::string** unit) const {
    for (const auto& [name, banner] : banners_)
        if (banner.loaded && banner.shown) {
            if (unit) *unit = &name;
            return &banner;
        }
    return nullptr;
}

std::optional<std::string> LocalAdNetwork::bannerOnScreen() const {
    const std::string* unit = nullptr;
    if (!ShownBanner(&unit)) return std::nullopt;
    return *unit;
}

bool LocalAdNetwork::bannerShown() const { return ShownBanner(nullptr) != nullptr; }

glm::vec4 LocalAdNetwork::bannerColor() const {
    const Banner* banner = ShownBanner(nullptr);
    return banner ? banner->color : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

double LocalAdNetwork::watchEndsAt() const {
    return fullScreenAd_ ? fullScreenAd_->shownAt + settings_.watch : 0.0;
}

void LocalAdNetwork::CloseAd() {
    // An ad can be closed only after its Displayed event has been applied, not right after Show.
    if (!fullScreenAd_ || !fullScreenAd_->displayed) return;
    Post(MakeRequest(Op::Close, fullScreenAd_->format, fullScreenAd_->adUnitId, fullScreenAd_->placement, now_,
                     fullScreenAd_->showId));
    // Cleared at once, so a new show can be accepted before the Hidden event is delivered.
    fullScreenAd_.reset();
}

void LocalAdNetwork::ClickAd() {
    if (!fullScreenAd_ || !fullScreenAd_->displayed) return;
    Post(MakeRequest(Op::Click, fullScreenAd_->format, fullScreenAd_->adUnitId, fullScreenAd_->placement, now_,
                     fullScreenAd_->showId));
}

void LocalAdNetwork::ClickBanner() {
    if (const std::optional<std::string> unit = bannerOnScreen())
        Post(MakeRequest(Op::Click, AdFormat::Banner, *unit, {}, now_));
}

void LocalAdNetwork::DeliverPending(double now) {
    // Requests made before the next call are stamped with this time, so the handlers below also
    // work at this frame's time.
    now_ = now;
    // Done before the tick is posted, so the Hidden event, due now, can be answered by this same
    // tick.
    if (fullScreenAd_ && fullScreenAd_->displayed && settings_.autoClose &&
        now >= fullScreenAd_->shownAt + *settings_.autoClose)
        CloseAd();
    std::vector<Delivery> batch;
    if (NothingToAsk(now)) {
        std::lock_guard lock(mutex_);
        batch.swap(outbox_);  // what a worker that was not waited for answered late
    } else {
        const std::uint64_t tick = ++ticks_;
        // Posted last, so the worker handles each earlier request before it answers this tick.
        Post(MakeRequest(Op::Tick, AdFormat::Interstitial, {}, {}, now, tick));
        // Post has just set the flag for the tick itself. Left set, it would make every later
        // frame ask again.
        postedSinceTick_ = false;
        if (!worker_.joinable()) WorkInbox();
        batch = outside_ ? TakeAsDecided(tick) : TakeFinished(tick);
    }
    // The batch is local, so requests posted by handlers cannot change it; their events need a
    // later tick. Applying and dispatching one event at a time means a handler sees the state up
    // to its own event, not that of later ones.
    for (const Delivery& d : batch) {
        Apply(d);
        Dispatch(d);
    }
}

std::vector<LocalAdNetwork::Delivery> LocalAdNetwork::TakeFinished(std::uint64_t tick) {
    std::vector<Delivery> batch;
    std::unique_lock lock(mutex_);
    // Without a worker thread the tick has already been answered, so this does not block. When the
    // wait is switched off, whatever is finished is taken and the rest comes in a later frame.
    if (settings_.waitForWorker) answered_.wait(lock, [&] { return answeredTick_ >= tick; });
    batch.swap(outbox_);
    return batch;
}

// The worker's answers form one stream whatever its speed; only how much of it a frame takes
// depends on timing. The outside timing decides that amount: what is finished now in play, the
// recorded amount on replay (waited for; the stream never runs short unless the replay went
// another way than the session).
std::vector<LocalAdNetwork::Delivery> LocalAdNetwork::TakeAsDecided(std::uint64_t tick) {
    std::size_t finished = 0;
    {
        std::unique_lock lock(mutex_);
        if (settings_.waitForWorker) answered_.wait(lock, [&] { return answeredTick_ >= tick; });
        finished = outbox_.size();
    }
    // With 3 events finished and a decision of 2, two are taken and the third stays at the front
    // of outbox_ for a later frame.
    const std::size_t wanted = outside_->Take(OutsideChannel::AdEvents, static_cast<std::uint32_t>(finished));
    std::unique_lock lock(mutex_);
    // Stops at the answered tick as well, because after it this frame's requests can add nothing
    // more and a plain wait for the amount could last forever.
    answered_.wait(lock, [&] { return outbox_.size() >= wanted || answeredTick_ >= tick; });
    if (outbox_.size() < wanted)
        throw std::runtime_error("the ad network has " + std::to_string(outbox_.size()) + " events for this frame, not the " +
                                 std::to_string(wanted) + " recorded: the replay went another way");
    std::vector<Delivery> batch(std::make_move_iterator(outbox_.begin()),
                                std::make_move_iterator(outbox_.begin() + static_cast<std::ptrdiff_t>(wanted)));
    outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<std::ptrdiff_t>(wanted));
    return batch;
}

// True when a tick now could hand nothing over: every request so far has been answered and the
// worker's earliest scheduled event is not due yet. Decided only from the calls and the game
// time (the worker has answered every tick when it is waited for), so it never changes a run.
// A recorded or replayed session asks every frame: its outside timing takes the answers of
// each tick.
bool LocalAdNetwork::NothingToAsk(double now) {
    if (postedSinceTick_ || outside_) return false;
    std::lock_guard lock(mutex_);
    // An unanswered tick makes this false, since nextDue_ is then out of date. With the next event
    // due at 4.0, frames before 4.0 skip the tick and the frame at 4.0 asks.
    return answeredTick_ == ticks_ && now < nextDue_;
}

LocalAdNetwork::Request LocalAdNetwork::MakeRequest(Op op, AdFormat format, std::string adUnitId,
                                                    std::string placement, double time, std::uint64_t id) {
    Request r;
    r.op = op;
    r.format = format;
    r.adUnitId = std::move(adUnitId);
    r.placement = std::move(placement);
    r.time = time;
    r.id = id;
    return r;
}

void LocalAdNetwork::Post(Request request) {
    // Only the game thread reads or writes this flag, so it needs no lock.
    postedSinceTick_ = true;
    {
        std::lock_guard lock(mutex_);
        inbox_.push_back(std::move(request));
    }
    wake_.notify_one();
}

void LocalAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    Post(MakeRequest(Op::Load, format, adUnitId, {}, now_));
}

bool LocalAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
    // Asked every frame: looked up without making a key (a copy of the unit's name).
    for (const auto& [key, loaded] : loaded_)
        if (key.first == format && key.second == adUnitId) return loaded;
    return false;
}

void LocalAdNetwork::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    // Refused shows use up an id too, which keeps ids equal to the count of Show calls for the
    // format. Interstitial and rewarded shows count separately.
    Request r = MakeRequest(Op::Show, format, adUnitId, placement, now_, ++shows_[format]);
    // A refusal is decided here from the game thread's state but still travels as a request, so
    // its DisplayFailed event arrives through DeliverPending like any other.
    if (fullScreenAd_) r.refusal = AdErrorCode::FullscreenAdAlreadyShowing;
    else if (!IsReady(format, adUnitId)) r.refusal = AdErrorCode::FullscreenAdNotReady;
    if (!r.refusal) {
        loaded_[{format, adUnitId}] = false;  // the loaded ad is used up by this show
        // Set before the worker answers, so a second show in the same frame is already refused.
        fullScreenAd_ = FullScreenAd{format, adUnitId, placement, now_, false, r.id};
    }
    Post(std::move(r));
}

// The network's own state follows each event before the game's handlers see it.
void LocalAdNetwork::Apply(const Delivery& d) {
    if (d.sdkInitialized) return;
    const AdEvent& e = d.event;
    // Matches the event to the ad now open. If show 1 is open and show 2 is refused, the failure
    // carries id 2 and must not clear show 1. The format is compared as well, because both formats
    // can have a show with the same id.
    const bool current = fullScreenAd_ && e.showId != 0 && fullScreenAd_->format == e.format &&
                         fullScreenAd_->showId == e.showId;
    switch (e.kind) {
        case AdEventKind::Loaded:
            if (e.format == AdFormat::Banner) {
                Banner& b = banners_[e.adUnitId];
                b.loaded = true;
                // Each newly loaded banner ad pays once, so the mark is reset before the payment
                // check.
                b.paid = false;
                PayBannerIfShown(e.adUnitId);
            } else {
                loaded_[{e.format, e.adUnitId}] = true;
            }
            break;
        case AdEventKind::Displayed:
            if (current) fullScreenAd_->displayed = true;
            break;
        case AdEventKind::DisplayFailed:
            if (current) fullScreenAd_.reset();
            break;
        default: break;
    }
}

void LocalAdNetwork::Dispatch(const Delivery& d) {
    if (d.sdkInitialized) {
        const SdkConfiguration config;
        for (std::size_t i = 0; i < initializedHandlers_.size(); ++i) initializedHandlers_[i](config);
        return;
    }
    auto it = handlers_.find({d.event.format, d.event.kind});
    if (it == handlers_.end()) return;
    // By index: a handler may subscribe more handlers.
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        // Copied, because a subscription made inside the handler can reallocate the vector and
        // destroy the function while it runs.
        const AdEventHandler handler = it->second[i];
        handler(d.event);
    }
}

void LocalAdNetwork::PayBannerIfShown(const std::string& adUnitId) {
    Banner& b = banners_[adUnitId];
    // Called both on showing and on loading, so whichever comes second triggers the payment.
    // Hiding and showing the same loaded ad does not pay again.
    if (!b.loaded || !b.shown || b.paid) return;
    b.paid = true;
    Post(MakeRequest(Op::BannerImpression, AdFormat::Banner, adUnitId, {}, now_));
}

// ---- worker ----

void LocalAdNetwork::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !inbox_.empty(); });
        // Tested before the inbox, so requests still waiting at this point are dropped on
        // shutdown.
        if (stopping_) return;
        // WorkInbox takes the mutex itself, so it must be free here.
        lock.unlock();
        WorkInbox();
        lock.lock();
    }
}

// Takes requests one by one in the order they were posted. The lock is released during the work,
// so the game thread can keep posting and WorkTick can lock for its answer.
void LocalAdNetwork::WorkInbox() {
    for (;;) {
        std::unique_lock lock(mutex_);
        if (inbox_.empty()) return;
        Request r = std::move(inbox_.front());
        inbox_.pop_front();
        lock.unlock();
        if (workerHook_) workerHook_();
        Work(r);
    }
}

void LocalAdNetwork::Work(const Request& r) {
    switch (r.op) {
        case Op::Initialize:
            // Stored as soon as the request is worked on, although the time may lie ahead;
            // WorkLoad compares against it. A request at 2.0 with a latency of 0.5 makes loads
            // succeed or fail by chance from 2.5.
            initializedAt_ = r.time + settings_.initLatency;
            Schedule(*initializedAt_, Delivery{true, {}});
            return;
        case Op::Load: return WorkLoad(r);
        case Op::Show: return WorkShow(r);
        case Op::Close: return WorkClose(r);
        case Op::Click:
            Schedule(r.time, MakeEvent(r.format, AdEventKind::Clicked, r.adUnitId, r.placement, r.id));
            return;
        case Op::BannerImpression:
            Schedule(r.time, MakeEvent(AdFormat::Banner, AdEventKind::RevenuePaid, r.adUnitId));
            return;
        case Op::Tick: return WorkTick(r);
    }
}

void LocalAdNetwork::WorkLoad(const Request& r) {
    // Fails at the request's own time and draws no random number, so an early load does not shift
    // the outcomes of later ones.
    if (!initializedAt_ || r.time < *initializedAt_) {
        AdEvent e = MakeEvent(r.format, AdEventKind::LoadFailed, r.adUnitId);
        e.error = {AdErrorCode::Unspecified, "the SDK has not finished initialising"};
        Schedule(r.time, std::move(e));
        return;
    }
    // Drawn when the request is worked on, not when the event falls due, so the random sequence
    // follows the order of the calls.
    const bool fills = Draw() < settings_.fill;
    AdEvent e = MakeEvent(r.format, fills ? AdEventKind::Loaded : AdEventKind::LoadFailed, r.adUnitId);
    if (!fills) e.error = {settings_.error, "no ad for this request"};
    Schedule(r.time + settings_.latency, std::move(e));
}

void LocalAdNetwork::WorkShow(const Request& r) {
    std::optional<AdErrorCode> failure = r.refusal;
    // A refused show skips the draw and leaves the random sequence where it was.
    if (!failure && Draw() < settings_.displayFail) failure = AdErrorCode::AdDisplayFailed;
    if (failure) {
        AdEvent e = MakeEvent(r.format, AdEventKind::DisplayFailed, r.adUnitId, r.placement, r.id);
        e.error = {*failure, "the ad could not be shown"};
        Schedule(r.time, std::move(e));
        return;
    }
    // All share one due time, so their order numbers keep Displayed ahead of RevenuePaid.
    Schedule(r.time, MakeEvent(r.format, AdEventKind::Displayed, r.adUnitId, r.placement, r.id));
    Schedule(r.time, MakeEvent(r.format, AdEventKind::RevenuePaid, r.adUnitId, r.placement, r.id));
    if (r.format != AdFormat::Rewarded) return;
    AdEvent reward = MakeEvent(r.format, AdEventKind::RewardEarned, r.adUnitId, r.placement, r.id);
    reward.reward = {"reward", 1};
    // Must come just before the Schedule call below: order_ is the number that call will give the
    // reward, and WorkClose finds the reward by it.
    reward_ = PendingReward{r.id, order_};
    Schedule(r.time + settings_.watch, std::move(reward));
}

void LocalAdNetwork::WorkClose(const Request& r) {
    // Closed before the watch time: the reward that was coming is taken back.
    if (r.format == AdFormat::Rewarded && reward_ && reward_->showId == r.id) {
        const std::uint64_t order = reward_->order;
        // With an ad shown at 10 and a watch time of 5, the reward is due at 15. Closing at 12
        // removes it; closing at 15 keeps it, and its lower order number puts it before Hidden.
        std::erase_if(schedule_, [&](const Scheduled& s) { return s.order == order && s.due > r.time; });
        reward_.reset();
    }
    Schedule(r.time, MakeEvent(r.format, AdEventKind::Hidden, r.adUnitId, r.placement, r.id));
}

// Hands every event due by the tick's time to the game thread, by due time, then in the order
// they were scheduled.
void LocalAdNetwork::WorkTick(const Request& r) {
    // Events not yet due move to the front and stay in schedule_; those due collect at the end and
    // are moved out.
    auto split = std::stable_partition(schedule_.begin(), schedule_.end(),
                                       [&](const Scheduled& s) { return s.due > r.time; });
    std::vector<Scheduled> due(std::make_move_iterator(split), std::make_move_iterator(schedule_.end()));
    schedule_.erase(split, schedule_.end());
    // Order numbers are unique, so an unstable sort still gives one fixed result. Events (due 2.0,
    // order 7), (2.0, 5) and (1.5, 9) come out as 9, 5, 7.
    std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Infinity stands for an empty schedule, so NothingToAsk holds until something new is posted.
    double next = std::numeric_limits<double>::infinity();
    for (const Scheduled& s : schedule_) next = std::min(next, s.due);
    // Events, next due time and tick number are published under one lock, so a waiter that sees
    // the tick answered also sees its events.
    std::lock_guard lock(mutex_);
    for (Scheduled& s : due) outbox_.push_back(std::move(s.delivery));
    nextDue_ = next;
    answeredTick_ = r.id;
    answered_.notify_all();
}

// The growing order number breaks ties between events due at the same time.
void LocalAdNetwork::Schedule(double due, Delivery d) { schedule_.push_back({due, order_++, std::move(d)}); }

void LocalAdNetwork::Schedule(double due, AdEvent e) { Schedule(due, Delivery{false, std::move(e)}); }

// Fills the unit and format both in the event and in its info, which handlers may read separately.
// The configured revenue goes into every event, whatever its kind.
AdEvent LocalAdNetwork::MakeEvent(AdFormat format, AdEventKind kind, const std::string& adUnitId,
                                  const std::string& placement, std::uint64_t showId) const {
    AdEvent e;
    e.showId = showId;
    e.format = format;
    e.kind = kind;
    e.adUnitId = adUnitId;
    e.info.adUnitIdentifier = adUnitId;
    e.info.adFormat = std::string(AdFormatName(format));
    e.info.networkName = settings_.networkName;
    e.info.placement = placement;
    e.info.revenue = settings_.revenue;
    return e;
}

double LocalAdNetwork::Draw() {
    // splitmix64: the same numbers on every machine and standard library.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift keeps 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // below 1. A fill of 1 therefore always succeeds and a displayFail of 0 never triggers.
    return double(z >> 11) * 0x1.0p-53;
}

}  // namespace platform
