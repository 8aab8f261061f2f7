/*
 * Keeps the process-wide values and a one-shot subscriber list, which raising empties before the
 * handlers run.
 */
#include "publisher/RemoteConfigValues.h"

#include <algorithm>

namespace game {

RemoteConfigValues::Subscription RemoteConfigValues::SubscribeOnRemoteConfigValuesReceived(
    std::function<void()> handler) {
    const Subscription id = nextId_++;
    subscribers_.push_back({id, std::move(handler)});
    return id;
}

void RemoteConfigValues::Unsubscribe(Subscription id) {
    std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

void RemoteConfigValues::RaiseOnRemoteConfigValuesReceived() {
    std::vector<Subscriber> raised;
    // Swapping the list out first lets handlers subscribe or unsubscribe without disturbing the
    // loop. A handler added during the raise waits for the next one.
    raised.swap(subscribers_);
    for (const Subscriber& s : raised)
        if (s.handler) s.handler();
}

std::size_t RemoteConfigValues::subscriberCount() { return subscribers_.size(); }

// `nextId_` is left alone, so an id from before the reset cannot match a later subscriber.
void RemoteConfigValues::Reset() {
    int_grace_time = 0.0;
    int_grace_level = 0;
    cooldown_between_INTs = 0.0;
    cooldown_after_RVs = 0.0;
    Show_int_if_fail = false;
    INT_in_stage = false;
    subscribers_.clear();
}

}  // namespace game
