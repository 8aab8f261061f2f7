#pragma once
// ScriptedInput: pointer and stick input read from a text script, for headless runs and bots.
//
// One step a line; each line gives the whole input from its time on, until the next line:
//   <time> [hold <x> <y> | release] [stick <sx> <sy>]
//   # a comment (from '#' to the end of the line); blank lines are ignored
// <time> is game seconds (non-decreasing from line to line); the step applies from the first
// frame whose clock has reached it. `hold` puts the pointer down at screen pixel (x, y),
// origin bottom-left; `release` or no pointer word means the pointer is up. `stick` sets the
// stick axes, each in -1..1; without it the stick is centred. Before the first line the
// pointer is up and the stick centred. Example:
//   0.5 hold 540 400 stick 0 1     # press and push the stick up
//   2.5 release                    # let go: stick back to the centre

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace platform {

class ScriptedInput : public InputSource {
public:
    struct Step {
        double time = 0.0;
        bool held = false;
        glm::vec2 position{0.0f};
        glm::vec2 stick{0.0f};
    };

    // Largest script file Load reads (16 MiB): far more than any run needs.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    explicit ScriptedInput(std::vector<Step> steps = {}) : steps_(std::move(steps)) {}
    // Reads a script; a bad line throws std::runtime_error "<name>:<line>: <what is wrong>",
    // quoting at most 40 characters of a bad word, control and non-ASCII bytes as \xNN.
    static ScriptedInput Parse(std::istream& in, const std::string& name);
    // Parse on the file at `path`; a file that cannot be read, or one larger than
    // kMaxFileBytes (refused before reading), throws too.
    static ScriptedInput Load(const std::string& path);

    const std::vector<Step>& steps() const { return steps_; }
    void Sample(InputState& state, double time, long long frame) override;

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    Step current_;
    bool wasHeld_ = false;  // the scripted finger was down in the previous frame
};

}  // namespace platform
