#pragma once
// Pcm: sounds as mono float samples, read from the game's WAV files or assembled from a score.
//
// A score is a JSON file that builds a long loop out of a few short sampled notes at load time:
//   {"rate": 22050, "step": 0.125, "barSteps": 16,
//    "samples": {"bass": "music_bass.wav", ...},
//    "bars": {"A": [[step, "bass", semitones, volume], ...], ...},
//    "order": ["A", "A", "B", ...]}
// Each note plays its sample from `step` (counted from the bar's start, in `step` seconds),
// shifted by `semitones` (by resampling) at `volume`. The loop lasts order × barSteps × step
// seconds; a note still sounding at its end goes on at its start, so the loop has no seam.

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct AudioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Pcm {
    int rate = 0;                // samples a second
    std::vector<float> samples;  // mono, -1..1

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
    float peak() const;  // largest magnitude
};

// Reads a WAV file: 16-bit PCM (mono, or stereo mixed down) or mono IMA ADPCM (its sample
// count, when the file gives one, cuts off a padded last block). Throws AudioError naming the file.
Pcm ReadWav(const std::string& path);
// Assembles the score at `path`; its samples are read from the score's folder. Throws
// AudioError naming the file and the field at fault.
Pcm RenderScore(const std::string& path);
// Reads `path` as a score when it ends in ".json", else as a WAV file.
Pcm LoadSound(const std::string& path);

}  // namespace platform
