#pragma once
// SdlAudio: one-shot clips through SDL2_mixer, on several mixer channels so plays overlap.
// Clips are WAV files under assets/sounds, loaded on first play and kept. Without an audio
// device (a server, Xvfb) it plays silently after one log line.

#include <map>
#include <string>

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

    // `clip` is a file name under the sounds folder; ".wav" is added when it has no extension.
    void PlayOneShot(const std::string& clip, float volume) override;
    bool silent() const { return !open_; }

private:
    Mix_Chunk* Chunk(const std::string& clip);

    static constexpr int kChannels = 16;
    std::string soundsDir_;
    Log& log_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: failed to load (logged once)
};

}  // namespace platform
