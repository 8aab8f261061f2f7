#pragma once
// Numbers to and from text, the same on every build. A standard library without the
// floating-point std::from_chars / std::to_chars (no __cpp_lib_to_chars) gets strtod and
// printf instead, which round the same way (tests/platform/core/NumberText_test.cpp holds the two
// forms side by side).

#include <string_view>

namespace platform {

// True when all of `text` is one decimal number as std::from_chars reads it (no leading
// blanks or '+', no hexadecimal, the nearest double; infinities and NaN included); `out` is
// then set.
bool ParseDouble(std::string_view text, double& out);

// The shortest decimal that reads back as `f` (std::to_chars' shortest form), read as a
// double: 0.1f gives 0.1, not 0.100000001490116. NaN and infinities come back as they are.
double ShortestFloat(float f);

namespace detail {
// The strtod / printf forms, here on every build so that tests can compare them. Plain
// decimals whose digits and power of ten a double holds exactly are read without strtod.
bool ParseDoubleByStrtod(std::string_view text, double& out);
double ShortestFloatByPrintf(float f);
}  // namespace detail

}  // namespace platform
