#pragma once
// RepeatFolder: folds a run of repeated log entries the way system logs do. An entry that
// starts repeating what came just before (one entry again and again, or a group of up to
// kMaxGroup entries in the same order again and again) is held back; the run is then reported by
// one line, "last entry repeated N times" or "last K entries repeated N times", written when an
// entry that breaks the run comes, when the run has gone on for `reportAfter` (a long run
// gives one such line per period), when it has gone quiet (TickQuiet), or at Finish. An unfinished round of the group is written
// out entry by entry after the count, so nothing is lost and the order stays. Not thread-safe:
// the owner locks.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace platform {

class RepeatFolder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMaxGroup = 4;

    struct Entry {
        LogLevel level;
        std::string tag;
        std::string text;
        bool operator==(const Entry&) const = default;
    };

    explicit RepeatFolder(Clock::duration reportAfter) : reportAfter_(reportAfter) {}

    // Takes the next entry; what is to be written now (maybe nothing) is appended to `out`.
    void Add(LogLevel level, std::string_view tag, std::string_view text, Clock::time_point now,
             std::vector<Entry>& out);
    // Writes the count of a run that has gone on for `reportAfter` (the run goes on).
    void Tick(Clock::time_point now, std::vector<Entry>& out);
    // Writes the count of a run whose last entry came at least `quiet` ago (the run may go on).
    void TickQuiet(Clock::time_point now, Clock::duration quiet, std::vector<Entry>& out);
    // Ends a run: its count and its unfinished round.
    void Finish(std::vector<Entry>& out);

private:
    void Emit(Entry e, std::vector<Entry>& out);
    void ReportCount(std::vector<Entry>& out);

    Clock::duration reportAfter_;
    std::deque<Entry> recent_;     // the last entries written, newest last (at most kMaxGroup)
    std::size_t group_ = 0;        // size of the repeating group; 0: no run
    std::size_t next_ = 0;         // the group's entry expected next
    long long rounds_ = 0;         // whole rounds held back and not yet counted in a line
    std::vector<Entry> partial_;   // the entries of the round in progress
    Clock::time_point since_{};    // when the count was last written (or the run began)
    Clock::time_point last_{};     // when the run's latest entry came
};

}  // namespace platform
