#pragma once
// Writing a frame to a PNG file, and the deflate coder under it. The engine's one copy of
// stb_image_write lives behind these two.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes `rgba` (width x height, 4 bytes a pixel) as a PNG; `bottomUp` when the first row is
// the bottom one (as OpenGL reads pixels). Throws std::runtime_error naming the file.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, bool bottomUp);

// The zlib stream (RFC 1950) of `bytes`, from the deflate coder PNG files are written with.
// Throws std::runtime_error when the coder fails.
std::string ZlibCompress(const std::string& bytes);

}  // namespace platform
