#pragma once
// The platform log: where log entries go. Every entry has a level, a tag naming who wrote it
// and a text (which may hold line breaks). The game's log is SystemLog (a file in the data
// directory, the terminal for warnings and errors); tests use RecordingLog.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

// The tag of entries written without one.
inline constexpr std::string_view kDefaultLogTag = "scraper";

// "info", "warning" or "error".
std::string_view ToString(LogLevel level);

class Log {
public:
    virtual ~Log() = default;
    // Must be safe to call from any thread.
    virtual void Write(LogLevel level, std::string_view tag, std::string_view text) = 0;
    void Write(LogLevel level, std::string_view text) { Write(level, kDefaultLogTag, text); }
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
};

// Writes each entry to standard error, untagged entries plain; thread-safe.
class StderrLog : public Log {
public:
    using Log::Write;
    void Write(LogLevel level, std::string_view tag, std::string_view text) override;

private:
    std::mutex mutex_;
};

// Keeps every entry for tests; thread-safe.
class RecordingLog : public Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
        std::string tag = std::string(kDefaultLogTag);
    };
    using Log::Write;
    void Write(LogLevel level, std::string_view tag, std::string_view text) override;
    std::vector<Line> lines() const;
    // The texts of the entries with `tag`, in order.
    std::vector<std::string> texts(std::string_view tag) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace platform
