#pragma once
// LevelCompleteView: the level-complete moment on the finish overlay. When its object is
// shown (the finish sequence shows the fade it sits on) it counts the money this level brought
// in up from 0 over `countSeconds`, names the pieces cleared and plays the fanfare, all inside
// the finish's one second before the next level loads.

#include <cstddef>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class Text;
}  // namespace platform

namespace game {

class LevelCompleteView : public platform::Component {
public:
    platform::Ref<platform::Text> moneyText;   // "+1.25K", counting up
    platform::Ref<platform::Text> piecesText;  // "84 pieces cleared"
    float countSeconds = 0.8f;

    void OnEnable() override;

    // The money line for `amount`.
    static std::string MoneyLine(long long amount);
    // The pieces line for `pieces`.
    static std::string PiecesLine(size_t pieces);
};

void RegisterLevelCompleteView(platform::ComponentRegistry& r);

}  // namespace game
