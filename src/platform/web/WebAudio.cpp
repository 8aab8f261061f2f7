#include "platform/web/WebAudio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/audio/Pcm.h"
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
    for (size_t i = 0; i < loopsWanted_.size(); ++i) StartLoop(int(i), loopsWanted_[i]);
    SDL_PauseAudioDevice(device_, 0);
}

void WebAudio::Pause(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool WebAudio::Convert(const Uint8* data, Uint32 length, SDL_AudioFormat format, Uint8 channels, int rate, Clip& out) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, channels, rate, spec_.format, spec_.channels, spec_.freq) < 0) return false;
    std::vector<Uint8> buffer(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = int(length);
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    out.samples.resize(size_t(cvt.len_cvt) / sizeof(float));
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
    return true;
}

const WebAudio::Clip* WebAudio::Load(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it != clips_.end()) return it->second.get();
    std::filesystem::path path = std::filesystem::path(soundsDir_) / clip;
    if (!path.has_extension()) path += ".wav";
    auto loaded = std::make_unique<Clip>();
    std::string error;
    if (path.extension() == ".json") {
        try {
            const Pcm pcm = RenderScore(path.string());
            if (!Convert(reinterpret_cast<const Uint8*>(pcm.samples.data()), Uint32(pcm.samples.size() * sizeof(float)),
                         AUDIO_F32SYS, 1, pcm.rate, *loaded))
                error = SDL_GetError();
        } catch (const AudioError& e) {
            error = e.what();
        }
    } else {
        SDL_AudioSpec wav{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        // The page packs its clips as IMA ADPCM, whose last block is padded out: the WAV's
        // sample count (its fact chunk) cuts the padding off, so a loop has no gap.
        SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
        if (!SDL_LoadWAV(path.string().c_str(), &wav, &data, &length) ||
            !Convert(data, length, wav.format, wav.channels, wav.freq, *loaded))
            error = SDL_GetError();
        if (data) SDL_FreeWAV(data);
    }
    if (!error.empty()) {
        log_.Warning("sound " + path.string() + " cannot be played: " + error);
        loaded.reset();
    }
    return clips_.emplace(clip, std::move(loaded)).first->second.get();
}

void WebAudio::StartOneShot(const std::string& clip, float volume) {
    if (!device_) return;
    const Clip* c = Load(clip);
    if (!c || c->samples.empty()) return;
    SDL_LockAudioDevice(device_);
    if (int(voices_.size()) < kVoices) voices_.push_back({c, 0, volume});
    SDL_UnlockAudioDevice(device_);
}

int WebAudio::LoopIndex(const std::string& loop) {
    const auto it = std::find(loopNames_.begin(), loopNames_.end(), loop);
    if (it != loopNames_.end()) return int(it - loopNames_.begin());
    loopNames_.push_back(loop);
    loopsWanted_.emplace_back();
    return int(loopNames_.size()) - 1;
}

void WebAudio::PlayLoop(const std::string& loop, const std::string& clip, float volume) {
    const int index = LoopIndex(loop);
    const bool sameClip = loopsWanted_[size_t(index)].clip == clip;
    loopsWanted_[size_t(index)] = {clip, volume};
    if (!device_) return;
    if (sameClip && !clip.empty()) {
        SDL_LockAudioDevice(device_);
        for (Voice& v : voices_)
            if (v.loop == index) v.volume = volume;
        SDL_UnlockAudioDevice(device_);
        return;
    }
    StartLoop(index, loopsWanted_[size_t(index)]);
}

// Replaces whatever the loop sounds with `wanted` (an empty clip: silence).
void WebAudio::StartLoop(int index, const LoopWanted& wanted) {
    const Clip* c = wanted.clip.empty() ? nullptr : Load(wanted.clip);
    SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [index](const Voice& v) { return v.loop == index; });
    if (c && !c->samples.empty()) voices_.push_back({c, 0, wanted.volume, index});
    SDL_UnlockAudioDevice(device_);
}

void WebAudio::Mix(void* self, Uint8* stream, int bytes) {
    auto& audio = *static_cast<WebAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = size_t(bytes) / sizeof(float);
    std::fill(out, out + count, 0.0f);
    for (Voice& v : audio.voices_) {
        const size_t size = v.clip->samples.size();
        for (size_t done = 0; done < count;) {
            const size_t n = std::min(count - done, size - v.next);
            for (size_t i = 0; i < n; ++i) out[done + i] += v.clip->samples[v.next + i] * v.volume;
            v.next += n;
            done += n;
            if (v.next < size) continue;
            if (v.loop < 0) break;
            v.next = 0;  // a loop goes round
        }
    }
    std::erase_if(audio.voices_, [](const Voice& v) { return v.loop < 0 && v.next >= v.clip->samples.size(); });
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
