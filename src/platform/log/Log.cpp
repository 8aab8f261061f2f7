#include "platform/log/Log.h"

#include <cstdio>

namespace platform {

void StderrLog::Write(LogLevel level, std::string_view text) {
    static constexpr const char* kPrefix[] = {"", "warning: ", "error: "};
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(text.size()), text.data());
}

void RecordingLog::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<RecordingLog::Line> RecordingLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool RecordingLog::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
