#pragma once
// Installs an in-memory progression-analytics recorder into BrindleSDK for the lifetime of
// the object, so a test sees every level event the game sends.

#include "platform/analytics/ProgressionAnalytics.h"
#include "publisher/BrindleSDK.h"

namespace testing_support {

class RecordedProgression {
public:
    RecordedProgression() { game::BrindleSDK::SetProgressionAnalytics(&recorder_); }
    ~RecordedProgression() { game::BrindleSDK::SetProgressionAnalytics(nullptr); }
    RecordedProgression(const RecordedProgression&) = delete;
    RecordedProgression& operator=(const RecordedProgression&) = delete;

    std::vector<platform::ProgressionRecorder::Event> events() const { return recorder_.progressionEvents(); }
    void Clear() { recorder_.Clear(); }

    static platform::ProgressionRecorder::Event Start(const std::string& name) {
        return {platform::ProgressionStatus::Start, name};
    }
    static platform::ProgressionRecorder::Event Complete(const std::string& name) {
        return {platform::ProgressionStatus::Complete, name};
    }

private:
    platform::ProgressionRecorder recorder_;
};

}  // namespace testing_support
