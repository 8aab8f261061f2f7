#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

namespace platform {

namespace detail {
namespace {

// A plain decimal ("-12.375", "3e-2") of at most 2^53 in its digits and a power of ten of at
// most 22 either way is one exact multiplication or division of two exact doubles, which
// rounds to the nearest double as strtod does (and much faster than its long-double
// reading). Anything else is left to strtod: false.
bool ParseSimpleDecimal(std::string_view text, double& out) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExact = std::uint64_t(1) << 53;
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int scale = 0;  // the power of ten of the last digit read
    int count = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p, ++count) {
        digits = digits * 10 + std::uint64_t(*p - '0');
        if (digits > kExact) return false;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && *p >= '0' && *p <= '9'; ++p, ++count, --scale) {
            digits = digits * 10 + std::uint64_t(*p - '0');
            if (digits > kExact) return false;
        }
    }
    if (count == 0) return false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool down = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        if (p == end) return false;
        int exponent = 0;
        for (; p != end && *p >= '0' && *p <= '9'; ++p) {
            exponent = exponent * 10 + (*p - '0');
            if (exponent > 1000) return false;
        }
        scale += down ? -exponent : exponent;
    }
    if (p != end || scale < -22 || scale > 22) return false;
    const double v = scale >= 0 ? double(digits) * kPowers[scale] : double(digits) / kPowers[-scale];
    out = negative ? -v : v;
    return true;
}

}  // namespace

bool ParseDoubleByStrtod(std::string_view text, double& out) {
    if (ParseSimpleDecimal(text, out)) return true;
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
    // A plain decimal (a level's positions) in one exact step, rounded as from_chars rounds.
    if (detail::ParseSimpleDecimal(text, out)) return true;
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
