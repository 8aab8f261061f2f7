#pragma once
// BrindleSDKSceneSample: the minimal boot script. Before its first frame it loads the next
// scene of the list (the loader), synchronously.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class FillBar;
}  // namespace platform

namespace game {

class BrindleSDKSceneSample : public platform::Component {
public:
    platform::Ref<platform::FillBar> bar;  // for LoadAsynchronously, which nothing starts

    void Start() override;

    // Loads `sceneIndex` asynchronously, filling `bar` with the progress.
    platform::Routine LoadAsynchronously(int sceneIndex);
};

void RegisterBrindleSDKSceneSample(platform::ComponentRegistry& r);

}  // namespace game
