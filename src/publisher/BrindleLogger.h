#pragma once
// BrindleLogger: the publisher SDK's levelled logger. Every entry goes to the platform log
// with the tag "Brindle SDK". Texts are passed as views: a fixed text costs no allocation.

#include <string_view>

#include "platform/log/Log.h"

namespace game {

inline constexpr std::string_view kBrindleLogTag = "Brindle SDK";

class BrindleLogger {
public:
    explicit BrindleLogger(platform::Log& log) : log_(&log) {}
    void Info(std::string_view text) const { log_->Write(platform::LogLevel::Info, kBrindleLogTag, text); }
    void Warning(std::string_view text) const { log_->Write(platform::LogLevel::Warning, kBrindleLogTag, text); }
    void Error(std::string_view text) const { log_->Write(platform::LogLevel::Error, kBrindleLogTag, text); }

private:
    platform::Log* log_;
};

}  // namespace game
