#pragma once
// SdlHaptics: the default pulse as a short rumble of the window's game controller; nothing
// when none is plugged in.

#include "platform/haptics/Haptics.h"

namespace platform {

class SdlWindow;

class SdlHaptics : public HapticsBackend {
public:
    explicit SdlHaptics(SdlWindow& window) : window_(window) {}
    void Pulse() override;

private:
    SdlWindow& window_;
};

}  // namespace platform
