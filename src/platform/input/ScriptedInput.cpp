/*
 * Parses a text script into timed input steps and plays them back frame by frame. Load checks the
 * file and hands its stream to Parse, which strips comments and has ParseLine turn each remaining
 * line into a Step. Errors in a line travel as LineError up to Parse, which adds the script's name
 * and line number. Sample then moves through the steps in one direction only, so it must be called
 * with times that do not go back.
 */
#include "platform/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/NumberText.h"

namespace platform {
namespace {

// Game time a frame may fall short of a step's time and still reach it (the clock adds floats).
constexpr double kTimeSlack = 1e-6;
// Longest word an error quotes; the rest is cut.
constexpr size_t kQuotedChars = 40;

// `word` as an error quotes it: cut to kQuotedChars, control bytes escaped, so that a stray
// binary file or a huge word gives one short line.
std::string Quoted(const std::string& word) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "'";
    for (size_t i = 0; i < word.size() && i < kQuotedChars; ++i) {
        // Without the unsigned conversion a byte such as 0xc3 could be negative and index outside
        // hex; here it gives \xc3.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += word[i];
        }
    }
    out += "'";
    if (word.size() > kQuotedChars) out += " (cut, " + std::to_string(word.size()) + " bytes)";
    return out;
}

struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Infinity and NaN are refused because a NaN would slip through the range and order checks, whose
// comparisons are all false for it.
bool ParseNumber(const std::string& word, double& out) {
    return platform::ParseDouble(word, out) && std::isfinite(out);
}

double NextNumber(std::istringstream& words, const std::string& what) {
    std::string word;
    if (!(words >> word)) throw LineError(what + " is missing");
    double v = 0.0;
    if (!ParseNumber(word, v)) throw LineError(what + " must be a number, found " + Quoted(word));
    return v;
}

ScriptedInput::Step ParseLine(const std::string& text, double previousTime) {
    std::istringstream words(text);
    // Starts from the defaults rather than the step before, so a line without a pointer word lifts
    // the pointer and one without 'stick' centres it.
    ScriptedInput::Step step;
    step.time = NextNumber(words, "the time");
    if (step.time < 0.0) throw LineError("the time must not be negative");
    if (step.time < previousTime) throw LineError("the time goes back (the line before is later)");
    bool pointerGiven = false, stickGiven = false;
    std::string word;
    while (words >> word) {
        if (word == "hold" || word == "release") {
            if (pointerGiven) throw LineError("'hold' or 'release' given twice");
            pointerGiven = true;
            step.held = word == "hold";
            if (!step.held) continue;
            step.position.x = static_cast<float>(NextNumber(words, "the x of 'hold'"));
            step.position.y = static_cast<float>(NextNumber(words, "the y of 'hold'"));
        } else if (word == "stick") {
            if (stickGiven) throw LineError("'stick' given twice");
            stickGiven = true;
            for (int axis = 0; axis < 2; ++axis) {
                const double v = NextNumber(words, axis == 0 ? "the x of 'stick'" : "the y of 'stick'");
                if (v < -1.0 || v > 1.0) {
                    std::ostringstream msg;
                    msg << "stick axis " << v << " is outside -1..1";
                    throw LineError(msg.str());
                }
                step.stick[axis] = static_cast<float>(v);
            }
        } else {
            throw LineError("unknown word " + Quoted(word) + " (expected hold, release or stick)");
        }
    }
    if (!pointerGiven && !stickGiven) throw LineError("expected hold, release or stick after the time");
    return step;
}

}  // namespace

ScriptedInput ScriptedInput::Parse(std::istream& in, const std::string& name) {
    std::vector<Step> steps;
    std::string line;
    // Skipped lines count too, so the number in an error matches the line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // The \r lets blank lines of files with Windows line ends pass as blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        try {
            steps.push_back(ParseLine(line, steps.empty() ? 0.0 : steps.back().time));
        } catch (const LineError& e) {
            throw std::runtime_error(name + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return ScriptedInput(std::move(steps));
}

ScriptedInput ScriptedInput::Load(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("input file " + path + " is not a file (a directory or device)");
    // A failed size query is not reported here; a missing file gets its error from the open below.
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes)
        throw std::runtime_error("input file " + path + " is " + std::to_string(size) + " bytes, more than the " +
                                 std::to_string(kMaxFileBytes) + " an input script may have");
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read input file " + path);
    return Parse(in, path);
}

// Takes every step that is due and keeps the last: if steps at 0.50 and 0.51 both fall due in one
// frame, only the second is seen. The slack lets a frame at 0.4999995 reach the step at 0.5.
void ScriptedInput::Sample(InputState& state, double time, long long) {
    while (next_ < steps_.size() && steps_[next_].time <= time + kTimeSlack) current_ = steps_[next_++];
    // Compares with wasHeld_ and not state.pointerHeld, which a pushed stick also sets; a finger
    // put down while the stick is pushed still counts as a press.
    state.pointerPressed = current_.held && !wasHeld_;
    wasHeld_ = current_.held;
    state.stickAxes = current_.stick;
    // A pushed stick (the keys of the window) holds the joystick like a finger, without a press.
    state.pointerHeld = current_.held || current_.stick != glm::vec2(0.0f);
    // After a release the position stays where the pointer last was.
    if (current_.held) state.pointerPosition = current_.position;
}

}  // namespace platform
