/*
 * Names the statuses as lower-case words and keeps reported events in memory. Progression and
 * design events go to separate lists, each in call order, so the order between the two kinds is
 * not kept. One mutex guards both lists.
 */
#include "platform/analytics/ProgressionAnalytics.h"

namespace platform {

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
        case ProgressionStatus::Undefined: break;
    }
    // Also covers a value cast from outside the enum.
    return "undefined";
}

void ProgressionRecorder::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
    std::lock_guard lock(mutex_);
    progression_.push_back({status, progression});
}

void ProgressionRecorder::NewDesignEvent(const std::string& eventId) {
    std::lock_guard lock(mutex_);
    design_.push_back(eventId);
}

// Returns a copy made under the lock, so the caller can walk it while other threads add or clear.
std::vector<ProgressionRecorder::Event> ProgressionRecorder::progressionEvents() const {
    std::lock_guard lock(mutex_);
    return progression_;
}

std::vector<std::string> ProgressionRecorder::designEvents() const {
    std::lock_guard lock(mutex_);
    return design_;
}

void ProgressionRecorder::Clear() {
    std::lock_guard lock(mutex_);
    progression_.clear();
    design_.clear();
}

}  // namespace platform
