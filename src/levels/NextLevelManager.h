#pragma once
// NextLevelManager: one per level scene. Before its first frame it reports the level start
// and saves the level as "Level", unless "Level" already holds this scene (a resumed level);
// ChangeToNextScene reports the level complete and loads the next level, or, after the last
// one, clears every saved key and starts again at the first level.

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class NextLevelManager : public platform::Component {
public:
    void Start() override;

    void ChangeToNextScene();
};

void RegisterNextLevelManager(platform::ComponentRegistry& r);

}  // namespace game
