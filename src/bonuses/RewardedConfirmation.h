#pragma once
// RewardedConfirmation: the one confirmation panel of a level's timed bonuses. A bonus button
// sets it up with its picture and what a confirm does; the panel pops in (scale 0 to 1 over
// 0.5 s, out-back) and out again (in-back, then hidden). The confirm button runs the code's
// confirm at most once per Setup: its code listeners are removed after the first press (its
// listeners bound in the scene stay, and may close the panel). A tap on the backdrop (this
// object, whose image catches taps only while the panel is open) closes the panel; taps on the
// panel do nothing. This component is enabled only while the panel is open, since an enabled
// tap handler takes taps over its whole rectangle by itself.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/TapHandler.h"

namespace platform {
class ComponentRegistry;
class Button;
class Image;
class Transform;
}  // namespace platform

namespace game {

class RewardedConfirmation : public platform::Component, public platform::TapHandler {
public:
    static constexpr float kPopSeconds = 0.5f;

    platform::Ref<platform::Transform> panel;          // pops in and out
    platform::Ref<platform::Button> confirmationButton;
    platform::Ref<platform::Image> detailsImage;        // shows the offered bonus's picture
    platform::Ref<platform::Image> pointerClickImage;   // the backdrop on this object

    // Switches the backdrop off.
    void Awake() override;

    // Opens (or closes) the panel for one bonus: `details` is its picture, `onConfirm` runs on
    // the next press of the confirm button only.
    void Setup(bool toggle, const std::string& details, std::function<void()> onConfirm);
    void Toggle(bool toggle);

    void OnTap(const platform::TapEvent& tap) override;

private:
    // The backdrop (and this handler) take taps only while the panel is open.
    void CatchTaps(bool catchTaps);
    void Pop(bool open);
};

void RegisterRewardedConfirmation(platform::ComponentRegistry& r);

}  // namespace game
