#pragma once
// HookJournal: the lines test components write as their hooks run, in order. While a journal
// lives it is the one HookJournal::Note writes to (the newest one); with none alive, notes
// are dropped, so hooks that run after a test (world shutdown) are harmless.

#include <string>
#include <vector>

namespace testing_support {

class HookJournal : public std::vector<std::string> {
public:
    HookJournal() : previous_(active_) { active_ = this; }
    ~HookJournal() { active_ = previous_; }
    HookJournal(const HookJournal&) = delete;
    HookJournal& operator=(const HookJournal&) = delete;

    static void Note(const std::string& line) {
        if (active_) active_->push_back(line);
    }

private:
    HookJournal* previous_;
    static inline HookJournal* active_ = nullptr;
};

}  // namespace testing_support
