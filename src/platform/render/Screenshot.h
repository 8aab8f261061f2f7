#pragma once
// Writing a frame to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes `rgba` (width x height, 4 bytes a pixel) as a PNG; `bottomUp` when the first row is
// the bottom one (as OpenGL reads pixels). Throws std::runtime_error naming the file.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, bool bottomUp);

}  // namespace platform
