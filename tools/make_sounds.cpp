// Writes the game's four sound clips as 16-bit mono WAV files, synthesised from tones:
//   collect.wav  a short rising blip (money picked up)
//   send.wav     a soft double chirp (a piece sent to the shredder)
//   open.wav     a bright three-note chime (something unlocked)
//   fail.wav     a falling buzz
// Usage: make_sounds [OUTPUT_DIR]   (default: the source tree's assets/sounds)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

struct Note {
    double start, length;   // seconds
    double from, to;        // frequency glides from -> to, Hz
    double volume;
    bool square = false;
};

std::vector<std::int16_t> Render(const std::vector<Note>& notes) {
    double end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length);
    std::vector<double> mix(static_cast<size_t>(end * kRate) + 1, 0.0);
    for (const Note& n : notes) {
        double phase = 0;
        const auto first = static_cast<size_t>(n.start * kRate);
        const auto count = static_cast<size_t>(n.length * kRate);
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / kRate, u = t / n.length;
            phase += kTau * (n.from + (n.to - n.from) * u) / kRate;
            const double wave = n.square ? (std::sin(phase) >= 0 ? 0.6 : -0.6) : std::sin(phase);
            const double envelope = std::min(1.0, t / 0.005) * std::pow(1.0 - u, 2.0);  // click-free attack, decay
            mix[first + i] += wave * envelope * n.volume;
        }
    }
    std::vector<std::int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = std::int16_t(std::clamp(mix[i], -1.0, 1.0) * 32000.0);
    return out;
}

void Put32(std::ofstream& f, std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xFF)); }
void Put16(std::ofstream& f, std::uint16_t v) { f.put(char(v & 0xFF)); f.put(char(v >> 8)); }

bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    std::ofstream f(path, std::ios::binary);
    const auto bytes = std::uint32_t(samples.size() * 2);
    f.write("RIFF", 4); Put32(f, 36 + bytes); f.write("WAVE", 4);
    f.write("fmt ", 4); Put32(f, 16); Put16(f, 1); Put16(f, 1); Put32(f, kRate); Put32(f, kRate * 2); Put16(f, 2); Put16(f, 16);
    f.write("data", 4); Put32(f, bytes);
    for (std::int16_t s : samples) Put16(f, std::uint16_t(s));
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : SCRAPER_SOURCE_ASSETS "/sounds";
    std::filesystem::create_directories(dir);
    const struct { const char* name; std::vector<Note> notes; } clips[] = {
        {"collect.wav", {{0.0, 0.12, 880, 1320, 0.5}}},
        {"send.wav", {{0.0, 0.08, 520, 700, 0.4}, {0.07, 0.10, 620, 820, 0.35}}},
        {"open.wav", {{0.0, 0.18, 660, 660, 0.35}, {0.09, 0.2, 880, 880, 0.35}, {0.18, 0.35, 1320, 1320, 0.35}}},
        {"fail.wav", {{0.0, 0.35, 300, 140, 0.7, true}}},
    };
    for (const auto& clip : clips) {
        if (!WriteWav(dir / clip.name, Render(clip.notes))) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", (dir / clip.name).c_str());
            return 1;
        }
    }
    std::printf("make_sounds: wrote 4 clips to %s\n", dir.c_str());
    return 0;
}
