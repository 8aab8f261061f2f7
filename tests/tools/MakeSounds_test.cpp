#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "GameTestWorld.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }

// A 16-bit mono PCM WAV of 22050 Hz whose sizes match the file and that is not silent.
void ExpectClip(const fs::path& path) {
    SCOPED_TRACE(path.string());
    const auto b = Bytes(path);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U16(b, 20), 1) << "PCM";
    EXPECT_EQ(U16(b, 22), 1) << "mono";
    EXPECT_EQ(U32(b, 24), 22050u);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(U32(b, 40), b.size() - 44);
    int loud = 0;
    for (size_t i = 44; i + 1 < b.size(); i += 2) loud += std::abs(std::int16_t(U16(b, i))) > 8000;
    EXPECT_GT(loud, 100);
}

constexpr const char* kClips[] = {"collect.wav", "send.wav", "open.wav", "fail.wav"};

TEST(MakeSoundsTest, WritesTheFourClips) {
    testing_support::TempDir tmp;
    const std::string cmd = std::string(SCRAPER_BINARY_DIR) + "/tools/make_sounds '" + tmp.path().string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* clip : kClips) {
        ExpectClip(tmp.path() / clip);
        EXPECT_EQ(Bytes(tmp.path() / clip), Bytes(fs::path(testing_support::GameTestWorld::AssetsDir()) / "sounds" / clip))
            << clip << ": the committed clip is the generator's output";
    }
}

}  // namespace
