/*
 * Stores each tap before invoking the callbacks, so a listener can already read it through
 * lastTap().
 */
#include "platform/ui/TapTarget.h"

#include "platform/core/ComponentRegistry.h"

namespace platform {

void TapTarget::OnTap(const TapEvent& tap) {
    lastTap_ = tap;
    onTap.Invoke();
}

void RegisterTapTarget(ComponentRegistry& r) { r.Register<TapTarget>("TapTarget").Field("onTap", &TapTarget::onTap); }

}  // namespace platform
