#pragma once
// A quick reader of JSON text into nlohmann::json, for scene files: numbers are read with
// ParseDouble (std::from_chars on the desktop, several times faster than the C library's strtod that the
// full parser uses), and a level is mostly long lists of numbers. It gives the same document as
// nlohmann::json::parse, or declines.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace platform {

// Reads `text` into `out`; false (with `out` unspecified) when it declines: malformed text
// and the rare forms it leaves to the full parser (\u escapes, bytes outside ASCII in strings,
// numbers out of range, nesting deeper than 256). The full parser then reads the text and
// reports its faults.
bool ReadJsonQuickly(std::string_view text, nlohmann::json& out);

// The same, with the "positions" lists of the scene's entries (each element of "objects")
// kept compact when every element is a list of three numbers: such a list goes into `lists`,
// its numbers made floats as a scene field makes them, and the document holds in its place a
// binary value whose subtype is its index there (JSON text never gives a binary value).
bool ReadSceneJsonQuickly(std::string_view text, nlohmann::json& out, std::vector<std::vector<glm::vec3>>& lists);

}  // namespace platform
