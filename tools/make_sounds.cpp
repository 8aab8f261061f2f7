// Writes the game's sounds as 16-bit mono WAV files, synthesised from tones and noise:
//   collect.wav   a short rising blip (a piece loaded, a bill banked)
//   send.wav      a soft double chirp (a piece sent to the shredder)
//   open.wav      a bright three-note chime (something unlocked)
//   fail.wav      a falling buzz
//   fanfare.wav   a rising brass-like flourish ending on a chord (a level cleared)
//   coin.wav      two quick bell notes (money into the bank)
//   tap.wav       a soft pop (a button tapped)
//   shred.wav     a grinding loop (the shredder at work)
//   engine_idle.wav, engine_drive.wav   the engine's low and high hum, loops
//   music.json    the music: a 64 s score over the short music_*.wav notes, assembled by the
//                 game at load time (platform/audio/Pcm.h), so the page carries seconds of
//                 samples, not a minute of music
// Every clip peaks at most at kPeak, so that the mix of music, hum and effects stays clear of
// full scale. Loops hold whole cycles of their tones, so they go round without a click.
// Usage: make_sounds [OUTPUT_DIR]   (default: the source tree's assets/sounds)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kEffectRate = 16000;  // the page carries every clip: rates no higher than their tones need
constexpr int kMusicRate = 11025;
constexpr int kLoopRate = 11025;

enum class Wave { Sine, Square, Bell, Brass, Pluck };

struct Note {
    double start, length;  // seconds
    double from, to;       // frequency glides from -> to, Hz
    double volume;
    Wave wave = Wave::Sine;
};

double Oscillate(Wave w, double phase) {
    switch (w) {
        case Wave::Sine: return std::sin(phase);
        case Wave::Square: return std::sin(phase) >= 0 ? 0.6 : -0.6;
        case Wave::Bell: return 0.7 * std::sin(phase) + 0.3 * std::sin(2.76 * phase);
        case Wave::Brass: return 0.6 * std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
        case Wave::Pluck: return 0.75 * std::sin(phase) + 0.25 * std::sin(2 * phase);
    }
    return 0;
}

// A clip's samples, -1..1.
using Samples = std::vector<double>;

Samples Render(const std::vector<Note>& notes, int rate) {
    double end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length);
    Samples mix(static_cast<size_t>(end * rate) + 1, 0.0);
    for (const Note& n : notes) {
        double phase = 0;
        const auto first = static_cast<size_t>(n.start * rate);
        const auto count = static_cast<size_t>(n.length * rate);
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / rate, u = t / n.length;
            phase += kTau * (n.from + (n.to - n.from) * u) / rate;
            const double envelope = std::min(1.0, t / 0.005) * std::pow(1.0 - u, 2.0);  // click-free attack, decay
            mix[first + i] += Oscillate(n.wave, phase) * envelope * n.volume;
        }
    }
    return mix;
}

// The same noise on every run: a small linear congruential generator.
struct Noise {
    std::uint32_t state = 12345;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

// A seamless loop of `seconds`: tones at whole cycles plus noise shaped by a whole number of
// grinding pulses; the noise's first and last 10 ms are faded across the seam.
Samples Loop(double seconds, int rate, const std::vector<std::pair<double, double>>& tones, double noise,
             int pulses, double pulseDepth, double lowpass) {
    const auto n = size_t(seconds * rate);
    Samples out(n, 0.0);
    Noise rng;
    double smooth = 0;
    std::vector<double> grain(n);
    for (size_t i = 0; i < n; ++i) grain[i] = smooth += (rng.Next() - smooth) * lowpass;
    const auto fade = size_t(0.01 * rate);
    for (size_t i = 0; i < fade; ++i) {  // the end blends into the start
        const double w = double(i) / double(fade);
        grain[i] = grain[i] * w + grain[n - fade + i] * (1 - w);
    }
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double v = 0;
        for (const auto& [freq, amp] : tones) v += amp * std::sin(kTau * std::round(freq * seconds) / seconds * t);
        const double pulse = 1.0 - pulseDepth * 0.5 * (1 + std::cos(kTau * pulses * t / seconds));
        out[i] = v + noise * grain[i] * pulse;
    }
    return out;
}

Samples Drum(double seconds, int rate, double from, double to, double tone, double noise, double decay) {
    Samples out(size_t(seconds * rate));
    Noise rng;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        phase += kTau * (to + (from - to) * std::exp(-t * 30)) / rate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-t * decay);
        out[i] = (tone * std::sin(phase) + noise * rng.Next()) * env;
    }
    return out;
}

// Scales `s` so that it peaks at `peak`.
Samples Peaked(Samples s, double peak) {
    double top = 0;
    for (double v : s) top = std::max(top, std::fabs(v));
    if (top > 0)
        for (double& v : s) v *= peak / top;
    return s;
}

void Put32(std::ofstream& f, std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xFF)); }
void Put16(std::ofstream& f, std::uint16_t v) { f.put(char(v & 0xFF)); f.put(char(v >> 8)); }

bool WriteWav(const std::filesystem::path& path, const Samples& samples, int rate) {
    std::ofstream f(path, std::ios::binary);
    const auto bytes = std::uint32_t(samples.size() * 2);
    f.write("RIFF", 4); Put32(f, 36 + bytes); f.write("WAVE", 4);
    f.write("fmt ", 4); Put32(f, 16); Put16(f, 1); Put16(f, 1); Put32(f, std::uint32_t(rate)); Put32(f, std::uint32_t(rate) * 2); Put16(f, 2); Put16(f, 16);
    f.write("data", 4); Put32(f, bytes);
    for (double s : samples) Put16(f, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0))));
    return bool(f);
}

// ---- The music: C major, 120 beats a minute, bars of 16 sixteenth steps (2 s). ----

constexpr double kStep = 0.125;
constexpr int kBarSteps = 16;
constexpr double kSampleRoot = 261.63;  // the pitched samples sound C4

double Hz(int semitonesFromC4) { return kSampleRoot * std::pow(2.0, semitonesFromC4 / 12.0); }

struct Chord {
    const char* name;
    int root;  // semitones from C
    int third, fifth;
};
constexpr Chord kChords[] = {{"C", 0, 4, 7}, {"G", 7, 11, 14}, {"Am", 9, 12, 16}, {"F", 5, 9, 12}};

using nlohmann::json;

constexpr double kMusicGain = 0.6;  // the whole tune, so that it peaks near -6 dBFS

json NoteAt(double step, const char* sample, int semitones, double volume) {
    return json::array({step, sample, semitones, std::round(volume * kMusicGain * 100) / 100});
}

// One bar over `chord`: the drums and bass of `section`, and for the sections with a tune,
// a melody picked from the chord's notes by `seed`.
json Bar(const Chord& chord, int section, int seed) {
    json notes = json::array();
    const bool drums = section != 3;
    for (int s = 0; s < kBarSteps; s += 4) {
        if (drums) notes.push_back(NoteAt(s, "kick", 0, s == 0 ? 0.55 : 0.45));
        if (drums && (s == 4 || s == 12)) notes.push_back(NoteAt(s, "snare", 0, 0.35));
    }
    for (int s = 2; s < kBarSteps; s += 4) notes.push_back(NoteAt(s, "hat", 0, drums ? 0.18 : 0.1));
    const int bassRoot = chord.root - 24;  // two octaves below the sample
    const int bassPattern[] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int i = 0; i < 8; ++i) notes.push_back(NoteAt(i * 2, "bass", bassRoot + bassPattern[i], i % 2 ? 0.22 : 0.3));
    if (section >= 1) {
        for (int step : {0, 8})
            for (int tone : {chord.root, chord.third, chord.fifth}) notes.push_back(NoteAt(step, "pad", tone - 12, step ? 0.07 : 0.09));
    }
    if (section == 1 || section == 2) {
        const int tones[] = {chord.root, chord.third, chord.fifth, chord.root + 12, chord.third + 12};
        std::uint32_t r = std::uint32_t(seed) * 2654435761u;
        const int rhythm1[] = {0, 3, 6, 8, 10, 12, 14};
        const int rhythm2[] = {0, 2, 4, 6, 7, 10, 12};
        const int* rhythm = section == 1 ? rhythm1 : rhythm2;
        for (int i = 0; i < 7; ++i) {
            r = r * 1103515245u + 12345u;
            const int pick = int((r >> 16) % 5);
            notes.push_back(NoteAt(rhythm[i], "lead", tones[pick], i == 0 ? 0.3 : 0.24));
        }
    }
    return notes;
}

json Score() {
    json bars = json::object();
    json order = json::array();
    // intro (drums and bass), tune A, tune B, a quiet break, tune A again: 32 bars.
    const struct { int section, bars, seed; } form[] = {{0, 4, 0}, {1, 8, 1}, {2, 8, 2}, {3, 4, 0}, {1, 8, 3}};
    for (const auto& part : form) {
        for (int b = 0; b < part.bars; ++b) {
            const Chord& chord = kChords[b % 4];
            const int seed = part.seed * 100 + (b / 4) * 10 + b % 4;
            const std::string name = std::string(chord.name) + "-" + std::to_string(part.section) + "-" + std::to_string(seed);
            if (!bars.contains(name)) bars[name] = Bar(chord, part.section, seed);
            order.push_back(name);
        }
    }
    return {{"rate", kMusicRate}, {"step", kStep}, {"barSteps", kBarSteps},
            {"samples", {{"kick", "music_kick.wav"}, {"snare", "music_snare.wav"}, {"hat", "music_hat.wav"},
                         {"bass", "music_bass.wav"}, {"pad", "music_pad.wav"}, {"lead", "music_lead.wav"}}},
            {"bars", bars}, {"order", order}};
}

constexpr double kPeak = 0.7;  // -3 dBFS: the loudest clip

struct Clip {
    const char* name;
    Samples samples;
    int rate;
};

std::vector<Clip> Clips() {
    const double c5 = Hz(12), e5 = Hz(16), g5 = Hz(19), c6 = Hz(24);
    return {
        {"collect.wav", Peaked(Render({{0.0, 0.12, 880, 1320, 0.5}}, kEffectRate), 0.35), kEffectRate},
        {"send.wav", Peaked(Render({{0.0, 0.08, 520, 700, 0.4}, {0.07, 0.10, 620, 820, 0.35}}, kEffectRate), 0.35), kEffectRate},
        {"open.wav", Peaked(Render({{0.0, 0.18, 660, 660, 0.35}, {0.09, 0.2, 880, 880, 0.35}, {0.18, 0.35, 1320, 1320, 0.35}}, kEffectRate), 0.35), kEffectRate},
        {"fail.wav", Peaked(Render({{0.0, 0.35, 300, 140, 0.7, Wave::Square}}, kEffectRate), 0.35), kEffectRate},
        {"fanfare.wav", Peaked(Render({{0.0, 0.16, c5, c5, 0.5, Wave::Brass}, {0.15, 0.16, e5, e5, 0.5, Wave::Brass},
                                        {0.30, 0.16, g5, g5, 0.5, Wave::Brass}, {0.45, 0.65, c6, c6, 0.5, Wave::Brass},
                                        {0.45, 0.65, g5, g5, 0.35, Wave::Brass}, {0.45, 0.65, e5, e5, 0.3, Wave::Brass}},
                                       kEffectRate), 0.5), kEffectRate},
        {"coin.wav", Peaked(Render({{0.0, 0.07, 1975.5, 1975.5, 0.5, Wave::Bell}, {0.06, 0.25, 2637, 2637, 0.5, Wave::Bell}}, kEffectRate), 0.35), kEffectRate},
        {"tap.wav", Peaked(Render({{0.0, 0.05, 900, 500, 0.5, Wave::Sine}}, kEffectRate), 0.3), kEffectRate},
        {"shred.wav", Peaked(Loop(0.5, kLoopRate, {{70, 0.25}, {140, 0.1}}, 0.8, 12, 0.7, 0.25), 0.35), kLoopRate},
        {"engine_idle.wav", Peaked(Loop(0.5, kLoopRate, {{56, 0.6}, {112, 0.3}, {168, 0.15}}, 0.15, 10, 0.4, 0.1), 0.5), kLoopRate},
        {"engine_drive.wav", Peaked(Loop(0.5, kLoopRate, {{110, 0.5}, {220, 0.3}, {330, 0.2}, {440, 0.08}}, 0.12, 24, 0.3, 0.2), 0.5), kLoopRate},
        {"music_kick.wav", Peaked(Drum(0.25, kMusicRate, 140, 50, 1.0, 0.05, 16), kPeak), kMusicRate},
        {"music_snare.wav", Peaked(Drum(0.18, kMusicRate, 260, 180, 0.4, 0.7, 22), kPeak), kMusicRate},
        {"music_hat.wav", Peaked(Drum(0.05, kMusicRate, 8000, 8000, 0.0, 1.0, 70), kPeak), kMusicRate},
        {"music_bass.wav", Peaked(Render({{0.0, 0.28, kSampleRoot, kSampleRoot, 1.0, Wave::Pluck}}, kMusicRate), kPeak), kMusicRate},
        {"music_lead.wav", Peaked(Render({{0.0, 0.35, kSampleRoot, kSampleRoot, 1.0, Wave::Bell}}, kMusicRate), kPeak), kMusicRate},
        {"music_pad.wav", Peaked(Render({{0.0, 1.0, kSampleRoot, kSampleRoot, 1.0, Wave::Sine}, {0.0, 1.0, kSampleRoot * 2.003, kSampleRoot * 2.003, 0.3, Wave::Sine}}, kMusicRate), kPeak), kMusicRate},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : SCRAPER_SOURCE_ASSETS "/sounds";
    std::filesystem::create_directories(dir);
    const std::vector<Clip> clips = Clips();
    for (const Clip& clip : clips) {
        if (!WriteWav(dir / clip.name, clip.samples, clip.rate)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", (dir / clip.name).c_str());
            return 1;
        }
    }
    std::ofstream score(dir / "music.json");
    score << Score().dump() << '\n';
    if (!score) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", (dir / "music.json").c_str());
        return 1;
    }
    std::printf("make_sounds: wrote %zu clips and the music score to %s\n", clips.size(), dir.c_str());
    return 0;
}
