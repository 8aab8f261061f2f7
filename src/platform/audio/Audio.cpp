/*
 * Turns play requests into device calls: volumes are clamped to 0..1, the switches are applied,
 * and the result goes to StartOneShot or PlayLoop. loops_ holds the asked-for volumes, so a switch
 * that is off sends volume 0 and Reapply can send the real one later.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

namespace platform {

void AudioBackend::PlayOneShot(const std::string& clip, float volume) {
    if (!effectsOn_ || clip.empty()) return;
    StartOneShot(clip, std::clamp(volume, 0.0f, 1.0f));
}

void AudioBackend::SetLoop(const std::string& loop, const std::string& clip, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    auto it = loops_.find(loop);
    if (clip.empty()) {
        if (it == loops_.end()) return;
        loops_.erase(it);
        PlayLoop(loop, "", 0.0f);
        return;
    }
    // Compares with the asked-for volume, not the audible one, so repeating a request while
    // silenced makes no device call either.
    if (it != loops_.end() && it->second.clip == clip && it->second.volume == volume) return;
    loops_[loop] = {clip, volume};
    PlayLoop(loop, clip, Audible(loop, volume));
}

void AudioBackend::SetEffectsOn(bool on) {
    if (effectsOn_ == on) return;
    effectsOn_ = on;
    Reapply();
}

void AudioBackend::SetMusicOn(bool on) {
    if (musicOn_ == on) return;
    musicOn_ = on;
    Reapply();
}

float AudioBackend::Audible(const std::string& loop, float volume) const {
    return (loop == kMusicLoop ? musicOn_ : effectsOn_) ? volume : 0.0f;
}

void AudioBackend::Reapply() {
    for (const auto& [name, l] : loops_) PlayLoop(name, l.clip, Audible(name, l.volume));
}

void RecordingAudio::PlayLoop(const std::string& loop, const std::string& clip, float volume) {
    if (clip.empty()) {
        loops.erase(loop);
        return;
    }
    auto it = loops.find(loop);
    // The same clip again is only a new level, so flipping a switch adds nothing to loopStarts.
    if (it == loops.end() || it->second.clip != clip) loopStarts.push_back(loop + " " + clip);
    loops[loop] = {clip, volume};
}

}  // namespace platform
