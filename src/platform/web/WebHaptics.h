#pragma once
// WebHaptics: the default pulse as a short vibration of the phone (navigator.vibrate); nothing
// where the browser cannot vibrate.

#include "platform/haptics/Haptics.h"

namespace platform {

class WebHaptics : public HapticsBackend {
public:
    static constexpr int kPulseMs = 30;
    void Pulse() override;
};

}  // namespace platform
