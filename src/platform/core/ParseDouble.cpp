#include "platform/core/ParseDouble.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace platform {

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
#ifdef __EMSCRIPTEN__
    const char first = text.front();
    if (first == '+' || first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == '\f' || first == '\v')
        return false;
    const std::string_view digits = first == '-' ? text.substr(1) : text;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = v;
    return true;
#else
    double v = 0.0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    out = v;
    return true;
#endif
}

}  // namespace platform
