#include "platform/ui/FillBar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Image.h"

namespace platform {

void FillBar::Awake() { SetFill(fill_); }  // a scene value out of range is clamped too

void FillBar::SetFill(float value) { fill_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void RegisterFillBar(ComponentRegistry& r) {
    r.Register<FillBar>("FillBar")
        .Field("fill", &FillBar::fill_)
        .Field("fillImage", &FillBar::fillImage)
        .Method("SetFill", &FillBar::SetFill);
}

}  // namespace platform
