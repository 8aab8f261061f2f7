#include "platform/window/SdlAudio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <alsa/asoundlib.h>

#include "platform/audio/Pcm.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
// ALSA prints its own lines to stderr when a machine has no sound card; the warning below
// says it once in our words.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

SdlAudio::SdlAudio(std::string soundsDir, Log& log) : soundsDir_(std::move(soundsDir)), log_(log) {
    snd_lib_error_set_handler(&QuietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warning(std::string("no audio device (") + SDL_GetError() + "): sounds are silent");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.Warning(std::string("no audio device (") + Mix_GetError() + "): sounds are silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kLoopChannels);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, sound] : sounds_)
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& clip) {
    auto it = sounds_.find(clip);
    if (it != sounds_.end()) return it->second.chunk;
    std::filesystem::path path = std::filesystem::path(soundsDir_) / clip;
    if (!path.has_extension()) path += ".wav";
    Sound& sound = sounds_[clip];
    if (path.extension() == ".json") return ScoreChunk(path.string(), sound);
    sound.chunk = Mix_LoadWAV(path.string().c_str());
    if (!sound.chunk) log_.Warning("sound " + path.string() + " cannot be played: " + Mix_GetError());
    return sound.chunk;
}

Mix_Chunk* SdlAudio::ScoreChunk(const std::string& path, Sound& sound) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    try {
        const Pcm pcm = RenderScore(path);
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, pcm.rate, format, Uint8(channels), rate) < 0)
            throw AudioError(std::string("score ") + path + ": " + SDL_GetError());
        const size_t bytes = pcm.samples.size() * sizeof(float);
        sound.samples.resize(bytes * size_t(std::max(cvt.len_mult, 1)));
        std::memcpy(sound.samples.data(), pcm.samples.data(), bytes);
        cvt.buf = sound.samples.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) throw AudioError(std::string("score ") + path + ": " + SDL_GetError());
        sound.samples.resize(size_t(cvt.len_cvt));
        sound.chunk = Mix_QuickLoad_RAW(sound.samples.data(), Uint32(sound.samples.size()));
    } catch (const AudioError& e) {
        log_.Warning(std::string(e.what()) + ": it stays silent");
    }
    return sound.chunk;
}

void SdlAudio::StartOneShot(const std::string& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);  // all busy: this play is dropped
    if (channel >= 0) Mix_Volume(channel, int(volume * MIX_MAX_VOLUME));
}

void SdlAudio::PlayLoop(const std::string& loop, const std::string& clip, float volume) {
    if (!open_) return;
    auto it = loops_.find(loop);
    if (clip.empty()) {
        if (it == loops_.end()) return;
        Mix_HaltChannel(it->second.channel);
        loops_.erase(it);
        return;
    }
    if (it == loops_.end()) {
        std::vector<bool> used(kLoopChannels, false);
        for (const auto& [name, l] : loops_) used[size_t(l.channel)] = true;
        const auto free = std::find(used.begin(), used.end(), false);
        if (free == used.end()) {
            log_.Warning("loop " + loop + " finds no free channel: it stays silent");
            return;
        }
        it = loops_.emplace(loop, LoopChannel{"", int(free - used.begin())}).first;
    }
    LoopChannel& l = it->second;
    Mix_Volume(l.channel, int(volume * MIX_MAX_VOLUME));
    if (l.clip == clip) return;
    l.clip = clip;
    if (Mix_Chunk* chunk = Chunk(clip)) Mix_PlayChannel(l.channel, chunk, -1);
}

}  // namespace platform
