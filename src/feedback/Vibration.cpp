/*
 * Lets a pulse through only while one static flag is set; callers do any saving.
 */
#include "feedback/Vibration.h"

#include "platform/haptics/Haptics.h"

namespace game {

void Vibration::VibrationFunc(platform::HapticsBackend& haptics) {
    if (vibStatus) haptics.Pulse();
}

void Vibration::ChangeStatus(bool i) { vibStatus = i; }

}  // namespace game
