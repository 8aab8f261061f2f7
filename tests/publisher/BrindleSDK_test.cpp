#include <gtest/gtest.h>

#include "platform/analytics/ProgressionAnalytics.h"
#include "publisher/BrindleSDK.h"

using game::BrindleSDK;
using game::LevelEvents;
using platform::ProgressionRecorder;
using platform::ProgressionStatus;

namespace {

class BrindleSDKTest : public ::testing::Test {
protected:
    void SetUp() override { BrindleSDK::SetProgressionAnalytics(&recorder); }
    void TearDown() override { BrindleSDK::SetProgressionAnalytics(nullptr); }
    ProgressionRecorder recorder;
};

TEST_F(BrindleSDKTest, LevelEventsMapByMeaningOntoProgressionStatuses) {
    struct Case {
        LevelEvents event;
        int index;
        ProgressionRecorder::Event sent;
    };
    const Case cases[] = {
        {LevelEvents::Start, 2, {ProgressionStatus::Start, "level0002"}},
        {LevelEvents::Complete, 10, {ProgressionStatus::Complete, "level0010"}},
        {LevelEvents::Fail, 37, {ProgressionStatus::Fail, "level0037"}},
        {LevelEvents::Start, 12345, {ProgressionStatus::Start, "level12345"}},
        {LevelEvents::Complete, 0, {ProgressionStatus::Complete, "level0000"}},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        BrindleSDK::TrackLevelEvents(c.event, c.index);
        EXPECT_EQ(recorder.progressionEvents(), std::vector<ProgressionRecorder::Event>{c.sent}) << c.sent.progression;
    }
}

TEST_F(BrindleSDKTest, ValueOutsideLevelEventsSendsNothing) {
    BrindleSDK::TrackLevelEvents(static_cast<LevelEvents>(3), 2);
    BrindleSDK::TrackLevelEvents(static_cast<LevelEvents>(-1), 2);
    EXPECT_TRUE(recorder.progressionEvents().empty());
}

TEST_F(BrindleSDKTest, WithoutAServiceEventsGoNowhere) {
    BrindleSDK::SetProgressionAnalytics(nullptr);
    BrindleSDK::TrackLevelEvents(LevelEvents::Start, 2);
    EXPECT_TRUE(recorder.progressionEvents().empty());
}

}  // namespace
