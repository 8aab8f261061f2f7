#include "platform/web/WebAudio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/log/Log.h"

namespace platform {

WebAudio::WebAudio(std::string soundsDir, Log& log) : soundsDir_(std::move(soundsDir)), log_(log) {}

WebAudio::~WebAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WebAudio::Start() {
    if (device_ || failed_) return;
    failed_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warning(std::string("no audio device (") + SDL_GetError() + "): sounds are silent");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &WebAudio::Mix;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (!device_) {
        log_.Warning(std::string("no audio device (") + SDL_GetError() + "): sounds are silent");
        return;
    }
    failed_ = false;
    SDL_PauseAudioDevice(device_, 0);
}

void WebAudio::Pause(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

const WebAudio::Clip* WebAudio::Load(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it != clips_.end()) return it->second.get();
    std::filesystem::path path = std::filesystem::path(soundsDir_) / clip;
    if (!path.has_extension()) path += ".wav";
    std::unique_ptr<Clip> loaded;
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.string().c_str(), &wav, &data, &length)) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, spec_.format, spec_.channels, spec_.freq) >= 0) {
            std::vector<Uint8> buffer(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
            std::memcpy(buffer.data(), data, length);
            cvt.buf = buffer.data();
            cvt.len = int(length);
            if (SDL_ConvertAudio(&cvt) == 0) {
                loaded = std::make_unique<Clip>();
                loaded->samples.resize(size_t(cvt.len_cvt) / sizeof(float));
                std::memcpy(loaded->samples.data(), buffer.data(), loaded->samples.size() * sizeof(float));
            }
        }
        SDL_FreeWAV(data);
    }
    if (!loaded) log_.Warning("sound " + path.string() + " cannot be played: " + SDL_GetError());
    return clips_.emplace(clip, std::move(loaded)).first->second.get();
}

void WebAudio::PlayOneShot(const std::string& clip, float volume) {
    if (!device_) return;
    const Clip* c = Load(clip);
    if (!c || c->samples.empty()) return;
    SDL_LockAudioDevice(device_);
    if (int(voices_.size()) < kVoices) voices_.push_back({c, 0, std::clamp(volume, 0.0f, 1.0f)});
    SDL_UnlockAudioDevice(device_);
}

void WebAudio::Mix(void* self, Uint8* stream, int bytes) {
    auto& audio = *static_cast<WebAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = size_t(bytes) / sizeof(float);
    std::fill(out, out + count, 0.0f);
    for (Voice& v : audio.voices_) {
        const size_t n = std::min(count, v.clip->samples.size() - v.next);
        for (size_t i = 0; i < n; ++i) out[i] += v.clip->samples[v.next + i] * v.volume;
        v.next += n;
    }
    std::erase_if(audio.voices_, [](const Voice& v) { return v.next >= v.clip->samples.size(); });
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
