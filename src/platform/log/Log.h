#pragma once
// The platform log: where the game's log lines go (stderr in the game, a recorder in tests).

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    virtual ~Log() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
};

// Writes each line to standard error; thread-safe.
class StderrLog : public Log {
public:
    void Write(LogLevel level, std::string_view text) override;

private:
    std::mutex mutex_;
};

// Keeps every line for tests; thread-safe.
class RecordingLog : public Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view text) override;
    std::vector<Line> lines() const;
    bool Contains(std::string_view fragment) const;

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace platform
