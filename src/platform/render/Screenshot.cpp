/*
 * Turns RGBA pixels into PNG files and byte strings into zlib streams, both through the
 * stb_image_write copy compiled here. The two functions share no state, and each turns a failure
 * of the coder into an exception.
 */
#include "platform/render/Screenshot.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

// stb_image_write, private to this file: the engine's PNG files and zlib streams come from here.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, bool bottomUp) {
    // Sizes are multiplied as size_t, since the product could overflow an int. A longer buffer
    // passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4)
        throw std::runtime_error("screenshot " + path + ": no pixels to write");
    const size_t stride = size_t(width) * 4;
    // The flip needs a second buffer: with three rows, output row 0 is read from source row 2.
    std::vector<std::uint8_t> rows(rgba.begin(), rgba.begin() + stride * size_t(height));
    if (bottomUp)
        for (int y = 0; y < height; ++y)
            std::memcpy(rows.data() + stride * size_t(y), rgba.data() + stride * size_t(height - 1 - y), stride);
    if (!stbi_write_png(path.c_str(), width, height, 4, rows.data(), int(stride)))
        throw std::runtime_error("screenshot " + path + " could not be written");
}

std::string ZlibCompress(const std::string& bytes) {
    int length = 0;
    std::string copy = bytes;  // the coder takes a non-const buffer
    unsigned char* zlib =
        stbi_zlib_compress(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()), &length, 8);
    if (!zlib) throw std::runtime_error("cannot compress " + std::to_string(bytes.size()) + " bytes");
    // The explicit length keeps zero bytes inside the stream.
    std::string out(reinterpret_cast<const char*>(zlib), static_cast<std::size_t>(length));
    // The coder's buffer belongs to the caller, so it is released once copied.
    std::free(zlib);
    return out;
}

}  // namespace platform
