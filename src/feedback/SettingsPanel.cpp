/*
 * Opens and closes one panel object through its active flag. That flag is the only state, so
 * Toggle reads it back through isOpen and stays right when other code has changed it.
 */
#include "feedback/SettingsPanel.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"

namespace game {

void SettingsPanel::Start() { Close(); }

void SettingsPanel::Open() {
    if (panel) panel->SetActive(true);
}

void SettingsPanel::Close() {
    if (panel) panel->SetActive(false);
}

void SettingsPanel::Toggle() { isOpen() ? Close() : Open(); }

// An unset panel counts as closed.
bool SettingsPanel::isOpen() const { return panel && panel->activeSelf(); }

void RegisterSettingsPanel(platform::ComponentRegistry& r) {
    r.Register<SettingsPanel>("SettingsPanel")
        .Required("panel", &SettingsPanel::panel)
        .Method("Open", &SettingsPanel::Open)
        .Method("Close", &SettingsPanel::Close)
        .Method("Toggle", &SettingsPanel::Toggle);
}

}  // namespace game
