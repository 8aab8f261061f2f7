#pragma once
// TarGz: packs files into one .tar.gz in memory (a ustar archive, gzip-compressed with the
// deflate coder the engine already carries for PNGs), for bug reports.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TarEntry {
    std::string name;          // path inside the archive (at most 99 characters)
    std::string bytes;
    std::int64_t unixTime = 0; // modification time
};

// The .tar.gz of `entries`; throws std::invalid_argument for a name that does not fit.
std::string PackTarGz(const std::vector<TarEntry>& entries);

// The gzip stream of `bytes` (RFC 1952, one member).
std::string Gzip(const std::string& bytes);
// CRC-32 as gzip uses it.
std::uint32_t Crc32(const std::string& bytes);

}  // namespace platform
