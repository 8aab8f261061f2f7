#pragma once
// Audio: one-shot playback of named clips (plays overlap) and named loops that keep sounding
// until they are changed (the music, the engine's hum). Two switches, kept by the backend for
// the whole run, silence the effects and the music: the loop named kMusicLoop is music,
// every other loop and every one-shot an effect. A loop keeps its asked-for volume while
// silenced and sounds at it again when its switch goes back on.

#include <map>
#include <string>
#include <vector>

namespace platform {

class AudioBackend {
public:
    static constexpr const char* kMusicLoop = "music";

    virtual ~AudioBackend() = default;

    // Starts `clip` (a file name under assets/sounds) once at `volume` (0..1); nothing while
    // the effects are off.
    void PlayOneShot(const std::string& clip, float volume);
    // Keeps `clip` playing round and round on the loop named `loop` at `volume` (0..1). The
    // same clip again only changes the volume; another clip starts over with it; an empty
    // clip stops the loop. A clip ending in ".json" is a score (platform/audio/Pcm.h).
    void SetLoop(const std::string& loop, const std::string& clip, float volume);

    void SetEffectsOn(bool on);
    void SetMusicOn(bool on);
    bool effectsOn() const { return effectsOn_; }
    bool musicOn() const { return musicOn_; }

    // The clip a tap on a button plays (empty: none), at `tapVolume`.
    std::string tapClip;
    float tapVolume = 1.0f;

protected:
    // What the device does: play once; start, re-level or (empty clip) stop a loop.
    virtual void StartOneShot(const std::string& clip, float volume) = 0;
    virtual void PlayLoop(const std::string& loop, const std::string& clip, float volume) = 0;

private:
    struct Loop {
        std::string clip;
        float volume = 0.0f;
    };
    float Audible(const std::string& loop, float volume) const;
    void Reapply();

    bool effectsOn_ = true;
    bool musicOn_ = true;
    std::map<std::string, Loop> loops_;
};

// Keeps every play and every loop for tests and headless runs.
class RecordingAudio : public AudioBackend {
public:
    struct Play {
        std::string clip;
        float volume;
    };
    struct LoopState {
        std::string clip;
        float volume;
    };
    std::vector<Play> plays;
    std::map<std::string, LoopState> loops;  // what each loop sounds now (a stopped one is gone)
    std::vector<std::string> loopStarts;     // "loop clip" each time a loop starts a clip

protected:
    void StartOneShot(const std::string& clip, float volume) override { plays.push_back({clip, volume}); }
    void PlayLoop(const std::string& loop, const std::string& clip, float volume) override;
};

}  // namespace platform
