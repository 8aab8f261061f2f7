/*
 * Leads taps and direct presses to the onClick list, and registers the button's members by name.
 */
#include "platform/ui/Button.h"

#include "platform/audio/Audio.h"
#include "platform/core/ComponentRegistry.h"

namespace platform {

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Counted before the listeners run, so they see this press included.
    pressCount_ += 1;
    onClick.Invoke();
}

void Button::OnTap(const TapEvent&) {
    // The same test as in Press, so a refused tap is silent; calling Press directly plays no
    // sound.
    if (interactable && isActiveAndEnabled()) {
        AudioBackend& audio = service<AudioBackend>();
        audio.PlayOneShot(audio.tapClip, audio.tapVolume);
    }
    Press();
}

void RegisterButton(ComponentRegistry& r) {
    r.Register<Button>("Button")
        .Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Method("Press", &Button::Press)
        .Method("SetInteractable", &Button::SetInteractable)
        .Method("SetEnabled", &Button::SetEnabled);
}

}  // namespace platform
