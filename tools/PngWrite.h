#pragma once
// stb_image_write for the asset tools, one per program (include it from one file only), with
// zlib's deflate at its best level instead of stb's own: the sprites ship inside the browser
// page, and zlib makes them about 45 % smaller than stb's deflate does.

#include <cstdlib>

#include <zlib.h>

namespace tools_png {
// stb's compression hook: a buffer from malloc that stb frees, or null on failure.
inline unsigned char* Deflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace tools_png

#define STBIW_ZLIB_COMPRESS tools_png::Deflate
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop
