#pragma once
// BackgroundFile: a file written behind the frame. Append queues bytes and returns at once; a
// writer thread writes them in order and flushes them to the file after each batch, so what
// was appended reaches the disk soon even if the game is killed later. The file is created
// (replaced) when the object is made.
//
// Where no thread can be started (a browser page built without worker threads), nothing is
// written until Pump, which the frame loop calls between frames; writing then happens there.
// A file that cannot be written is reported once to the log and its bytes are dropped.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class Log;

class BackgroundFile {
public:
    BackgroundFile(std::filesystem::path path, Log& log);
    // Writes what is still queued, then closes the file.
    ~BackgroundFile();
    BackgroundFile(const BackgroundFile&) = delete;
    BackgroundFile& operator=(const BackgroundFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Queues `bytes`; returns at once.
    void Append(std::string bytes);
    // Between frames: writes what is queued when there is no writer thread (else nothing).
    void Pump();
    // Waits until everything appended so far is in the file (or dropped).
    void Flush();

private:
    void Run();
    void Write(const std::string& bytes);

    std::filesystem::path path_;
    Log& log_;
    std::FILE* out_ = nullptr;  // the writer's (or Pump's) only
    bool reportedFailure_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<std::string> queue_;
    std::uint64_t appended_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    bool threaded_ = false;
    std::thread writer_;
};

}  // namespace platform
