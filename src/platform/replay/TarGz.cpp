/*
 * PackTarGz builds the whole archive in memory, with a header block, the contents and zero padding
 * for each entry, then passes it to Gzip. Gzip rewraps the output of ZlibCompress and adds the
 * checksum from Crc32.
 */
#include "platform/replay/TarGz.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/render/Screenshot.h"

namespace platform {
namespace {

constexpr std::size_t kBlock = 512;

// width - 1 octal digits and a NUL.
void PutOctal(char* field, std::size_t width, std::uint64_t value) {
    field[width - 1] = '\0';
    // Fills from the right, padding with zeros: 0644 in a width of 8 gives "0000644" and the NUL.
    for (std::size_t i = width - 1; i-- > 0; value >>= 3) field[i] = static_cast<char>('0' + (value & 7));
}

std::string TarHeader(const TarEntry& e) {
    if (e.name.empty() || e.name.size() > 99) throw std::invalid_argument("tar entry name '" + e.name + "' does not fit");
    std::array<char, kBlock> h{};
    std::memcpy(h.data(), e.name.data(), e.name.size());
    PutOctal(h.data() + 100, 8, 0644);                   // mode
    PutOctal(h.data() + 108, 8, 0);                      // uid
    PutOctal(h.data() + 116, 8, 0);                      // gid
    PutOctal(h.data() + 124, 12, e.bytes.size());        // size
    // A negative time would turn into a huge unsigned value, so it is stored as 0.
    PutOctal(h.data() + 136, 12, static_cast<std::uint64_t>(e.unixTime < 0 ? 0 : e.unixTime));
    std::memset(h.data() + 148, ' ', 8);                 // checksum counts as spaces
    h[156] = '0';                                        // a regular file
    std::memcpy(h.data() + 257, "ustar", 6);
    std::memcpy(h.data() + 263, "00", 2);
    unsigned sum = 0;
    // Bytes are summed as unsigned, since plain char may be signed and would subtract for values
    // above 127.
    for (char c : h) sum += static_cast<unsigned char>(c);
    // Must come after all other fields are set. The sum is at most 512 * 255 = 130560, which fits
    // the six octal digits; a NUL and a space follow.
    PutOctal(h.data() + 148, 7, sum);
    h[155] = ' ';
    return std::string(h.data(), h.size());
}

void PutLittle32(std::uint32_t v, std::string& out) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::uint32_t Crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string Gzip(const std::string& bytes) {
    const std::string zlib = ZlibCompress(bytes);
    // Header and Adler-32 take 6 bytes together; anything shorter would make the length below wrap
    // around.
    if (zlib.size() < 6) throw std::runtime_error("cannot compress the archive");
    // A zlib stream is a 2-byte header, the deflate data and a 4-byte Adler-32; gzip wants the
    // deflate data between its own header and trailer.
    std::string out = {'\x1f', '\x8b', '\x08', '\0', '\0', '\0', '\0', '\0', '\0', '\x03'};
    out.append(zlib, 2, zlib.size() - 6);
    PutLittle32(Crc32(bytes), out);
    // The trailer holds the size modulo 2^32, as the gzip format defines it.
    PutLittle32(static_cast<std::uint32_t>(bytes.size()), out);
    return out;
}

std::string PackTarGz(const std::vector<TarEntry>& entries) {
    std::string tar;
    for (const TarEntry& e : entries) {
        tar += TarHeader(e);
        tar += e.bytes;
        // Pads to a full block: 700 bytes get 324 zeros. The outer modulo makes it 0, not 512,
        // when the size already fits.
        tar.append((kBlock - e.bytes.size() % kBlock) % kBlock, '\0');
    }
    // Two zero blocks mark the end of a tar archive, even one without entries.
    tar.append(2 * kBlock, '\0');
    return Gzip(tar);
}

}  // namespace platform
