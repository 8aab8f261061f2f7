#pragma once
// RemoteConfigValues: the six remotely configurable pacing values, process-wide, all zero or
// false when the program starts. The remote-configuration manager writes them on the game
// thread and then raises OnRemoteConfigValuesReceived once; the subscriber list is emptied as
// it is raised, so each subscriber hears it at most once.

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class RemoteConfigValues {
public:
    RemoteConfigValues() = delete;

    static inline double int_grace_time = 0.0;         // timer value when the values arrive
    static inline std::int64_t int_grace_level = 0;    // lowest scene index that shows ads
    static inline double cooldown_between_INTs = 0.0;  // timer value after an interstitial
    static inline double cooldown_after_RVs = 0.0;     // timer value after a rewarded ad
    static inline bool Show_int_if_fail = false;       // stored only
    static inline bool INT_in_stage = false;           // stored only

    using Subscription = std::uint64_t;
    // Adds a subscriber to OnRemoteConfigValuesReceived; the id removes it again.
    static Subscription SubscribeOnRemoteConfigValuesReceived(std::function<void()> handler);
    static void Unsubscribe(Subscription id);
    // Empties the subscriber list, then runs every subscriber it held, in the order added.
    static void RaiseOnRemoteConfigValuesReceived();
    static std::size_t subscriberCount();

    // Back to the start values with no subscribers (a fresh run, a test).
    static void Reset();

private:
    struct Subscriber {
        Subscription id;
        std::function<void()> handler;
    };
    static inline std::vector<Subscriber> subscribers_;
    static inline Subscription nextId_ = 1;
};

}  // namespace game
