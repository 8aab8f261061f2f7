#pragma once
// JsonLineFile: appends one JSON object per line to a file, from a background thread (or,
// without worker threads, between frames: platform/core/BackgroundWork.h), so the frame never
// waits on disk. Lines are written whole and in the order they were appended; the
// file is opened in append mode, so earlier sessions' lines stay. A file that cannot be written
// is reported once to the log (which must be thread-safe) and its lines are dropped.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/BackgroundWork.h"

namespace platform {

class Log;

class JsonLineFile {
public:
    JsonLineFile(std::filesystem::path path, Log& log);
    // Writes every line still queued, then stops the writer.
    ~JsonLineFile();
    JsonLineFile(const JsonLineFile&) = delete;
    JsonLineFile& operator=(const JsonLineFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Queues one line; returns at once.
    void Append(const nlohmann::json& line);
    // Queues one line already in JSON text (one line, no line break); returns at once.
    void AppendText(std::string line);
    // Waits until every line appended so far has been written (or dropped).
    void Flush();

private:
    void Run();
    void WriteQueued();  // writes the lines queued so far
    void WriteBatch(std::deque<std::string>& batch);

    std::filesystem::path path_;
    Log& log_;
    std::ofstream out_;
    bool reportedFailure_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<std::string> queue_;
    std::uint64_t appended_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    std::optional<BackgroundStep> step_;  // without a writer thread
    std::thread writer_;  // last: starts once everything above is built
};

}  // namespace platform
