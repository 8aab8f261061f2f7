/*
 * Writes byte chunks to a file in the order they were appended, away from the caller's thread
 * where possible. Append queues a chunk under the mutex; the writer thread swaps the whole queue
 * out and writes it unlocked, so appending does not wait for the disk. Without a thread, Pump does
 * the same work on its caller.
 */
#include "platform/replay/BackgroundFile.h"

#include <system_error>

#include "platform/log/Log.h"

namespace platform {

BackgroundFile::BackgroundFile(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {
    out_ = std::fopen(path_.string().c_str(), "wb");
    if (!out_) {
        log_.Warning("cannot write " + path_.string() + "; this session is not recorded");
        reportedFailure_ = true;
    }
    try {
        writer_ = std::thread([this] { Run(); });
        threaded_ = true;
    } catch (const std::system_error&) {
        threaded_ = false;  // written by Pump between frames
    }
}

BackgroundFile::~BackgroundFile() {
    if (threaded_) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    // Without a writer thread, this is what writes the chunks still queued.
    Pump();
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

void BackgroundFile::Pump() {
    if (threaded_ && !stopping_) return;
    std::deque<std::string> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (const std::string& bytes : batch) Write(bytes);
    if (out_) std::fflush(out_);
    std::lock_guard lock(mutex_);
    // Chunks count as done even when the write failed, so Flush cannot wait forever on a broken
    // file.
    done_ += batch.size();
    written_.notify_all();
}

void BackgroundFile::Flush() {
    if (!threaded_) return Pump();
    std::unique_lock lock(mutex_);
    // Fixed on entry: chunks appended during the wait do not prolong it.
    const std::uint64_t target = appended_;
    written_.wait(lock, [&] { return done_ >= target; });
}

void BackgroundFile::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Stopping ends the loop only once the queue is empty, so chunks appended before it are
        // still written.
        if (queue_.empty() && stopping_) return;
        std::deque<std::string> batch;
        batch.swap(queue_);
        lock.unlock();
        for (const std::string& bytes : batch) Write(bytes);
        if (out_) std::fflush(out_);
        lock.lock();
        done_ += batch.size();
        written_.notify_all();
    }
}

void BackgroundFile::Write(const std::string& bytes) {
    if (!out_) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size()) return;
    if (!reportedFailure_) log_.Warning("cannot write " + path_.string() + "; the rest of this session is not recorded");
    reportedFailure_ = true;
    // A null out_ turns later writes into no-ops.
    std::fclose(out_);
    out_ = nullptr;
}

}  // namespace platform
