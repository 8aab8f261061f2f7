/*
 * Passes one registry to the register function of each feedback component in turn, so a caller
 * needs a single call and a single header. A new component in this group needs its include and its
 * call added here.
 */
#include "feedback/FeedbackComponents.h"

#include "feedback/DestroyAfterStart.h"
#include "feedback/Guide.h"
#include "feedback/LookAtCamera.h"
#include "feedback/Oscillator.h"
#include "feedback/SeaAnimation.h"
#include "feedback/BugReportButton.h"
#include "feedback/SettingsPanel.h"
#include "feedback/SoundOnOff.h"
#include "feedback/SoundPlay.h"
#include "feedback/VibrationOnOff.h"

namespace game {

void RegisterFeedbackComponents(platform::ComponentRegistry& r) {
    RegisterOscillator(r);
    RegisterSoundPlay(r);
    RegisterVibrationOnOff(r);
    RegisterSoundOnOff(r);
    RegisterSeaAnimation(r);
    RegisterLookAtCamera(r);
    RegisterDestroyAfterStart(r);
    RegisterGuide(r);
    RegisterSettingsPanel(r);
    RegisterBugReportButton(r);
}

}  // namespace game
