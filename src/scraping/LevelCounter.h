#pragma once
// LevelCounter: shows the level number and offers the floor manager's bar operations to scene
// callbacks, without owning any pieces.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class FillBar;
class Text;
}  // namespace platform

namespace game {

class LevelCounter : public platform::Component {
public:
    platform::Ref<platform::FillBar> bar;
    platform::Ref<platform::Text> levelInfoText;

    // Shows the level number (scene index - 1).
    void Start() override;

    void SetText(int i);
    void SetParticle(int i);
    void SetBarFillCount();
    void AddToBar();

private:
    float allParticle = 0.0f;
    float addBar = 0.0f;
};

void RegisterLevelCounter(platform::ComponentRegistry& r);

}  // namespace game
