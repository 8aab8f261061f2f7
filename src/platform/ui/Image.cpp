/*
 * Gives an image's rectangle the pixel size the UI system knows for its sprite, and registers the
 * component for scenes.
 */
#include "platform/ui/Image.h"

#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void Image::SetNativeSize() {
    RectTransform* rt = RectOf(gameObject());
    if (!rt) return;
    std::optional<glm::vec2> size = service<UiSystem>().SpriteSize(sprite);
    if (!size) {
        // The last sprite warned about is remembered, so repeated calls stay quiet until a
        // different unknown sprite is set.
        if (warnedSprite_ != sprite)
            service<Log>().Warning("Image on '" + gameObject().name() + "': sprite '" + sprite +
                                  "' has no known size; size kept");
        warnedSprite_ = sprite;
        return;
    }
    // With equal anchors the parent's size adds nothing, so the size delta is the whole size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(*size);
}

void RegisterImage(ComponentRegistry& r) {
    r.Register<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("border", &Image::border)
        .Method("SetSprite", &Image::SetSprite)
        .Method("SetNativeSize", &Image::SetNativeSize)
        .Method("SetEnabled", &Image::SetEnabled);
}

}  // namespace platform
