#pragma once
// WebAudio: one-shot clips mixed into one SDL audio device, for the browser build (SDL's Web
// Audio backend; SDL_mixer is not built for the web). Browsers keep sound off until the
// player has touched the page, so the device opens on Start(), which the runner calls on the
// first tap; clips played before that are dropped, and the loops asked for by then start with
// the device. The mixing runs in SDL's audio callback.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/audio/Audio.h"

namespace platform {

class Log;

class WebAudio : public AudioBackend {
public:
    static constexpr int kVoices = 16;  // clips sounding at once; a play beyond that is dropped

    WebAudio(std::string soundsDir, Log& log);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Opens the device (once; a failure is logged and leaves the game silent).
    void Start();
    bool started() const { return device_ != 0; }
    // Silences the device while the page is in the background, and brings it back.
    void Pause(bool paused);

protected:
    void StartOneShot(const std::string& clip, float volume) override;
    void PlayLoop(const std::string& loop, const std::string& clip, float volume) override;

private:
    // A clip in the device's format: interleaved float samples.
    struct Clip {
        std::vector<float> samples;
    };
    struct Voice {
        const Clip* clip = nullptr;
        size_t next = 0;  // next sample
        float volume = 1.0f;
        int loop = -1;  // index into loopNames_ of the loop it sounds; -1: a one-shot
    };
    struct LoopWanted {
        std::string clip;
        float volume = 0.0f;
    };

    const Clip* Load(const std::string& clip);
    bool Convert(const Uint8* data, Uint32 length, SDL_AudioFormat format, Uint8 channels, int rate, Clip& out);
    int LoopIndex(const std::string& loop);
    void StartLoop(int index, const LoopWanted& wanted);
    static void Mix(void* self, Uint8* stream, int bytes);

    std::string soundsDir_;
    Log& log_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool failed_ = false;
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;  // null: cannot be played
    std::vector<Voice> voices_;  // under SDL_LockAudioDevice
    std::vector<std::string> loopNames_;
    std::vector<LoopWanted> loopsWanted_;  // by loop index; empty clip: stopped
};

}  // namespace platform
