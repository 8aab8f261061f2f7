#pragma once
// Audio: one-shot playback of named clips; plays overlap.

#include <string>
#include <vector>

namespace platform {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip` (a file name under assets/sounds) once at `volume` (0..1).
    virtual void PlayOneShot(const std::string& clip, float volume) = 0;
};

// Keeps every play for tests and headless runs.
class RecordingAudio : public AudioBackend {
public:
    struct Play {
        std::string clip;
        float volume;
    };
    void PlayOneShot(const std::string& clip, float volume) override { plays.push_back({clip, volume}); }
    std::vector<Play> plays;
};

}  // namespace platform
