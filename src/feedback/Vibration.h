#pragma once
// Vibration: the process-wide haptics flag and the one pulse the game gives. Static only:
// the flag is on from program start and survives scene loads and the clear-all.

namespace platform {
class HapticsBackend;
}

namespace game {

class Vibration {
public:
    Vibration() = delete;

    // One default pulse on `haptics` while the flag is on; nothing otherwise.
    static void VibrationFunc(platform::HapticsBackend& haptics);
    static void ChangeStatus(bool i);
    static bool status() { return vibStatus; }

private:
    static inline bool vibStatus = true;
};

}  // namespace game
