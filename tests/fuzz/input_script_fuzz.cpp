// Fuzzes the input-script parser: any text either parses or gives one error line naming the
// script and the line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        platform::ScriptedInput script = platform::ScriptedInput::Parse(in, "fuzz.txt");
        platform::InputState state;
        for (long long frame = 0; frame < 64; ++frame) script.Sample(state, static_cast<double>(frame) / 8.0, frame);
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        if (what.rfind("fuzz.txt:", 0) != 0 || what.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
