/*
 * Checks the progression analytics file: one JSON object per line, appended across sessions, and
 * the report when the file cannot be written. Each test sends events to a service, has them
 * written by Flush or by the destructor, and reads back the file or the log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "platform/analytics/FileProgressionAnalytics.h"
#include "platform/log/Log.h"

using platform::FileProgressionAnalytics;
using platform::ProgressionStatus;
using testing_support::TempDir;

namespace {

// Plain json is enough here, since fields are looked up by name and key order does not matter.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(FileProgressionAnalyticsTest, WritesOneJsonLinePerEventInOrder) {
    TempDir dir;
    platform::RecordingLog log;
    {
        FileProgressionAnalytics service(dir.path(), log);
        service.NewProgressionEvent(ProgressionStatus::Start, "level0002");
        service.NewDesignEvent("tutorial_done");
        service.NewProgressionEvent(ProgressionStatus::Complete, "level0002");
    }  // the destructor writes what is queued
    const auto lines = ReadLines(dir.path() / platform::kProgressionEventsFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "progression");
    EXPECT_EQ(lines[0]["status"], "start");
    EXPECT_EQ(lines[0]["progression"], "level0002");
    EXPECT_TRUE(lines[0]["unixMs"].is_number_integer());
    EXPECT_EQ(lines[1]["event"], "design");
    EXPECT_EQ(lines[1]["id"], "tutorial_done");
    EXPECT_EQ(lines[2]["status"], "complete");
    EXPECT_TRUE(log.lines().empty());
}

TEST(FileProgressionAnalyticsTest, AppendsToTheLinesOfEarlierSessions) {
    TempDir dir;
    platform::RecordingLog log;
    // Each pass is a session of its own: the service is destroyed before the next one opens the
    // same file.
    for (const char* name : {"level0002", "level0003"}) {
        FileProgressionAnalytics service(dir.path(), log);
        service.NewProgressionEvent(ProgressionStatus::Start, name);
        service.Flush();
        // Read while the service is still alive, so Flush alone has to have written the newest
        // line.
        EXPECT_EQ(ReadLines(service.path()).back()["progression"], name);
    }
    EXPECT_EQ(ReadLines(dir.path() / platform::kProgressionEventsFile).size(), 2u);
}

TEST(FileProgressionAnalyticsTest, UnwritableFileIsReportedOnceAndEventsAreDropped) {
    TempDir dir;
    platform::RecordingLog log;
    // Neither folder exists and the service does not create them, which is what makes the write
    // fail.
    FileProgressionAnalytics service(dir.path() / "missing" / "folder", log);
    service.NewProgressionEvent(ProgressionStatus::Start, "level0002");
    service.Flush();
    // A second failing write, to show that the log stays at one line.
    service.NewProgressionEvent(ProgressionStatus::Start, "level0003");
    service.Flush();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("cannot write analytics events to"));
    EXPECT_TRUE(log.Contains("progression_events.jsonl"));
}

}  // namespace
