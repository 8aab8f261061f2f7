#pragma once
// Animator: plays named animation states defined in the scene (the upgrade flourish "Change").
// Restarting a state plays it again from its start; a disabled animator keeps the state it was
// given and shows it once enabled.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;

class Animator : public Component {
public:
    std::vector<std::string> states;  // the state names; the first is the one shown at start

    void Awake() override;

    // Restarts state `name` from its start. An unknown name does nothing (one warning a name).
    void Play(std::string name);
    void Restart(std::string name) { Play(std::move(name)); }
    bool HasState(const std::string& name) const;
    const std::string& currentState() const { return currentState_; }
    // Restarts so far (Play and Restart both count).
    int restartCount() const { return restartCount_; }
    // Game time at the last restart.
    double stateStartTime() const { return stateStartTime_; }

private:
    std::string currentState_;
    int restartCount_ = 0;
    double stateStartTime_ = 0.0;
    std::vector<std::string> warned_;
};

void RegisterAnimator(ComponentRegistry& r);

}  // namespace platform
