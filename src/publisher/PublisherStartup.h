#pragma once
// PublisherStartup: the publisher's start-up sequence in the boot scene. Before its first
// frame it runs this routine:
//   1. start loading the next scene of the list (the loader) with its activation held back;
//   2. show `intro` (the game's title, and `studioLogo` when the settings' "StudioLogo" switch
//      is on) for `introSeconds` of game time;
//   3. hide the intro and activate the publisher SDK object (named `sdkObjectName`, in the
//      scene that lives across scene changes): its ad adapter and service start-ups run from
//      the next frame on; a run without that object goes on without it;
//   4. when consent is needed (the settings record's "GDPR" switch is on, the saved "GDPR" is
//      not above 0 and the player has not refused), show `consentPanel` and wait for the
//      player's answer: AgreeConsent saves "GDPR" = 1, RefuseConsent saves "ConsentRefused" = 1
//      (both bound to the panel's buttons); the ad adapters are told the answer at once;
//   5. let the loader scene activate: it takes over at the end of that frame (or once its
//      file is in, if it is not yet).
// A loader that cannot be loaded leaves the boot scene on screen, with the load's error logged.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
struct AsyncLoad;
class ComponentRegistry;
class GameObject;
class ProgressStore;
}  // namespace platform

namespace game {

class PublisherStartup : public platform::Component {
public:
    platform::Ref<platform::GameObject> intro;         // title and studio logo, shown first
    platform::Ref<platform::GameObject> studioLogo;    // inside the intro; shown only with "StudioLogo"
    float introSeconds = 4.0f;
    platform::Ref<platform::GameObject> consentPanel;  // asks for consent; hidden until needed
    std::string sdkObjectName = "BrindleSDK";

    void Start() override;

    // Bound to the consent panel's agree button: saves "GDPR" = 1 and closes the panel.
    void AgreeConsent();
    // Bound to the panel's no-thanks button: saves "ConsentRefused" = 1 and closes the panel;
    // from then on the ad network is asked for ads that are not personalised.
    void RefuseConsent();

    // Whether the consent panel is needed now: the settings' "GDPR" switch is on, the saved
    // "GDPR" is not above 0 and no refusal is saved.
    bool ConsentNeeded() const;
    // Where the routine is, for tests and the log.
    enum class Stage { NotStarted, Intro, Consent, HandedOver };
    Stage stage() const { return stage_; }

private:
    platform::Routine StartUp();
    void ActivateSdkObject();
    void Answered();

    std::shared_ptr<platform::AsyncLoad> load_;
    Stage stage_ = Stage::NotStarted;
    bool answered_ = false;
};

// What the ad network is told about the player: personalised ads only with the consent switch
// off, or after the player agreed. Unasked (the panel still to come) or refused: not personalised.
bool HasUserConsent(const platform::ProgressStore& store);

void RegisterPublisherStartup(platform::ComponentRegistry& r);

}  // namespace game
