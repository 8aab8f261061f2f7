#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

namespace platform {

namespace detail {

bool ParseDoubleByStrtod(std::string_view text, double& out) {
    if (text.empty()) return false;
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
}

// to_chars' shortest form: the fewest significant digits that read back as `f` (printf rounds
// them correctly, as to_chars does), written fixed or scientific, whichever is shorter (fixed
// on a tie). A fixed form of a whole number with more digits than that shows the float's exact
// value, as to_chars does; every other form shows the shortest digits.
double ShortestFloatByPrintf(float f) {
    if (!std::isfinite(f)) return f;
    char sci[32];
    int digits = 1;
    for (; digits <= 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, double(f));
        if (std::strtof(sci, nullptr) == f) break;
    }
    const char* e = std::strchr(sci, 'e');
    if (!e) return f;
    const int exponent = std::atoi(e + 1);
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int sciLength = digits + (digits > 1 ? 1 : 0) + 2 + exponentDigits;
    if (exponent >= digits - 1 && exponent + 1 <= sciLength) return double(f);
    return std::strtod(sci, nullptr);
}

}  // namespace detail

// The floating-point from_chars / to_chars are what __cpp_lib_to_chars announces; a standard
// library without them (the browser toolchain's) gets the strtod / printf forms above.
#if !defined(__cpp_lib_to_chars) || __cpp_lib_to_chars < 201611L

bool ParseDouble(std::string_view text, double& out) { return detail::ParseDoubleByStrtod(text, out); }

double ShortestFloat(float f) { return detail::ShortestFloatByPrintf(f); }

#else

bool ParseDouble(std::string_view text, double& out) {
    double v = 0.0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return false;
    out = v;
    return true;
}

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return f;
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return f;
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

#endif

}  // namespace platform
