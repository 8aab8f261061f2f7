#include "platform/window/SdlAudio.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>
#include <alsa/asoundlib.h>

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
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    std::filesystem::path path = std::filesystem::path(soundsDir_) / clip;
    if (!path.has_extension()) path += ".wav";
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (!chunk) log_.Warning("sound " + path.string() + " cannot be played: " + Mix_GetError());
    chunks_.emplace(clip, chunk);
    return chunk;
}

void SdlAudio::PlayOneShot(const std::string& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);  // all busy: this play is dropped
    if (channel >= 0) Mix_Volume(channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace platform
