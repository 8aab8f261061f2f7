#pragma once
// BackgroundFile: a file written behind the frame (the session recording, the analytics line
// files). Append queues bytes and returns at once; the bytes reach the file whole, in the order
// they were appended, and are flushed to it after each batch, so what was appended is on disk
// soon even if the game is killed later. The writing happens on a thread of the file's own,
// or, without worker threads (platform/core/BackgroundWork.h), in the frame loop's step
// between frames; Flush and the destructor write what is queued at once there.
//
// The file is opened when the object is made: replaced, or appended to so that earlier
// sessions' bytes stay. A file that cannot be opened or written is reported once to the log
// (which must be thread-safe), and what is appended from then on is dropped.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/BackgroundWork.h"

namespace platform {

class Log;

enum class FileStart {
    Replace,  // a new, empty file
    Append,   // after what the file already holds
};

class BackgroundFile {
public:
    // `what` names the contents for the log ("analytics events").
    BackgroundFile(std::filesystem::path path, FileStart start, std::string what, Log& log);
    // Writes what is still queued, then closes the file.
    ~BackgroundFile();
    BackgroundFile(const BackgroundFile&) = delete;
    BackgroundFile& operator=(const BackgroundFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Queues `bytes`; returns at once.
    void Append(std::string bytes);
    // Queues `line` and a line break after it; returns at once.
    void AppendLine(std::string line);
    // Waits until everything appended so far is in the file (or dropped).
    void Flush();

private:
    void Run();
    void WriteQueued();  // writes the batch queued so far
    void Write(const std::string& bytes);
    void Fail();

    std::filesystem::path path_;
    std::string what_;
    Log& log_;
    std::FILE* out_ = nullptr;  // the writer's (or the step's) only
    bool reportedFailure_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<std::string> queue_;
    std::uint64_t appended_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    std::optional<BackgroundStep> step_;  // without a writer thread
    std::thread writer_;                  // last: starts once everything above is built
};

}  // namespace platform
