#pragma once
// Helpers for UI tests: a canvas at the root of the test scene and rectangles under it.

#include <string>

#include <glm/glm.hpp>

#include "TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace ui_test {

struct Layout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
};

inline platform::RectTransform& MakeRect(testing_support::TestWorld& tw, const std::string& name,
                                         platform::GameObject* parent, const Layout& l) {
    platform::GameObject& o = tw.Create(name, parent);
    auto& rt = o.UseTransform<platform::RectTransform>();
    rt.SetAnchorMin(l.anchorMin);
    rt.SetAnchorMax(l.anchorMax);
    rt.SetPivot(l.pivot);
    rt.SetSizeDelta(l.sizeDelta);
    rt.SetAnchoredPosition(l.anchoredPosition);
    return rt;
}

// A canvas laid out for the world's current screen size.
inline platform::Canvas& MakeCanvas(testing_support::TestWorld& tw, const std::string& name = "Canvas",
                                    float match = 0.0f) {
    platform::GameObject& o = tw.Create(name);
    o.UseTransform<platform::RectTransform>();
    auto& canvas = o.AddComponent<platform::Canvas>();
    canvas.matchWidthOrHeight = match;
    canvas.Refresh();
    return canvas;
}

inline void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace ui_test
