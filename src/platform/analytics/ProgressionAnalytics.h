#pragma once
// The progression-analytics service: level progression events and free-form design events.
// Calls come from the main loop and return at once; an implementation does its own queueing.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The service's own status numbering.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// "undefined", "start", "complete" or "fail".
std::string_view ToString(ProgressionStatus status);

class ProgressionAnalytics {
public:
    virtual ~ProgressionAnalytics() = default;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void NewDesignEvent(const std::string& eventId) = 0;
};

// Keeps every event in memory, for tests; thread-safe.
class ProgressionRecorder : public ProgressionAnalytics {
public:
    struct Event {
        ProgressionStatus status;
        std::string progression;
        bool operator==(const Event&) const = default;
    };

    void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void NewDesignEvent(const std::string& eventId) override;

    std::vector<Event> progressionEvents() const;
    std::vector<std::string> designEvents() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Event> progression_;
    std::vector<std::string> design_;
};

}  // namespace platform
