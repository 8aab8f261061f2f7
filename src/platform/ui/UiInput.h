#pragma once
// UiInput: the scene's event system. Every frame in which the pointer goes down, it sends the
// tap to the topmost tap target under the pointer (see TapHandler.h). One per scene.

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;

class UiInput : public Component {
public:
    void Update() override;
    int tapCount() const { return tapCount_; }  // taps that found a receiver

private:
    int tapCount_ = 0;
};

void RegisterUiInput(ComponentRegistry& r);

}  // namespace platform
