/*
 * Queues byte strings under a mutex and writes them to a file in batches. Append wakes the writer
 * thread, whose Run loop calls WriteQueued; without that thread, the background step, Flush and
 * the destructor call WriteQueued themselves. Once the thread runs, out_ belongs to it until it is
 * joined, so the file is used without the lock.
 */
#include "platform/files/BackgroundFile.h"

#include "platform/log/Log.h"

namespace platform {

BackgroundFile::BackgroundFile(std::filesystem::path path, FileStart start, std::string what, Log& log)
    : path_(std::move(path)), what_(std::move(what)), log_(log) {
    out_ = std::fopen(path_.string().c_str(), start == FileStart::Replace ? "wb" : "ab");
    if (!out_) Fail();
    if (WorkerThreads())
        writer_ = std::thread([this] { Run(); });
    else
        step_.emplace([this] { WriteQueued(); });
}

BackgroundFile::~BackgroundFile() {
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        writer_.join();
    } else {
        WriteQueued();
    }
    if (out_) std::fclose(out_);
}

void BackgroundFile::Append(std::string bytes) {
    if (bytes.empty()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(bytes));
        ++appended_;
    }
    wake_.notify_one();
}

void BackgroundFile::AppendLine(std::string line) {
    line.push_back('\n');
    Append(std::move(line));
}

void BackgroundFile::Flush() {
    if (!writer_.joinable()) return WriteQueued();
    std::unique_lock lock(mutex_);
    // Counts only what was appended before this call, so later appends from other threads cannot
    // prolong the wait.
    const std::uint64_t target = appended_;
    written_.wait(lock, [&] { return done_ >= target; });
}

void BackgroundFile::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty() && stopping_) return;
        // WriteQueued takes the same mutex itself, and Append must not wait for the disk.
        lock.unlock();
        WriteQueued();
        lock.lock();
    }
}

void BackgroundFile::WriteQueued() {
    std::deque<std::string> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    if (batch.empty()) return;
    for (const std::string& bytes : batch) Write(bytes);
    if (out_ && std::fflush(out_) != 0) Fail();
    {
        std::lock_guard lock(mutex_);
        // Dropped strings count as done too; otherwise Flush would wait forever after a failure.
        done_ += batch.size();
    }
    written_.notify_all();
}

void BackgroundFile::Write(const std::string& bytes) {
    if (out_ && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) Fail();
}

void BackgroundFile::Fail() {
    // Closing and clearing out_ turns later writes into no-ops.
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (reportedFailure_) return;
    reportedFailure_ = true;
    log_.Error("cannot write " + what_ + " to " + path_.string() + "; what follows is dropped");
}

}  // namespace platform
