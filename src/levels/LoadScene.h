#pragma once
// LoadScene: the loader scene's component. Before its first frame it resumes the saved level
// behind the progress bar, or loads the first level synchronously when nothing (or no level
// of the current scene list) is saved.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class FillBar;
}  // namespace platform

namespace game {

class LoadScene : public platform::Component {
public:
    platform::Ref<platform::FillBar> bar;  // filled 0..1 while the saved level loads

    void Start() override;

    // Loads `sceneIndex` asynchronously, filling `bar` with the progress.
    platform::Routine LoadAsynchronously(int sceneIndex);
};

void RegisterLoadScene(platform::ComponentRegistry& r);

}  // namespace game
