#include <gtest/gtest.h>

#include <fstream>

#include "ScraperProcess.h"
#include "TestWorld.h"
#include "platform/core/BackgroundWork.h"
#include "platform/files/BackgroundFile.h"
#include "platform/log/Log.h"

using namespace platform;
using testing_support::Slurp;
using testing_support::TempDir;

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) { std::ofstream(path) << bytes; }

// Objects made while this lives run in the chosen form: with a writer thread (the desktop) or
// without one, in the frame loop's step (the browser page).
struct WorkerThreadsFor {
    explicit WorkerThreadsFor(bool threads) { UseWorkerThreads(threads); }
    ~WorkerThreadsFor() { UseWorkerThreads(true); }
};

class BackgroundFileTest : public testing::TestWithParam<bool> {
protected:
    WorkerThreadsFor form{GetParam()};
    TempDir dir;
    RecordingLog log;
};

INSTANTIATE_TEST_SUITE_P(BothForms, BackgroundFileTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAThread" : "WithoutAThread"; });

TEST_P(BackgroundFileTest, BytesArriveWholeAndInOrderAfterWhatTheFileStartedWith) {
    struct Case {
        FileStart start;
        const char* expected;
    };
    for (const Case& c : {Case{FileStart::Replace, "ab\none\n"}, Case{FileStart::Append, "earlier\nab\none\n"}}) {
        const auto path = dir.path() / "file.txt";
        WriteFile(path, "earlier\n");
        {
            BackgroundFile file(path, c.start, "the test's bytes", log);
            file.Append("a");
            file.Append("");
            file.Append("b\n");
            file.AppendLine("one");
            file.Flush();
            EXPECT_EQ(Slurp(path), c.expected);
            file.Append("left");
        }
        EXPECT_EQ(Slurp(path), std::string(c.expected) + "left") << "the destructor writes what is queued";
    }
    EXPECT_TRUE(log.lines().empty());
}

// A file that cannot be opened (no folder) or fills up while written (/dev/full): one error
// that names the contents and the path, and the rest is dropped without another word.
TEST_P(BackgroundFileTest, AFileThatCannotBeWrittenIsReportedOnce) {
    for (const std::filesystem::path& path : {dir.path() / "missing" / "file.txt", std::filesystem::path("/dev/full")}) {
        log.Clear();
        {
            BackgroundFile file(path, FileStart::Append, "the test's bytes", log);
            file.AppendLine("one");
            file.Flush();
            file.AppendLine("two");
            file.Flush();
            file.AppendLine("three");
        }
        ASSERT_EQ(log.lines().size(), 1u) << path;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, "cannot write the test's bytes to " + path.string() + "; what follows is dropped");
    }
}

// Without a thread nothing reaches the file before the frame loop's step; a flush writes at
// once, and the destructor writes what is left.
TEST(BackgroundFileWithoutAThreadTest, WritesBetweenFramesOnFlushAndAtTheEnd) {
    WorkerThreadsFor threadless(false);
    TempDir dir;
    RecordingLog log;
    const auto path = dir.path() / "events.jsonl";
    {
        BackgroundFile lines(path, FileStart::Append, "events", log);
        lines.AppendLine("{\"n\":1}");
        EXPECT_EQ(Slurp(path), "");
        RunBackgroundWork();
        EXPECT_EQ(Slurp(path), "{\"n\":1}\n");
        lines.AppendLine("{\"n\":2}");
        lines.Flush();
        EXPECT_EQ(Slurp(path), "{\"n\":1}\n{\"n\":2}\n");
        lines.AppendLine("{\"n\":3}");
    }
    EXPECT_EQ(Slurp(path), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
