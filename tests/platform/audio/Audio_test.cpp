/*
 * Checks the sound code without playing anything. RecordingAudio keeps a record of loops, loop
 * starts and one-shots, which the switch and loop tests compare. The rest writes small WAV files
 * and JSON scores into a temporary folder and compares the decoded or rendered samples, or the
 * error, with values worked out by hand. Scores name their samples by bare file name, so both
 * kinds of file go into the same folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "TestWorld.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Pcm.h"

using namespace platform;

namespace {

using Loops = std::map<std::string, std::pair<std::string, float>>;

// Keeps only clip and volume from each loop, so a whole state can be compared at once; the volume
// is the one in force, 0 while silenced.
Loops Sounding(const RecordingAudio& a) {
    Loops out;
    for (const auto& [name, l] : a.loops) out[name] = {l.clip, l.volume};
    return out;
}

TEST(AudioSwitchesTest, EffectsOffDropOneShotsAndSilenceEffectLoopsOnly) {
    RecordingAudio a;
    a.SetLoop(AudioBackend::kMusicLoop, "music.json", 0.6f);
    a.SetLoop("engine", "hum.wav", 0.3f);
    a.PlayOneShot("coin.wav", 1.0f);

    a.SetEffectsOn(false);
    a.PlayOneShot("coin.wav", 1.0f);
    EXPECT_EQ(a.plays.size(), 1u);
    // The silenced loop stays in the map at volume 0, which lets it come back without a new start.
    EXPECT_EQ(Sounding(a), (Loops{{"music", {"music.json", 0.6f}}, {"engine", {"hum.wav", 0.0f}}}));
    a.SetLoop("engine", "hum.wav", 0.4f);  // asked for while silenced: kept for later
    EXPECT_EQ(Sounding(a).at("engine"), (std::pair<std::string, float>{"hum.wav", 0.0f}));

    a.SetMusicOn(false);
    EXPECT_EQ(Sounding(a).at("music"), (std::pair<std::string, float>{"music.json", 0.0f}));
    a.SetEffectsOn(true);
    a.SetMusicOn(true);
    // engine returns at 0.4, the volume asked for while it was silent, not at its earlier 0.3.
    EXPECT_EQ(Sounding(a), (Loops{{"music", {"music.json", 0.6f}}, {"engine", {"hum.wav", 0.4f}}}));
    EXPECT_EQ(a.loopStarts, (std::vector<std::string>{"music music.json", "engine hum.wav"}))
        << "switching back on re-levels the loops; they do not start over";
}

TEST(AudioLoopsTest, SameClipRelevelsAnotherStartsOverEmptyStops) {
    RecordingAudio a;
    a.SetLoop("engine", "low.wav", 2.0f);  // volumes are held to 0..1
    a.SetLoop("engine", "low.wav", 0.5f);
    a.SetLoop("engine", "high.wav", 0.5f);
    EXPECT_EQ(Sounding(a), (Loops{{"engine", {"high.wav", 0.5f}}}));
    a.SetLoop("engine", "", 0.0f);
    a.SetLoop("other", "", 0.0f);  // stopping a loop that never played is nothing
    EXPECT_TRUE(a.loops.empty());
    // Three calls named a clip but only two started one: the second kept low.wav and just changed
    // its volume.
    EXPECT_EQ(a.loopStarts, (std::vector<std::string>{"engine low.wav", "engine high.wav"}));
    a.PlayOneShot("", 1.0f);
    EXPECT_TRUE(a.plays.empty()) << "an empty clip is no sound";
}

// ---- WAV files and scores ----

void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int rate = 100,
              int channels = 1, int bits = 16) {
    std::ofstream f(path, std::ios::binary);
    // Bytes go out lowest first, as WAV requires, whatever the machine's own order.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { f.put(char(v)); f.put(char(v >> 8)); };
    const auto bytes = std::uint32_t(samples.size() * 2);
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36. Four samples add 8 bytes, giving 44.
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(std::uint16_t(channels)); u32(std::uint32_t(rate));
    // bits goes into the header only; the samples are written as 16-bit whatever it says, which
    // lets a test make a file with an unsupported depth.
    u32(std::uint32_t(rate * channels * 2)); u16(std::uint16_t(channels * 2)); u16(std::uint16_t(bits));
    f.write("data", 4); u32(bytes);
    for (std::int16_t s : samples) u16(std::uint16_t(s));
}

class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "one": a sample of four steps of 0.5 at rate 100.
        WriteWav(tmp.path() / "one.wav", std::vector<std::int16_t>(4, 16384));
    }
    std::string Score(const std::string& body) {
        const auto path = tmp.path() / "score.json";
        // The temporary stream closes at the end of this statement, so the text is written before
        // the path is returned. Each call overwrites the last score.
        std::ofstream(path) << body;
        return path.string();
    }
    testing_support::TempDir tmp;
};

TEST_F(ScoreTest, NotesLandOnTheirStepsAndWrapRoundTheLoopsEnd) {
    // Two bars of 4 steps of 0.05 s (5 samples a step at 100 Hz): 40 samples in all.
    const Pcm pcm = RenderScore(Score(R"({"rate": 100, "step": 0.05, "barSteps": 4,
        "samples": {"one": "one.wav"},
        "bars": {"A": [[0, "one", 0, 1.0], [1, "one", 0, 0.5]], "B": [[3.8, "one", 0, 1.0]]},
        "order": ["A", "B"]})"));
    ASSERT_EQ(pcm.rate, 100);
    ASSERT_EQ(pcm.samples.size(), 40u);
    EXPECT_DOUBLE_EQ(pcm.seconds(), 0.4);
    // A plays at 0 (3 samples: the fourth is the interpolation's end) and at 5 at half volume;
    // B's note starts at sample 20 + 19 = 39 and runs on over the seam into 0 and 1.
    const std::vector<float> expected = {1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.25f, 0.25f, 0.25f, 0.0f};
    // The first two samples are A's 0.5 plus 0.5 from B's wrapped tail; the third is A alone. The
    // note at half volume gives 0.25 from 5 to 7.
    EXPECT_EQ(std::vector<float>(pcm.samples.begin(), pcm.samples.begin() + 9), expected);
    EXPECT_FLOAT_EQ(pcm.samples[38], 0.0f);
    EXPECT_FLOAT_EQ(pcm.samples[39], 0.5f);
    EXPECT_FLOAT_EQ(pcm.peak(), 1.0f);
}

TEST_F(ScoreTest, AnOctaveUpPlaysTheSampleInHalfTheTime) {
    WriteWav(tmp.path() / "long.wav", std::vector<std::int16_t>(21, 16384));
    const Pcm pcm = RenderScore(Score(R"({"rate": 100, "step": 0.1, "barSteps": 4, "samples": {"s": "long.wav"},
        "bars": {"A": [[0, "s", 12, 1.0]]}, "order": ["A"]})"));
    // Twelve semitones up reads two samples per output step: positions 0, 2, up to 18 make ten,
    // and 20 is the last sample, with none after it to interpolate towards.
    int sounding = 0;
    for (float s : pcm.samples) sounding += s > 0.0f;
    EXPECT_EQ(sounding, 10);
}

struct BadScore {
    // Used as the test's name, so letters and digits only, and different for each case.
    std::string name;
    std::string body;
    std::string message;  // part of the error
};

// Built on ScoreTest so that one.wav exists and a case fails for its intended fault alone.
class BadScoreTest : public ScoreTest, public ::testing::WithParamInterface<BadScore> {};

TEST_P(BadScoreTest, OneLineNamesTheFileAndTheField) {
    const std::string path = Score(GetParam().body);
    try {
        RenderScore(path);
        FAIL() << "no error";
    } catch (const AudioError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos);
    }
}

// Valid leading fields without the braces; a case adds the opening brace and its own bars and
// order.
const std::string kHead = R"("rate": 100, "step": 0.05, "barSteps": 4, "samples": {"one": "one.wav"})";

// Places in the order are counted from 0, so C in A, C is order[1]. A bar of 4 steps takes notes
// from 0 to below 4: the 3.8 used earlier fits and 4 does not. The last case asks for rate 200
// while one.wav is at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScoreTest,
    ::testing::Values(
        BadScore{"NotJson", "{", "is not JSON"},
        BadScore{"NoRate", R"({"step": 0.05, "barSteps": 4, "samples": {}, "bars": {}, "order": ["A"]})", "field rate is missing"},
        BadScore{"ZeroStep", R"({"rate": 100, "step": 0, "barSteps": 4, "samples": {}, "bars": {}, "order": ["A"]})",
                 "field step must be a positive number"},
        BadScore{"EmptyOrder", std::string("{") + kHead + R"(, "bars": {}, "order": []})", "field order"},
        BadScore{"UnknownBar", std::string("{") + kHead + R"(, "bars": {"A": []}, "order": ["A", "C"]})",
                 "order[1] names no bar"},
        BadScore{"UnknownSample",
                 std::string("{") + kHead + R"(, "bars": {"A": [[0, "two", 0, 1]]}, "order": ["A"]})",
                 "bars.A plays sample two"},
        BadScore{"NoteOutsideTheBar",
                 std::string("{") + kHead + R"(, "bars": {"A": [[4, "one", 0, 1]]}, "order": ["A"]})",
                 "bars.A holds a note outside the bar"},
        BadScore{"ShortNote", std::string("{") + kHead + R"(, "bars": {"A": [[0, "one"]]}, "order": ["A"]})",
                 "not [step, sample, semitones, volume]"},
        BadScore{"MissingSampleFile",
                 R"({"rate": 100, "step": 0.05, "barSteps": 4, "samples": {"x": "none.wav"}, "bars": {}, "order": ["A"]})",
                 "none.wav is missing"},
        BadScore{"SampleAtAnotherRate",
                 R"({"rate": 200, "step": 0.05, "barSteps": 4, "samples": {"one": "one.wav"}, "bars": {}, "order": ["A"]})",
                 "samples.one is not at the score's rate"}),
    [](const auto& info) { return info.param.name; });

TEST(WavTest, ReadsMonoAndMixesStereoDown) {
    testing_support::TempDir tmp;
    WriteWav(tmp.path() / "mono.wav", {16384, -16384}, 8000);
    // Two frames of two channels: 16384 and 0 average to 0.25, and two of -32768 to -1.0.
    WriteWav(tmp.path() / "stereo.wav", {16384, 0, -32768, -32768}, 8000, 2);
    const Pcm mono = ReadWav((tmp.path() / "mono.wav").string());
    EXPECT_EQ(mono.rate, 8000);
    EXPECT_EQ(mono.samples, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_EQ(ReadWav((tmp.path() / "stereo.wav").string()).samples, (std::vector<float>{0.25f, -1.0f}));
}

// A mono IMA ADPCM file of one block (`codes` after its header: first sample 1000, step
// index `index`), with a fact chunk giving `counted` samples when above 0.
void WriteImaWav(const std::filesystem::path& path, std::vector<std::uint8_t> codes, int counted, int channels = 1,
                 std::uint8_t index = 0) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { f.put(char(v)); f.put(char(v >> 8)); };
    // The block header: 1000 as 0x03e8 with the low byte first, then the step index and a zero
    // byte. It counts towards the block size.
    codes.insert(codes.begin(), {0xe8, 0x03, index, 0});
    const auto blockAlign = std::uint16_t(codes.size());
    const std::uint32_t fact = counted > 0 ? 12 : 0;
    f.write("RIFF", 4); u32(4 + 28 + fact + 8 + std::uint32_t(codes.size())); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(20); u16(0x11); u16(std::uint16_t(channels)); u32(8000); u32(4000); u16(blockAlign); u16(4);
    // The second value is the samples in a block: the one in the header plus two for each code
    // byte, so two bytes of codes give 5.
    u16(2); u16(std::uint16_t(1 + (blockAlign - 4) * 2));
    if (counted > 0) { f.write("fact", 4); u32(4); u32(std::uint32_t(counted)); }
    f.write("data", 4); u32(std::uint32_t(codes.size()));
    f.write(reinterpret_cast<const char*>(codes.data()), std::streamsize(codes.size()));
}

// The codes 7, 0, 15, 8 from step index 0: +11 (the step 7 and its half and quarter, in whole
// parts, and the index climbs to 8), +2 (an eighth of that step, 16), -25 (step 14, all
// parts), -3 (an eighth of step 31).
TEST(WavTest, DecodesImaAdpcmAndCutsThePaddingToTheSampleCount) {
    testing_support::TempDir tmp;
    // Dividing a 16-bit value by a power of two is exact in float, so the samples can be compared
    // with EXPECT_EQ.
    const auto at = [](std::initializer_list<int> v) {
        std::vector<float> out;
        for (int s : v) out.push_back(float(s) / 32768.0f);
        return out;
    };
    const struct { int counted; std::vector<float> samples; } cases[] = {
        {0, at({1000, 1011, 1013, 988, 985})},
        {4, at({1000, 1011, 1013, 988})},
        {9, at({1000, 1011, 1013, 988, 985})},  // a count past the data reads what is there
    };
    for (const auto& c : cases) {
        // Each byte holds two codes, the low half first: 0x07 is 7 then 0, and 0x8f is 15 then 8.
        // A count of 0 writes no fact chunk, so nothing is cut.
        WriteImaWav(tmp.path() / "ima.wav", {0x07, 0x8f}, c.counted);
        const Pcm pcm = ReadWav((tmp.path() / "ima.wav").string());
        EXPECT_EQ(pcm.rate, 8000);
        EXPECT_EQ(pcm.samples, c.samples) << "fact " << c.counted;
    }
}

TEST(WavTest, RefusesWhatItCannotRead) {
    testing_support::TempDir tmp;
    WriteWav(tmp.path() / "eight.wav", {0, 0}, 8000, 1, 8);
    WriteImaWav(tmp.path() / "ima-stereo.wav", {0, 0, 0, 0}, 0, 2);
    // The IMA step table has 89 entries, so 88 is the highest valid index.
    WriteImaWav(tmp.path() / "ima-broken.wav", {0x07}, 0, 1, 89);
    std::ofstream(tmp.path() / "text.wav") << "hello there, not a sound";
    const struct { const char* file; const char* message; } cases[] = {
        {"none.wav", "is missing"}, {"text.wav", "is not a WAV file"}, {"eight.wav", "only 16-bit"},
        {"ima-stereo.wav", "only mono 4-bit IMA ADPCM"}, {"ima-broken.wav", "broken IMA ADPCM block (step index 89)"}};
    for (const auto& c : cases) {
        const std::string path = (tmp.path() / c.file).string();
        try {
            LoadSound(path);
            // Unlike FAIL, this does not leave the function, so the remaining files are still
            // tried.
            ADD_FAILURE() << c.file << ": no error";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
