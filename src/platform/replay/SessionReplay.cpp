#include "platform/replay/SessionReplay.h"

#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace platform {

void SessionReplay::Sample(InputState& state, double, long long) {
    if (next_ >= recording_.frames.size()) {  // played past the end: the pointer lets go
        state.pointerPressed = false;
        state.pointerHeld = false;
        state.stickAxes = {0.0f, 0.0f};
        current_ = nullptr;
        return;
    }
    current_ = &recording_.frames[next_++];
    used_.assign(current_->outside.size(), false);
    state = current_->input;
    if (world_) world_->ui().SetScreenSize(current_->screenSize);
}

// Decisions are answered in the order the session took them, each channel's in turn; one that
// was not noted was 0 (nothing finished).
std::uint32_t SessionReplay::Take(OutsideChannel channel, std::uint32_t) {
    if (!current_) return 0;
    const auto& outside = current_->outside;
    for (std::size_t i = 0; i < outside.size(); ++i) {
        if (outside[i].first != channel || used_[i]) continue;
        used_[i] = true;
        return outside[i].second;
    }
    return 0;
}

}  // namespace platform
