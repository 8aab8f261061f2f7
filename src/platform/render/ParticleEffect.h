#pragma once
// ParticleEffect: a burst of `burstCount` particles of one colour from its object's position,
// lasting `duration` seconds. Play starts a burst (again from the start when one runs).

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;
class RenderList;

class ParticleEffect : public Component {
public:
    int burstCount = 20;
    glm::vec4 color{1.0f};
    float duration = 1.0f;     // seconds
    bool playOnAwake = false;
    float size = 0.18f;        // a particle's size at the start, world units
    float speed = 4.0f;        // how fast particles fly out, world units a second
    glm::vec4 secondColor{0.0f};  // alpha above 0: every other particle has this colour

    ~ParticleEffect() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts a burst; does nothing on an inactive object.
    void Play();
    void Stop();
    // True from Play until Stop or the end of the burst.
    bool isPlaying() const;
    // Bursts started so far.
    int playCount() const { return playCount_; }
    // Game time at the last Play.
    double startTime() const { return startTime_; }

private:
    RenderList* list_ = nullptr;  // the world's list while live
    bool playing_ = false;
    int playCount_ = 0;
    double startTime_ = 0.0;
};

void RegisterParticleEffect(ComponentRegistry& r);

}  // namespace platform
