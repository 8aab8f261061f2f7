#pragma once
// TapTarget: makes its rectangle take taps and invokes onTap (scene entries and code
// listeners) for every tap it receives, for taps handled from the scene file alone.

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/ui/TapHandler.h"

namespace platform {

class ComponentRegistry;

class TapTarget : public Component, public TapHandler {
public:
    CallbackList onTap;

    void OnTap(const TapEvent& tap) override;
    // The last tap received (hit is null before the first).
    const TapEvent& lastTap() const { return lastTap_; }

private:
    TapEvent lastTap_;
};

void RegisterTapTarget(ComponentRegistry& r);

}  // namespace platform
