#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "GameTestWorld.h"
#include "exchange/ShredderCollectManager.h"
#include "feedback/SoundPlay.h"
#include "platform/audio/Pcm.h"
#include "vehicle/EngineSound.h"

namespace fs = std::filesystem;
using platform::Pcm;

namespace {

constexpr float kMinusOneDbfs = 0.891f;

std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path Committed(const std::string& name) { return fs::path(testing_support::GameTestWorld::AssetsDir()) / "sounds" / name; }

// Every file the generator writes: mono 16-bit clips and the music's score.
constexpr const char* kFiles[] = {
    "collect.wav", "send.wav", "open.wav", "fail.wav", "fanfare.wav", "coin.wav", "tap.wav", "shred.wav",
    "engine_idle.wav", "engine_drive.wav", "music_kick.wav", "music_snare.wav", "music_hat.wav", "music_bass.wav",
    "music_lead.wav", "music_pad.wav", "music.json"};

TEST(MakeSoundsTest, WritesEveryClipAsCommittedAndNoneClips) {
    testing_support::TempDir tmp;
    const std::string cmd = std::string(SCRAPER_BINARY_DIR) + "/tools/make_sounds '" + tmp.path().string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Bytes(tmp.path() / file), Bytes(Committed(file))) << "the committed file is the generator's output";
        const Pcm pcm = platform::LoadSound((tmp.path() / file).string());
        EXPECT_LT(pcm.peak(), kMinusOneDbfs);
        EXPECT_GT(pcm.peak(), 0.1f) << "not silent";
    }
}

TEST(MakeSoundsTest, TheMusicLastsOverAMinuteBeforeItRepeats) {
    const Pcm music = platform::RenderScore(Committed("music.json").string());
    EXPECT_GE(music.seconds(), 60.0);
    // No two of its 2 s bars sound the same from start to end in a row of four: it is a tune,
    // not one bar round and round.
    const size_t bar = size_t(music.rate) * 2;
    int differing = 0;
    for (size_t b = 1; b * bar < music.samples.size(); ++b)
        differing += !std::equal(music.samples.begin() + long((b - 1) * bar), music.samples.begin() + long(b * bar),
                                 music.samples.begin() + long(b * bar));
    EXPECT_GE(differing, 16);
}

// The loudest moment a level can have: the music at its peak, the engine at full speed, the
// shredder grinding, and a banked bill's collect and coin (one frame) landing on that peak.
TEST(MakeSoundsTest, TheLoudestMixStaysBelowMinusOneDbfs) {
    const Pcm music = platform::RenderScore(Committed("music.json").string());
    const auto peakAt = size_t(std::max_element(music.samples.begin(), music.samples.end(),
                                                [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                               music.samples.begin());
    const game::EngineSound::Mix engine = game::EngineSound::MixAt(game::EngineSound::kFullSpeed, game::EngineSound().volume);
    struct Layer {
        const char* clip;
        float volume;
        bool loops;
    };
    const Layer layers[] = {{"engine_idle.wav", engine.idle, true},
                            {"engine_drive.wav", engine.drive, true},
                            {"shred.wav", game::ShredderCollectManager::kWorkVolume, true},
                            {"collect.wav", 1.0f, false},
                            {"coin.wav", game::SoundPlay::kEffectVolume, false}};
    // One second around the music's peak, at the music's rate (each clip resampled to it).
    const double start = double(peakAt) / music.rate - 0.5;
    float loudest = 0.0f;
    std::vector<Pcm> clips;
    for (const Layer& l : layers) clips.push_back(platform::ReadWav(Committed(l.clip).string()));
    // The effects start together at every offset of their first 0.2 s before the peak.
    for (double lead = 0.0; lead < 0.2; lead += 0.005) {
        for (int i = 0; i < music.rate; ++i) {
            const double t = start + double(i) / music.rate;
            float sum = music.samples[size_t(std::lround(t * music.rate)) % music.samples.size()] * game::SoundPlay::kMusicVolume;
            for (size_t k = 0; k < clips.size(); ++k) {
                const double at = layers[k].loops ? t : t - (double(peakAt) / music.rate - lead);
                if (at < 0) continue;
                auto n = size_t(at * clips[k].rate);
                if (layers[k].loops) n %= clips[k].samples.size();
                if (n < clips[k].samples.size()) sum += clips[k].samples[n] * layers[k].volume;
            }
            loudest = std::max(loudest, std::fabs(sum));
        }
    }
    std::printf("loudest mix: %.3f (%.1f dBFS)\n", loudest, 20.0 * std::log10(loudest));
    EXPECT_LT(loudest, kMinusOneDbfs);
}

}  // namespace
