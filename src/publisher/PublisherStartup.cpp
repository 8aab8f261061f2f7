/*
 * Drives the boot scene from one routine that starts loading the next scene, shows the intro,
 * wakes the SDK object and, if needed, waits for consent. The panel's buttons do not resume the
 * routine directly: they save the answer and set `answered_`, which the routine polls each frame.
 * The saved answer is also what HasUserConsent reads, so the store must be written before the ad
 * adapters are notified.
 */
#include "publisher/PublisherStartup.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"
#include "publisher/ApplovinManager.h"
#include "publisher/BrindleSDKSettings.h"

namespace game {

namespace {

void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void PublisherStartup::Start() {
    Show(consentPanel, false);
    StartRoutine(StartUp());
}

platform::Routine PublisherStartup::StartUp() {
    // Boot scene index 0 loads index 1. Loading starts ahead of the intro, so the intro's seconds
    // also serve as loading time.
    load_ = world().scenes().LoadSceneAsync(scene().buildIndex() + 1);
    load_->allowSceneActivation = false;

    stage_ = Stage::Intro;
    Show(studioLogo, FetchBrindleSDKSettings().StudioLogo);
    Show(intro, true);
    co_await platform::WaitSeconds{introSeconds};
    Show(intro, false);
    ActivateSdkObject();

    if (ConsentNeeded()) {
        stage_ = Stage::Consent;
        Show(consentPanel, true);
        while (!answered_) co_await platform::NextFrame{};
    }
    stage_ = Stage::HandedOver;
    load_->allowSceneActivation = true;
}

void PublisherStartup::ActivateSdkObject() {
    // The first object with a matching name is activated and the search stops.
    for (const auto& object : world().persistentScene().objects()) {
        if (object->name() != sdkObjectName) continue;
        object->SetActive(true);
        return;
    }
}

bool PublisherStartup::ConsentNeeded() const {
    const platform::ProgressStore& store = world().store();
    // Either saved answer skips the panel on later runs: after a refusal the last test sees 1 and
    // fails.
    return FetchBrindleSDKSettings().GDPR && store.Get(keys::kGDPR) <= 0 && store.Get(keys::kConsentRefused) <= 0;
}

void PublisherStartup::AgreeConsent() {
    world().store().Set(keys::kGDPR, 1);
    Answered();
}

void PublisherStartup::RefuseConsent() {
    world().store().Set(keys::kConsentRefused, 1);
    Answered();
}

void PublisherStartup::Answered() {
    // The waiting routine notices the flag on a later frame, while the adapters below are told
    // within this call.
    answered_ = true;
    Show(consentPanel, false);
    for (const auto& object : world().persistentScene().objects())
        for (ApplovinManager* adapter : object->GetComponents<ApplovinManager>()) adapter->ApplyConsent();
}

bool HasUserConsent(const platform::ProgressStore& store) {
    // A saved refusal is tested first and wins, even with the consent switch off or an agreement
    // saved as well.
    if (store.Get(keys::kConsentRefused) > 0) return false;
    return !FetchBrindleSDKSettings().GDPR || store.Get(keys::kGDPR) > 0;
}

void RegisterPublisherStartup(platform::ComponentRegistry& r) {
    r.Register<PublisherStartup>("PublisherStartup")
        .Required("intro", &PublisherStartup::intro)
        .Field("studioLogo", &PublisherStartup::studioLogo)
        .Field("introSeconds", &PublisherStartup::introSeconds)
        .Required("consentPanel", &PublisherStartup::consentPanel)
        .Field("sdkObjectName", &PublisherStartup::sdkObjectName)
        .Method("AgreeConsent", &PublisherStartup::AgreeConsent)
        .Method("RefuseConsent", &PublisherStartup::RefuseConsent);
}

}  // namespace game
