#include "platform/log/RepeatFolder.h"

#include <algorithm>

namespace platform {

void RepeatFolder::Add(LogLevel level, std::string_view tag, std::string_view text, Clock::time_point now,
                       std::vector<Entry>& out) {
    Entry e{level, std::string(tag), std::string(text)};
    if (group_ > 0) {
        if (e == recent_[recent_.size() - group_ + next_]) {
            partial_.push_back(std::move(e));
            last_ = now;
            if (++next_ == group_) {
                ++rounds_;
                partial_.clear();
                next_ = 0;
            }
            Tick(now, out);
            return;
        }
        Finish(out);
    }
    // The smallest group that this entry starts again.
    for (std::size_t size = 1; size <= recent_.size(); ++size) {
        if (!(e == recent_[recent_.size() - size])) continue;
        group_ = size;
        next_ = 0;
        rounds_ = 0;
        partial_.clear();
        since_ = now;
        Add(e.level, e.tag, e.text, now, out);
        return;
    }
    Emit(std::move(e), out);
}

void RepeatFolder::Tick(Clock::time_point now, std::vector<Entry>& out) {
    if (group_ == 0 || rounds_ == 0 || now - since_ < reportAfter_) return;
    ReportCount(out);
    since_ = now;
}

void RepeatFolder::TickQuiet(Clock::time_point now, Clock::duration quiet, std::vector<Entry>& out) {
    if (group_ == 0 || rounds_ == 0 || now - last_ < quiet) return;
    ReportCount(out);
    since_ = now;
}

void RepeatFolder::Finish(std::vector<Entry>& out) {
    if (group_ == 0) return;
    ReportCount(out);
    std::vector<Entry> rest;
    rest.swap(partial_);
    group_ = 0;
    next_ = 0;
    for (Entry& e : rest) Emit(std::move(e), out);
}

void RepeatFolder::ReportCount(std::vector<Entry>& out) {
    if (rounds_ == 0) return;
    // The line carries the group's tag and its most severe level, so that it goes where the
    // group went.
    const auto group = recent_.end() - static_cast<std::ptrdiff_t>(group_);
    Entry count{LogLevel::Info, group->tag, ""};
    for (auto it = group; it != recent_.end(); ++it) {
        count.level = std::max(count.level, it->level);
        if (it->tag != count.tag) count.tag = std::string(kDefaultLogTag);
    }
    count.text = (group_ == 1 ? std::string("last entry") : "last " + std::to_string(group_) + " entries") +
                 " repeated " + std::to_string(rounds_) + (rounds_ == 1 ? " time" : " times");
    out.push_back(std::move(count));  // not kept in recent_: it is no entry of the run
    rounds_ = 0;
}

void RepeatFolder::Emit(Entry e, std::vector<Entry>& out) {
    out.push_back(e);
    recent_.push_back(std::move(e));
    if (recent_.size() > kMaxGroup) recent_.pop_front();
}

}  // namespace platform
