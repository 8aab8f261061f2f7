#pragma once
// Button: a tap target that invokes its onClick list when pressed. The list holds the entries
// bound in the scene and the listeners added by code; onClick.RemoveAllListeners() removes only
// the ones code added.

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/ui/TapHandler.h"

namespace platform {

class ComponentRegistry;

class Button : public Component, public TapHandler {
public:
    CallbackList onClick;
    bool interactable = true;  // a button that is not interactable still takes taps but does nothing

    // Invokes onClick, when the button is interactable, enabled and on an active object.
    void Press();
    void SetInteractable(bool value) { interactable = value; }
    int pressCount() const { return pressCount_; }

    // A player's tap: plays the audio output's tap clip (when the button would take the press),
    // then presses.
    void OnTap(const TapEvent& tap) override;

private:
    int pressCount_ = 0;
};

void RegisterButton(ComponentRegistry& r);

}  // namespace platform
