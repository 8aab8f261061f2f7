/*
 * Collects lines in memory and appends them to a file in batches, on its own thread if
 * WorkerThreads() is true, otherwise in whichever call runs WriteQueued. The queue is swapped out
 * under the mutex and written without it, so appending does not wait for the disk.
 */
#include "platform/analytics/JsonLineFile.h"

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace platform {

JsonLineFile::JsonLineFile(std::filesystem::path path, Log& log)
    : path_(std::move(path)), log_(log) {
    if (WorkerThreads())
        writer_ = std::thread([this] { Run(); });
    else
        step_.emplace([this] { WriteQueued(); });
}

JsonLineFile::~JsonLineFile() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (!writer_.joinable()) {
        // With no thread to join, whatever is still queued is written here.
        WriteQueued();
        return;
    }
    wake_.notify_one();
    writer_.join();
}

void JsonLineFile::Append(const nlohmann::json& line) { AppendText(line.dump()); }

void JsonLineFile::AppendText(std::string text) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(text));
        ++appended_;
    }
    wake_.notify_one();
}

void JsonLineFile::Flush() {
    if (!writer_.joinable()) return WriteQueued();
    std::unique_lock lock(mutex_);
    // Lines appended after this point are not waited for.
    const std::uint64_t target = appended_;
    written_.wait(lock, [&] { return done_ >= target; });
}

void JsonLineFile::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Stops only once the queue is empty, so lines appended before destruction are still
        // handled.
        if (queue_.empty() && stopping_) return;
        lock.unlock();
        WriteQueued();
        lock.lock();
    }
}

void JsonLineFile::WriteQueued() {
    std::deque<std::string> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    if (batch.empty()) return;
    WriteBatch(batch);
    {
        std::lock_guard lock(mutex_);
        // Counts lines that failed to write as well, or Flush would wait forever after an error.
        done_ += batch.size();
    }
    written_.notify_all();
}

void JsonLineFile::WriteBatch(std::deque<std::string>& batch) {
    if (!out_.is_open()) out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
    if (out_.is_open()) {
        std::string chunk;
        for (const std::string& line : batch) chunk.append(line).push_back('\n');
        out_.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out_.flush();
        if (out_.good()) return;
        // Closed so that the next batch tries to open the file anew.
        out_.close();
    }
    if (reportedFailure_) return;
    reportedFailure_ = true;
    log_.Error("cannot write analytics events to " + path_.string() + "; further events are dropped");
}

}  // namespace platform
