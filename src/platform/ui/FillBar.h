#pragma once
// FillBar: a progress bar whose fill runs from 0 (empty) to 1 (full), left to right over its
// fill image (or over its own rectangle when it has none).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class ComponentRegistry;
class Image;

class FillBar : public Component {
public:
    Ref<Image> fillImage;  // the part drawn as filled; optional

    void Awake() override;

    // Sets the fill, clamped to 0..1 (NaN gives 0).
    void SetFill(float value);
    float fill() const { return fill_; }

private:
    friend void RegisterFillBar(ComponentRegistry& r);
    float fill_ = 0.0f;
};

void RegisterFillBar(ComponentRegistry& r);

}  // namespace platform
