#include "platform/log/SystemLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform {
namespace {

constexpr char kLevelLetter[] = {'I', 'W', 'E'};
constexpr auto kWriteBehind = std::chrono::milliseconds(100);
constexpr auto kQuietRun = std::chrono::seconds(1);  // a run this long without an entry is counted

}  // namespace

bool ParseLogLevel(std::string_view text, LogLevel& level) {
    for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (text != ToString(l)) continue;
        level = l;
        return true;
    }
    return false;
}

SystemLog::SystemLog(Options options)
    : options_(std::move(options)),
      terminalFolder_(options_.repeatReportAfter),
      fileFolder_(options_.repeatReportAfter) {
    if (options_.file.empty()) return;
    ring_.resize(std::max<std::size_t>(options_.slots, 2));
    if (WorkerThreads())
        writer_ = std::thread([this] { Run(); });
    else
        step_.emplace([this] {
            ReportLongRuns();
            WriteQueued();
        });
}

SystemLog::~SystemLog() {
    {
        std::lock_guard lock(terminalMutex_);
        std::vector<RepeatFolder::Entry> rest;
        terminalFolder_.Finish(rest);
        for (const auto& e : rest) PrintTerminal(e.level, e.tag, e.text);
    }
    if (!writesFile()) return;
    {
        std::lock_guard lock(fileWriteMutex_);
        folded_.clear();
        fileFolder_.Finish(folded_);
        for (const auto& e : folded_) QueueFile(e.level, e.tag, e.text);
    }
    if (step_) {  // no writer thread: what is queued is written now
        WriteQueued();
        if (out_) std::fclose(out_);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    if (out_) std::fclose(out_);
}

// A run of repeats that has gone quiet gets its count a moment later, not only at the next
// entry. Writer thread; skipped while a Write holds the file side (it may be waiting for this
// thread).
void SystemLog::ReportLongRuns() {
    const auto quiet = std::min<RepeatFolder::Clock::duration>(options_.repeatReportAfter, kQuietRun);
    if (fileWriteMutex_.try_lock()) {
        folded_.clear();
        fileFolder_.TickQuiet(Now(), quiet, folded_);
        for (const auto& e : folded_) QueueFile(e.level, e.tag, e.text);
        fileWriteMutex_.unlock();
    }
    std::lock_guard lock(terminalMutex_);
    std::vector<RepeatFolder::Entry> shown;
    terminalFolder_.TickQuiet(Now(), quiet, shown);
    for (const auto& e : shown) PrintTerminal(e.level, e.tag, e.text);
}

RepeatFolder::Clock::time_point SystemLog::Now() const {
    return options_.clock ? options_.clock() : RepeatFolder::Clock::now();
}

void SystemLog::Write(LogLevel level, std::string_view tag, std::string_view text) {
    if (level >= options_.terminalLevel) WriteTerminal(level, tag, text);
    if (writesFile()) WriteFile(level, tag, text);
}

void SystemLog::WriteFile(LogLevel level, std::string_view tag, std::string_view text) {
    std::lock_guard lock(fileWriteMutex_);
    folded_.clear();
    fileFolder_.Add(level, tag, text, Now(), folded_);
    for (const auto& e : folded_) QueueFile(e.level, e.tag, e.text);
}

void SystemLog::QueueFile(LogLevel level, std::string_view tag, std::string_view text) {
    const std::size_t capacity = ring_.size();
    std::size_t needed = std::max<std::size_t>(1, (text.size() + kSlotText - 1) / kSlotText);
    if (needed > capacity) {  // cut a text longer than the whole ring
        needed = capacity;
        text = text.substr(0, capacity * kSlotText);
    }
    tag = tag.substr(0, kSlotTag);
    if (step_ && capacity - (head_ - tail_) < needed) WriteQueued();  // no writer to make room

    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return capacity - (head_ - tail_) >= needed || stopping_; });
    if (stopping_) return;
    for (std::size_t i = 0; i < needed; ++i) {
        Slot& s = ring_[(head_ + i) % capacity];
        const std::string_view part = text.substr(std::min(text.size(), i * kSlotText), kSlotText);
        s.level = level;
        s.tagLength = static_cast<std::uint8_t>(tag.size());
        s.textLength = static_cast<std::uint16_t>(part.size());
        s.continued = i + 1 < needed;
        std::memcpy(s.tag, tag.data(), tag.size());
        std::memcpy(s.text, part.data(), part.size());
    }
    head_ += needed;
    if (head_ - tail_ >= capacity / 2) wake_.notify_one();
}

void SystemLog::Flush() {
    if (step_) WriteQueued();
    if (!writer_.joinable()) return;
    std::unique_lock lock(mutex_);
    const std::uint64_t target = head_;
    flushWanted_ = true;
    wake_.notify_one();
    room_.wait(lock, [&] { return done_ >= target; });
    flushWanted_ = false;
}

void SystemLog::WriteTerminal(LogLevel level, std::string_view tag, std::string_view text) {
    if (!options_.terminal) return;
    std::lock_guard lock(terminalMutex_);
    std::vector<RepeatFolder::Entry> shown;
    terminalFolder_.Add(level, tag, text, Now(), shown);
    for (const auto& e : shown) PrintTerminal(e.level, e.tag, e.text);
}

void SystemLog::PrintTerminal(LogLevel level, std::string_view tag, std::string_view text) {
    static constexpr const char* kPrefix[] = {"", "warning: ", "error: "};
    if (tag == kDefaultLogTag)
        std::fprintf(options_.terminal, "%s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(text.size()),
                     text.data());
    else
        std::fprintf(options_.terminal, "%s%.*s: %.*s\n", kPrefix[static_cast<int>(level)],
                     static_cast<int>(tag.size()), tag.data(), static_cast<int>(text.size()), text.data());
}

void SystemLog::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kWriteBehind, [&] {
            return stopping_ || (head_ != tail_ && (flushWanted_ || head_ - tail_ >= ring_.size() / 2));
        });
        if (head_ == tail_) {
            if (stopping_) return;
            lock.unlock();
            ReportLongRuns();
            lock.lock();
            continue;
        }
        lock.unlock();
        WriteQueued();
        lock.lock();
    }
}

void SystemLog::WriteQueued() {
    {
        std::lock_guard lock(mutex_);
        if (head_ == tail_) return;
        batch_.clear();
        for (std::uint64_t i = tail_; i < head_; ++i) batch_.push_back(ring_[i % ring_.size()]);
        tail_ = head_;
    }
    room_.notify_all();
    chunk_.clear();
    bool lineOpen = false;
    for (const Slot& s : batch_) AppendSlot(s, chunk_, lineOpen);
    WriteOut(chunk_);
    {
        std::lock_guard lock(mutex_);
        done_ += batch_.size();
    }
    room_.notify_all();
}

// One entry becomes "L tag: line" for every line of its text; a slot that continues the
// previous one adds to the same text.
void SystemLog::AppendSlot(const Slot& slot, std::string& out, bool& lineOpen) const {
    const std::string_view tag(slot.tag, slot.tagLength);
    auto prefix = [&] {
        out += kLevelLetter[static_cast<int>(slot.level)];
        out += ' ';
        out.append(tag);
        out += ": ";
    };
    if (!lineOpen) prefix();
    for (std::size_t i = 0; i < slot.textLength; ++i) {
        const char c = slot.text[i];
        out += c;
        if (c == '\n') prefix();
    }
    lineOpen = slot.continued;
    if (!lineOpen) out += '\n';
}

void SystemLog::OpenFile() {
    std::error_code ec;
    if (options_.file.has_parent_path()) std::filesystem::create_directories(options_.file.parent_path(), ec);
    out_ = std::fopen(options_.file.c_str(), "ab");
    if (!out_) return;
    fileBytes_ = std::filesystem::file_size(options_.file, ec);
    if (ec) fileBytes_ = 0;
}

void SystemLog::WriteOut(const std::string& chunk) {
    if (!out_ && !reportedFailure_) OpenFile();
    if (out_ && fileBytes_ > 0 && fileBytes_ + chunk.size() > options_.maxFileBytes) {
        std::fclose(out_);
        std::error_code ec;
        std::filesystem::path older = options_.file;
        older += ".1";
        std::filesystem::rename(options_.file, older, ec);
        out_ = std::fopen(options_.file.c_str(), ec ? "ab" : "wb");
        fileBytes_ = 0;
    }
    if (!out_ || std::fwrite(chunk.data(), 1, chunk.size(), out_) != chunk.size() || std::fflush(out_) != 0) {
        if (!reportedFailure_)
            WriteTerminal(LogLevel::Error, kDefaultLogTag,
                          "cannot write the log file " + options_.file.string() + "; its entries are dropped");
        reportedFailure_ = true;
        return;
    }
    fileBytes_ += chunk.size();
}

}  // namespace platform
