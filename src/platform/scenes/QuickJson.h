#pragma once
// A quick reader of JSON text into nlohmann::json, for scene files: numbers are read with
// std::from_chars, which is several times faster than the C library's strtod that the full
// parser uses, and a level is mostly long lists of numbers. It gives the same document as
// nlohmann::json::parse, or declines.

#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Reads `text` into `out`; false (with `out` unspecified) when it declines: malformed text
// and the rare forms it leaves to the full parser (\u escapes, bytes outside ASCII in strings,
// numbers out of range, nesting deeper than 256). The full parser then reads the text and
// reports its faults.
bool ReadJsonQuickly(std::string_view text, nlohmann::json& out);

}  // namespace platform
