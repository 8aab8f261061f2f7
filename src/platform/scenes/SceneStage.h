#pragma once
// SceneStage: what the scene manager needs of the world that runs it: the active scene's index,
// whether a frame is under way, a scene change at the frame's end, and where a parse that ends
// on the real clock enters the game. The World implements it.

#include <exception>
#include <functional>
#include <string>

namespace platform {

class OutsideTiming;
class Scene;

class SceneStage {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    // The active scene's index in the scene list (-1 for a scene built in code).
    virtual int activeSceneIndex() const = 0;
    virtual bool inFrame() const = 0;
    // Builds a scene through `build` and makes it the active one at the end of the current
    // frame (at once between frames); a `build` that throws leaves the old scene, and the error
    // goes to `onError` (see World::RequestScene).
    virtual void RequestScene(int buildIndex, std::string name, SceneBuilder build,
                              std::function<void(const std::exception&)> onError) = 0;
    // Decides at which frame a finished parse is taken on the real clock (recorded in play,
    // repeated in a replay); null: it is taken at the first frame end after it finished.
    virtual OutsideTiming* outsideTiming() const = 0;

protected:
    ~SceneStage() = default;
};

}  // namespace platform
