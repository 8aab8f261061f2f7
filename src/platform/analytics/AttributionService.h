#pragma once
// The attribution service: ad-revenue records for paid ad impressions and revenue events for
// purchases. Calls come from the game thread and return at once; an implementation does its own
// queueing (and writes off the frame thread). Event tokens and the app token are secrets: an
// implementation never writes them to a log line or an event file.

#include <optional>
#include <string>

namespace platform {

// One paid ad impression.
struct AttributionAdRevenue {
    std::string source;  // e.g. "applovin_max_sdk"
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string adUnit;
    std::string placement;
    bool operator==(const AttributionAdRevenue&) const = default;
};

// One revenue event (a purchase), identified by the event token it was made from.
struct AttributionEvent {
    std::string eventToken;
    double revenue = 0.0;
    std::string currency;
    std::optional<std::string> transactionId;  // set only when the purchase has one
    bool operator==(const AttributionEvent&) const = default;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void TrackAdRevenue(const AttributionAdRevenue& record) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
};

}  // namespace platform
