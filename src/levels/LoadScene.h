#pragma once
// LoadScene: the loader scene's component. Before its first frame it resumes the saved level
// behind the progress bar, shown for at least kMinimumLoaderSeconds, or loads the first level
// synchronously when nothing (or no level of the current scene list) is saved. Its `screen`
// (title and bar) is shown only on the first path: on the second the loader is never seen.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class FillBar;
class GameObject;
}  // namespace platform

namespace game {

class LoadScene : public platform::Component {
public:
    platform::Ref<platform::FillBar> bar;  // filled 0..1 while the saved level loads
    platform::Ref<platform::GameObject> screen;  // optional; hidden in the scene, shown behind the bar

    void Start() override;

    // Loads `sceneIndex` asynchronously, filling `bar` with the progress.
    platform::Routine LoadAsynchronously(int sceneIndex);
};

void RegisterLoadScene(platform::ComponentRegistry& r);

}  // namespace game
