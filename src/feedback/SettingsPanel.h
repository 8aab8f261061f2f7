#pragma once
// SettingsPanel: the small settings panel of a level (the haptics toggle). The gear button's
// press calls Toggle; the panel's close button calls Close. The panel starts as the scene
// has it (hidden in the levels).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class SettingsPanel : public platform::Component {
public:
    platform::Ref<platform::GameObject> panel;  // shown while the settings are open

    void Open();
    void Close();
    void Toggle();
    bool isOpen() const;
};

void RegisterSettingsPanel(platform::ComponentRegistry& r);

}  // namespace game
