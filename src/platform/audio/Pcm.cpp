/*
 * Loads sounds into mono float samples, either straight from a WAV file or by mixing a score.
 * LoadSound picks the reader by file extension; ReadWav walks the chunks and hands the data chunk
 * to one of two decoders; RenderScore loads its samples through ReadWav and adds each note into
 * one buffer that wraps at its end. Bad input ends in an AudioError, so a caller gets a complete
 * sound or none.
 */
#include "platform/audio/Pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

namespace platform {

// An empty sound has peak 0.
float Pcm::peak() const {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

namespace {

// Reads a little-endian number of up to 4 bytes by starting at the last byte: 0x44 0xAC gives
// 0xAC, then 0xAC44, which is 44100. There is no bounds check here, so the caller must know that
// the bytes exist.
std::uint32_t Le(const std::vector<unsigned char>& d, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + size_t(i)];
    return v;
}

}  // namespace

namespace {

constexpr std::uint32_t kPlainPcm = 1, kImaAdpcm = 0x11;

struct WavFormat {
    std::uint32_t code = 0;
    int channels = 0, bits = 0;
    size_t blockAlign = 0;  // IMA ADPCM: the bytes of one block
};

// 16-bit samples, channels mixed down.
void ReadPlainPcm(const std::vector<unsigned char>& d, size_t body, size_t size, int channels, Pcm& out) {
    // The division drops an incomplete frame at the end: 10 bytes of stereo give 2 frames, and the
    // last 2 bytes are ignored.
    const size_t frames = size / size_t(2 * channels);
    out.samples.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += float(std::int16_t(Le(d, body + (f * size_t(channels) + size_t(c)) * 2, 2))) / 32768.0f;
        // The mean, not the sum, keeps the mix within -1..1: a left sample of 0.5 and a silent
        // right one give 0.25.
        out.samples[f] = sum / float(channels);
    }
}

// IMA ADPCM, mono: each block holds its first sample (16 bits) and step index, then 4-bit codes,
// the low half of a byte first; every code moves the sample by a step that grows and shrinks
// with the codes. A partial last block holds as many codes as it has bytes.
void ReadImaAdpcm(const std::vector<unsigned char>& d, size_t body, size_t size, size_t blockAlign,
                  const std::string& path, Pcm& out) {
    // The step sizes of the IMA ADPCM standard, picked by the running index. The decoder must use
    // the same table as the encoder, or the samples drift away from the recorded ones.
    static const int kSteps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
        31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
        130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
        544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
        2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
        9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    // Looked up by the low three bits of a code: small moves (0..3) lower the index by one, larger
    // ones raise it by 2 to 8, so the step follows how fast the signal changes.
    static const int kIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    // A remainder too short for the 4-byte header is skipped. ReadWav admits only a blockAlign
    // above 4, without which this loop might not advance.
    for (size_t block = body; block + 4 <= body + size; block += blockAlign) {
        const size_t end = std::min(block + blockAlign, body + size);
        int sample = std::int16_t(Le(d, block, 2));
        int index = d[block + 2];
        // The index comes from an unsigned byte, so only the upper end needs a check before it is
        // used on the 89 steps.
        if (index > 88) throw AudioError("sound " + path + ": a broken IMA ADPCM block (step index " + std::to_string(index) + ")");
        // The header's sample is itself output, so a full block of 256 bytes gives 1 + 252 * 2 =
        // 505 samples.
        out.samples.push_back(float(sample) / 32768.0f);
        for (size_t at = block + 4; at < end; ++at)
            for (const int code : {d[at] & 15, d[at] >> 4}) {
                const int step = kSteps[index];
                // Builds about (magnitude + 1/2) * step / 4 from shifts, whose rounding down is
                // part of the format. With index 0 the step is 7, and code 7 gives 0 + 7 + 3 + 1 =
                // 11; the index then moves to 8, where the step is 16.
                int diff = step >> 3;
                if (code & 4) diff += step;
                if (code & 2) diff += step >> 1;
                if (code & 1) diff += step >> 2;
                // Bit 3 is the sign. The clamped value is carried to the next code, so the limit
                // affects the following samples too.
                sample = std::clamp(sample + ((code & 8) ? -diff : diff), -32768, 32767);
                index = std::clamp(index + kIndexMoves[code & 7], 0, 88);
                out.samples.push_back(float(sample) / 32768.0f);
            }
    }
}

}  // namespace

// Walks the chunks in file order and returns at the first data chunk. The fmt chunk must therefore
// come before it, and a fact chunk counts only if it does too; chunks with other names are
// skipped.
Pcm ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError("sound " + path + " is missing");
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" || std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
        throw AudioError("sound " + path + " is not a WAV file");
    WavFormat format;
    size_t counted = 0;  // the sample count of the fact chunk (0: none): a padded last block is cut to it
    Pcm out;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.begin() + long(at), d.begin() + long(at) + 4);
        const size_t size = Le(d, at + 4, 4), body = at + 8;
        if (body + size > d.size()) throw AudioError("sound " + path + ": chunk " + id + " runs past the end");
        if (id == "fmt " && size >= 16) {
            format.code = Le(d, body, 2);
            if (format.code != kPlainPcm && format.code != kImaAdpcm)
                throw AudioError("sound " + path + ": not plain PCM or IMA ADPCM");
            format.channels = int(Le(d, body + 2, 2));
            out.rate = int(Le(d, body + 4, 4));
            format.blockAlign = Le(d, body + 12, 2);
            format.bits = int(Le(d, body + 14, 2));
        } else if (id == "fact" && size >= 4) {
            counted = Le(d, body, 4);
        } else if (id == "data") {
            if (format.code == kImaAdpcm) {
                // Without a fmt chunk the code stays 0, so such a file takes the plain PCM path
                // below and fails there on its zero bits.
                if (format.bits != 4 || format.channels != 1 || format.blockAlign <= 4 || out.rate <= 0)
                    throw AudioError("sound " + path + ": only mono 4-bit IMA ADPCM is read");
                ReadImaAdpcm(d, body, size, format.blockAlign, path, out);
                // Only ever shortens: a count larger than what was decoded is ignored, so no
                // silence is added.
                if (counted > 0 && counted < out.samples.size()) out.samples.resize(counted);
                return out;
            }
            if (format.bits != 16 || format.channels < 1 || format.channels > 2 || out.rate <= 0)
                throw AudioError("sound " + path + ": only 16-bit mono or stereo PCM is read");
            ReadPlainPcm(d, body, size, format.channels, out);
            return out;
        }
        // RIFF chunks start at even offsets, so an odd size is followed by one pad byte: a chunk
        // of 5 bytes takes 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    throw AudioError("sound " + path + " has no sample data");
}

namespace {

using nlohmann::json;

// The result refers into `j`, so it must not outlive it.
const json& Field(const json& j, const char* name, const std::string& where) {
    if (!j.is_object() || !j.contains(name)) throw AudioError(where + ": field " + name + " is missing");
    return j.at(name);
}

double Number(const json& j, const char* name, const std::string& where) {
    const json& v = Field(j, name, where);
    if (!v.is_number() || !(v.get<double>() > 0.0)) throw AudioError(where + ": field " + name + " must be a positive number");
    return v.get<double>();
}

// Adds `sample` shifted by `semitones` at `volume` into `loop` from `start`, wrapping at its end.
void MixNote(std::vector<float>& loop, size_t start, const Pcm& sample, double semitones, float volume) {
    // Twelve semitones up double the reading speed and halve the length; twelve down do the
    // reverse.
    const double ratio = std::pow(2.0, semitones / 12.0);
    // Leaves out the last sample because the interpolation reads k + 1. With 101 samples and ratio
    // 2 the length is 50, and the last read is at 98 and 99. The sample must not be empty, or the
    // size minus one would wrap around.
    const auto length = size_t(double(sample.samples.size() - 1) / ratio);
    for (size_t i = 0; i < length; ++i) {
        const double at = double(i) * ratio;
        const auto k = size_t(at);
        const double f = at - double(k);
        const double s = sample.samples[k] * (1.0 - f) + sample.samples[k + 1] * f;
        // Adds rather than assigns, so notes that overlap sound together, and the modulo carries a
        // tail past the end back to the loop's start.
        loop[(start + i) % loop.size()] += float(s) * volume;
    }
}

}  // namespace

// Checks the score's outer fields first, then loads every listed sample, used or not, and only
// then mixes. Notes are checked as their bar is reached in the order, so a faulty bar that the
// order never names goes unnoticed.
Pcm RenderScore(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw AudioError("score " + path + " is missing");
    json score;
    try {
        score = json::parse(in);
    } catch (const json::exception& e) {
        throw AudioError("score " + path + " is not JSON: " + e.what());
    }
    const std::string where = "score " + path;
    Pcm out;
    out.rate = int(Number(score, "rate", where));
    const double step = Number(score, "step", where);
    const int barSteps = int(Number(score, "barSteps", where));
    const json& order = Field(score, "order", where);
    const json& bars = Field(score, "bars", where);
    const json& samples = Field(score, "samples", where);
    if (!order.is_array() || order.empty()) throw AudioError(where + ": field order must be a list of bar names");
    if (!bars.is_object()) throw AudioError(where + ": field bars must be an object");
    if (!samples.is_object()) throw AudioError(where + ": field samples must be an object");

    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::map<std::string, Pcm> sounds;
    for (const auto& [name, file] : samples.items()) {
        if (!file.is_string()) throw AudioError(where + ": samples." + name + " must be a file name");
        Pcm s;
        try {
            s = ReadWav((dir / file.get<std::string>()).string());
        } catch (const AudioError& e) {
            // Wraps the reader's message so that it names the score and the entry as well as the
            // WAV file.
            throw AudioError(where + ": samples." + name + ": " + e.what());
        }
        // Mixing resamples for pitch only, so a sample at another rate would sound at the wrong
        // pitch and speed.
        if (s.rate != out.rate) throw AudioError(where + ": samples." + name + " is not at the score's rate");
        if (s.samples.size() < 2) throw AudioError(where + ": samples." + name + " is empty");
        sounds.emplace(name, std::move(s));
    }

    const auto stepSamples = double(out.rate) * step;
    // Rounded once for the whole bar, so all bars have the same whole length: 22050 * 0.125 is
    // 2756.25 samples a step, and 16 steps make 44100.
    const auto barLength = size_t(std::lround(stepSamples * barSteps));
    out.samples.assign(barLength * order.size(), 0.0f);
    for (size_t b = 0; b < order.size(); ++b) {
        const std::string name = order[b].is_string() ? order[b].get<std::string>() : std::string();
        if (!bars.contains(name) || !bars.at(name).is_array())
            throw AudioError(where + ": order[" + std::to_string(b) + "] names no bar");
        for (const json& note : bars.at(name)) {
            const std::string at = where + ": bars." + name;
            if (!note.is_array() || note.size() != 4 || !note[0].is_number() || !note[1].is_string() ||
                !note[2].is_number() || !note[3].is_number())
                throw AudioError(at + " holds a note that is not [step, sample, semitones, volume]");
            const auto sound = sounds.find(note[1].get<std::string>());
            if (sound == sounds.end()) throw AudioError(at + " plays sample " + note[1].get<std::string>() + ", not in samples");
            const double noteStep = note[0].get<double>();
            if (noteStep < 0 || noteStep >= barSteps) throw AudioError(at + " holds a note outside the bar");
            // Rounds from the bar's start, not from note to note, so errors do not add up. With
            // the same numbers, step 3 of the second bar starts at 44100 + 8269 = 52369.
            const size_t start = b * barLength + size_t(std::lround(noteStep * stepSamples));
            MixNote(out.samples, start, sound->second, note[2].get<double>(), note[3].get<float>());
        }
    }
    return out;
}

Pcm LoadSound(const std::string& path) {
    // The comparison is case-sensitive, so a name ending in ".JSON" is read as a WAV file.
    return std::filesystem::path(path).extension() == ".json" ? RenderScore(path) : ReadWav(path);
}

}  // namespace platform
