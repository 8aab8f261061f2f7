#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/time/GameTime.h"

namespace platform {

void Animator::Awake() {
    if (currentState_.empty() && !states.empty()) currentState_ = states.front();
}

bool Animator::HasState(const std::string& name) const {
    return std::find(states.begin(), states.end(), name) != states.end();
}

void Animator::Play(std::string name) {
    if (!HasState(name)) {
        if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
        warned_.push_back(name);
        service<Log>().Warning("Animator on '" + gameObject().name() + "' has no state '" + name + "'");
        return;
    }
    currentState_ = std::move(name);
    restartCount_ += 1;
    stateStartTime_ = service<GameTime>().time;
}

void RegisterAnimator(ComponentRegistry& r) {
    r.Register<Animator>("Animator")
        .Field("states", &Animator::states)
        .Method("Play", &Animator::Play)
        .Method("Restart", &Animator::Restart)
        .Method("SetEnabled", &Animator::SetEnabled);
}

}  // namespace platform
