/*
 * Hands one registry to the registration function of each ambient helper and of the two
 * settings-side components, the panel and the bug report button.
 */
#include "feedback/AmbientComponents.h"

#include "feedback/DestroyAfterStart.h"
#include "feedback/Guide.h"
#include "feedback/LookAtCamera.h"
#include "feedback/SeaAnimation.h"
#include "feedback/BugReportButton.h"
#include "feedback/SettingsPanel.h"

namespace game {

void RegisterAmbientComponents(platform::ComponentRegistry& r) {
    RegisterSeaAnimation(r);
    RegisterLookAtCamera(r);
    RegisterDestroyAfterStart(r);
    RegisterGuide(r);
    RegisterSettingsPanel(r);
    RegisterBugReportButton(r);
}

}  // namespace game
