/*
 * Keeps a burst as a flag, a start time and a count, listed for drawing while enabled. No particle
 * is stored here: RenderBatcher walks the list and derives each one from the time since
 * startTime_.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/RenderList.h"
#include "platform/time/GameTime.h"

namespace platform {

ParticleEffect::~ParticleEffect() { OnDisable(); }

void ParticleEffect::OnEnable() {
    list_ = &service<RenderList>();
    list_->Join(list_->particleEffects, *this);
}

void ParticleEffect::OnDisable() {
    // The destructor calls this again after a disable; the null list_ then keeps it from leaving
    // twice.
    if (list_) list_->Leave(list_->particleEffects, *this);
    list_ = nullptr;
}

void ParticleEffect::Awake() {
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    if (!gameObject().activeInHierarchy()) return;
    playing_ = true;
    playCount_ += 1;
    startTime_ = service<GameTime>().time;
}

void ParticleEffect::Stop() { playing_ = false; }

// playing_ stays true when a burst runs out, so the clock decides: started at 10 with duration 1,
// it plays at 10.9 but not at 11.
bool ParticleEffect::isPlaying() const { return playing_ && service<GameTime>().time < startTime_ + duration; }

void RegisterParticleEffect(ComponentRegistry& r) {
    r.Register<ParticleEffect>("ParticleEffect")
        .Field("burstCount", &ParticleEffect::burstCount)
        .Field("color", &ParticleEffect::color)
        .Field("duration", &ParticleEffect::duration)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("size", &ParticleEffect::size)
        .Field("speed", &ParticleEffect::speed)
        .Field("secondColor", &ParticleEffect::secondColor)
        .Method("Play", &ParticleEffect::Play)
        .Method("Stop", &ParticleEffect::Stop);
}

}  // namespace platform
