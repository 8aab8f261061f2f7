#pragma once
// SystemLog: the game's log, kept like a phone's system log. Every entry goes, with its level
// letter and tag, to a log file in the data directory:
//   I Brindle SDK: Interstitial loaded
//   W scraper: sound send.wav cannot be played: ...
// (an entry whose text holds line breaks gives one file line per text line, each with the
// prefix). The terminal shows the entries at or above `terminalLevel` at once, as StderrLog does.
//
// The file is written behind the frame: Write copies the entry into a ring of fixed slots made
// when the log is built (no allocation, one short lock) and a writer thread (or, without worker
// threads, the frame loop between frames: platform/core/BackgroundWork.h) appends the slots to
// the file in the order they were written. A full ring makes Write wait for room, so no entry is
// lost and the file order is the order of the Write calls. When the file would grow past
// `maxFileBytes` it is renamed to "<name>.1" (replacing the older one) and a fresh file starts,
// so the log never holds much more than twice the cap on disk.
//
// A run of repeated entries (one entry, or a group of a few in turn, such as the ad adapter's
// per-frame readiness lines) is folded in the file and on the terminal alike: the first round
// is written, then one "last entry repeated N times" line when the run is broken, every
// `repeatReportAfter` while it goes on, and when the log closes (see RepeatFolder).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/BackgroundWork.h"
#include "platform/log/Log.h"
#include "platform/log/RepeatFolder.h"

namespace platform {

inline constexpr char kLogFileName[] = "scraper.log";

class SystemLog : public Log {
public:
    struct Options {
        std::filesystem::path file;                // empty: no file, terminal only
        LogLevel terminalLevel = LogLevel::Warning;
        std::uintmax_t maxFileBytes = 1u << 20;
        std::size_t slots = 1024;                  // entries of up to kSlotText characters each
        std::FILE* terminal = stderr;
        std::chrono::steady_clock::duration repeatReportAfter = std::chrono::seconds(10);
        // Where the time of an entry comes from (tests); null: the steady clock.
        std::function<std::chrono::steady_clock::time_point()> clock = nullptr;
    };
    // Characters of text one slot holds; a longer text takes several consecutive slots.
    static constexpr std::size_t kSlotText = 200;

    explicit SystemLog(Options options);
    // Writes every entry still queued, then stops the writer.
    ~SystemLog() override;
    SystemLog(const SystemLog&) = delete;
    SystemLog& operator=(const SystemLog&) = delete;

    using Log::Write;
    void Write(LogLevel level, std::string_view tag, std::string_view text) override;
    // Waits until every entry written so far is in the file.
    void Flush();

    const std::filesystem::path& path() const { return options_.file; }

private:
    static constexpr std::size_t kSlotTag = 31;

    struct Slot {
        LogLevel level;
        std::uint8_t tagLength;
        std::uint16_t textLength;
        bool continued;  // the entry's text goes on in the next slot
        char tag[kSlotTag];
        char text[kSlotText];
    };

    void WriteTerminal(LogLevel level, std::string_view tag, std::string_view text);
    void PrintTerminal(LogLevel level, std::string_view tag, std::string_view text);
    void WriteFile(LogLevel level, std::string_view tag, std::string_view text);
    void QueueFile(LogLevel level, std::string_view tag, std::string_view text);
    RepeatFolder::Clock::time_point Now() const;
    void ReportLongRuns();
    bool writesFile() const { return writer_.joinable() || step_.has_value(); }
    void Run();
    void WriteQueued();  // appends the slots written so far to the file
    void AppendSlot(const Slot& slot, std::string& out, bool& lineOpen) const;
    void WriteOut(const std::string& chunk);
    void OpenFile();

    Options options_;
    std::mutex terminalMutex_;
    RepeatFolder terminalFolder_;  // under terminalMutex_
    std::mutex fileWriteMutex_;    // one Write at a time folds and queues for the file
    RepeatFolder fileFolder_;      // under fileWriteMutex_
    std::vector<RepeatFolder::Entry> folded_;  // scratch, under fileWriteMutex_

    std::mutex mutex_;
    std::condition_variable wake_;     // the writer: work to do
    std::condition_variable room_;     // writers waiting for free slots / Flush waiting
    std::vector<Slot> ring_;
    std::uint64_t head_ = 0;           // slots written by Write
    std::uint64_t tail_ = 0;           // slots taken by the writer
    std::uint64_t done_ = 0;           // slots on disk (or dropped)
    bool flushWanted_ = false;
    bool stopping_ = false;

    // Writer thread only (the frame's thread without one).
    std::vector<Slot> batch_;
    std::string chunk_;
    std::FILE* out_ = nullptr;
    std::uintmax_t fileBytes_ = 0;
    bool reportedFailure_ = false;

    std::optional<BackgroundStep> step_;  // without a writer thread
    std::thread writer_;  // last: starts once everything above is built
};

// Parses "info", "warning" or "error"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& level);

}  // namespace platform
