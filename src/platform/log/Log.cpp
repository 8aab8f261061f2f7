/*
 * Formats log entries for standard error or keeps them in memory for tests. Both logs take their
 * mutex for the whole of each call, so entries from several threads do not mix.
 */
#include "platform/log/Log.h"

#include <cstdio>

namespace platform {

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void StderrLog::Write(LogLevel level, std::string_view tag, std::string_view text) {
    // Indexed by the level's numeric value, so the order must match LogLevel.
    static constexpr const char* kPrefix[] = {"", "warning: ", "error: "};
    std::lock_guard lock(mutex_);
    // The texts are views that need not end in a null byte, hence the explicit lengths.
    if (tag == kDefaultLogTag)
        std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(text.size()), text.data());
    else
        std::fprintf(stderr, "%s%.*s: %.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(tag.size()),
                     tag.data(), static_cast<int>(text.size()), text.data());
}

void RecordingLog::Write(LogLevel level, std::string_view tag, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text), std::string(tag)});
}

// Returns a copy, since a reference would be read after the lock is released.
std::vector<RecordingLog::Line> RecordingLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> RecordingLog::texts(std::string_view tag) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.tag == tag) out.push_back(l.text);
    return out;
}

// Searches the texts only, not the tags, and case matters.
bool RecordingLog::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void RecordingLog::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
