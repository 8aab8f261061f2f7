#pragma once
// ParseDouble: reads text that is one whole decimal number, as std::from_chars does (no
// leading blanks or '+', no hexadecimal, the nearest double). The browser build's standard
// library has no floating-point from_chars; there the same text goes through strtod, which
// rounds the same way.

#include <string_view>

namespace platform {

// True when all of `text` is one number (infinities and NaN included); `out` is then set.
bool ParseDouble(std::string_view text, double& out);

}  // namespace platform
