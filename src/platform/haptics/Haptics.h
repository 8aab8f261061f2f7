#pragma once
// Haptics: one default vibration pulse.

namespace platform {

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Pulse() = 0;
};

// Counts pulses for tests and headless runs.
class RecordingHaptics : public HapticsBackend {
public:
    void Pulse() override { ++pulses; }
    int pulses = 0;
};

}  // namespace platform
