#pragma once
// SdlAudio: one-shot clips through SDL2_mixer, on several mixer channels so plays overlap,
// and the loops on channels of their own. Clips are WAV files (or scores) under
// assets/sounds, loaded on first play and kept. Without an audio device (a server, Xvfb) it
// plays silently after one log line.

#include <map>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/audio/Audio.h"

namespace platform {

class Log;

class SdlAudio : public AudioBackend {
public:
    SdlAudio(std::string soundsDir, Log& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool silent() const { return !open_; }

protected:
    // `clip` is a file name under the sounds folder; ".wav" is added when it has no extension.
    void StartOneShot(const std::string& clip, float volume) override;
    void PlayLoop(const std::string& loop, const std::string& clip, float volume) override;

private:
    struct LoopChannel {
        std::string clip;
        int channel = -1;
    };
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<Uint8> samples;  // a score's samples in the device's format (the chunk points in)
    };
    Mix_Chunk* Chunk(const std::string& clip);
    Mix_Chunk* ScoreChunk(const std::string& path, Sound& sound);

    static constexpr int kChannels = 16;
    static constexpr int kLoopChannels = 4;  // the first channels, kept for loops
    std::string soundsDir_;
    Log& log_;
    bool open_ = false;
    std::map<std::string, Sound> sounds_;  // null chunk: failed to load (logged once)
    std::map<std::string, LoopChannel> loops_;
};

}  // namespace platform
