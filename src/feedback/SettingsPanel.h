#pragma once
// SettingsPanel: the small settings panel of a level (the haptics toggle). The gear button's
// press calls Toggle; the panel's close button calls Close. The scene holds the panel shown
// and this component closes it before its first frame, so that what the panel holds (the
// haptics button restoring the saved choice) has started by then: list the panel first.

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

    // Closes the panel.
    void Start() override;
    void Open();
    void Close();
    void Toggle();
    bool isOpen() const;
};

void RegisterSettingsPanel(platform::ComponentRegistry& r);

}  // namespace game
