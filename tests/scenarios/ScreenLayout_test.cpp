// The screen of every level at the shapes of a phone, a tablet and a tall phone: what is drawn
// over an open panel, and what can be tapped near the ad banner.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "bonuses/MoneyBonus.h"
#include "bonuses/RewardedConfirmation.h"
#include "bonuses/RewardedBonusController.h"
#include "platform/ads/LocalAdOverlay.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapHandler.h"
#include "platform/ui/UiRaycast.h"
#include "platform/ui/UiSystem.h"

using platform::Canvas;
using platform::GameObject;
using platform::RectOf;
using platform::UiLayer;
using testing_support::GameTestWorld;

namespace {

// A screen shape under test; the name only labels failures through SCOPED_TRACE, while the pixels
// set the size of the UI.
struct Screen {
    const char* name;
    glm::vec2 pixels;
};
// Beside the 1080 x 1920 shape that the banner's height is scaled from, one screen is wider for
// its height and one is taller.
const Screen kScreens[] = {{"9:16", {1080, 1920}}, {"3:4", {1440, 1920}}, {"9:19.5", {1080, 2340}}};

// Depth first, a parent before its children. It never asks whether an object is active, so closed
// panels and hidden buttons are reached too.
void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (platform::Transform* child : o.transform().children()) Walk(child->gameObject(), visit);
}

// The walk always runs to its end, but `!found` keeps the first match, so with duplicate names the
// earliest object in parent-first order wins. Gives null when no object has the name.
GameObject* Named(platform::Scene& scene, const std::string& name) {
    GameObject* found = nullptr;
    for (GameObject* root : scene.roots())
        Walk(*root, [&](GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
    return found;
}

// The climb starts at `o` itself, so an object counts as within itself; the draw-order check
// relies on this to skip the panel's own element.
bool IsWithin(const GameObject& o, const GameObject& ancestor) {
    for (const platform::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// Each Canvas met on the way up replaces the one before, so the topmost decides the layer and a
// nested Canvas is ignored. Null when there is none up to the root.
const Canvas* RootCanvasOf(const GameObject& o) {
    const Canvas* root = nullptr;
    for (const platform::Transform* t = &o.transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

// The comparisons are strict: rectangles that merely share an edge, such as x 0..100 and x
// 100..200, do not overlap.
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y && b.min().y < a.max().y;
}

// An element without visible content cannot cover a panel: a disabled or fully transparent image
// and an empty text count as nothing drawn. The colour of a text is not looked at.
bool Draws(const GameObject& o) {
    for (const platform::Image* image : o.GetComponents<platform::Image>())
        if (image->enabled() && image->color.w > 0.0f) return true;
    for (const platform::Text* text : o.GetComponents<platform::Text>())
        if (text->enabled() && !text->text.empty()) return true;
    return false;
}

// The parameter is the scene index of the level. One world serves a whole test: Load sets the
// screen size and loads the level again for each shape, so object pointers must be fetched anew
// after every Load.
class ScreenLayout : public ::testing::TestWithParam<int> {
protected:
    void Load(const Screen& screen) {
        // The size is set before the level loads, so that whatever is laid out during the load
        // already sees this screen.
        tw.world().ui().SetScreenSize(screen.pixels);
        tw.LoadLevel(GetParam());
    }
    GameObject& Object(const std::string& name) {
        GameObject* o = Named(tw.scene(), name);
        if (!o) ADD_FAILURE() << "no object '" << name << "'";
        // A missing object is recorded as a failure, but a reference must still be returned, so
        // the player stands in and the loop goes on to the next panel.
        return o ? *o : tw.Player();
    }
    // A revealed puzzle picture risen over the vehicle, as a world label the HUD carries.
    void RaisePicture() {
        GameObject* picture = Named(tw.scene(), "Picture");
        GameObject* holder = Named(tw.scene(), "Puzzle Holder");
        // A level without a picture or its holder is left as it is, which is not a failure.
        if (!picture || !holder) return;
        picture->transform().SetParent(&holder->transform(), false);
        picture->SetActive(true);
    }
    // Every element drawn after `panel`'s first element over its rectangle must be part of the
    // panel or of a layer above the HUD.
    void ExpectNothingOfTheHudOver(const std::string& panelName, GameObject& panel) {
        const platform::Rect area = RectOf(panel)->screenRect();
        bool reached = false;
        platform::ForEachInDrawOrder(tw.world().ui(), [&](GameObject& o) {
            // The visits come in draw order, so whatever comes before the panel lies beneath it
            // and is passed over by the next line.
            if (&o == &panel) reached = true;
            if (!reached || IsWithin(o, panel) || !Draws(o) || !RectOf(o)) return;
            if (!Overlap(RectOf(o)->screenRect(), area)) return;
            const Canvas* canvas = RootCanvasOf(o);
            // Only a layer strictly above the HUD is accepted; another HUD element, or one with no
            // Canvas at all, fails.
            EXPECT_TRUE(canvas && canvas->layer > UiLayer::Hud)
                << "'" << o.name() << "' (under '" << (o.transform().parent() ? o.transform().parent()->gameObject().name() : "")
                << "') is drawn over the open " << panelName;
        });
        // Without this check a panel that is never visited would pass, since no element would have
        // been compared with it.
        EXPECT_TRUE(reached) << panelName << " is not drawn";
    }

    GameTestWorld tw;
};

TEST_P(ScreenLayout, NothingOfTheHudOrTheWorldsLabelsIsDrawnOverAnOpenPanel) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Load(screen);
        RaisePicture();
        struct Panel {
            const char* name;
            bool modal;
        };
        const Panel panels[] = {{"Settings Panel", true}, {"Answer Panel", true}, {"Fade Out", true},
                                {"Upgrade Menu", false}, {"Bonus Confirmation", true}};
        for (const Panel& p : panels) {
            SCOPED_TRACE(p.name);
            GameObject& panel = Object(p.name);
            panel.SetActive(true);
            // The confirmation is opened through its own Toggle as well as by being activated, and
            // is closed through Toggle below.
            if (auto* confirm = panel.GetComponent<game::RewardedConfirmation>()) confirm->Toggle(true);
            tw.StepSeconds(0.5);
            if (p.modal) {
                const Canvas* canvas = RootCanvasOf(panel);
                ASSERT_NE(canvas, nullptr);
                EXPECT_EQ(canvas->layer, UiLayer::Modal);
            }
            ExpectNothingOfTheHudOver(p.name, panel);
            // Each panel is closed and given time before the next opens, so that it is judged
            // alone.
            if (auto* confirm = panel.GetComponent<game::RewardedConfirmation>()) confirm->Toggle(false);
            else panel.SetActive(false);
            tw.StepSeconds(0.5);
        }
    }
}

TEST_P(ScreenLayout, NoTappableElementCoversTheBannerStrip) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Load(screen);
        // The elements at the places they come to: the money bonus at the bottom of its sink
        // and at either side of its sway, the timed bonuses slid in.
        auto* bonus = tw.scene().FindObjectOfType<game::MoneyBonus>(true);
        // The places are gathered here and applied one by one after the general walk, each
        // followed by a check of the bonus button alone.
        std::vector<glm::vec2> bonusPlaces;
        // Without a bonus or its button the list stays empty, so the last loop never dereferences
        // them.
        if (bonus && bonus->button)
            for (float x : {-game::MoneyBonus::kSwayHalfWidth, 0.0f, game::MoneyBonus::kSwayHalfWidth})
                bonusPlaces.push_back({x, game::MoneyBonus::kBottomY});
        for (auto* timed : tw.scene().FindObjectsOfType<game::RewardedBonusController>(true)) {
            platform::RectTransform* rt = RectOf(timed->gameObject());
            // Only x moves to the slid-in place; the height, which decides the distance to the
            // banner, stays as the level sets it.
            rt->SetAnchoredPosition({timed->buttonInScreenX, rt->anchoredPosition().y});
        }
        // screenRect is in pixels, so the banner's height is scaled from the 1080 x 1920 reference
        // to this screen before the two are compared.
        const float strip = platform::ExpandScaleFactor(screen.pixels, {1080, 1920}) * platform::kAdBannerHeight;
        const auto check = [&](GameObject& o) {
            // The cast finds any component derived from TapHandler, whatever its concrete type.
            const bool tappable = std::any_of(o.components().begin(), o.components().end(), [](const auto& c) {
                return dynamic_cast<const platform::TapHandler*>(c.get()) != nullptr;
            });
            if (!tappable || !RectOf(o) || !RootCanvasOf(o)) return;
            // The strip lies along the bottom edge, so an element's lower edge decides; half a
            // pixel is allowed for rounding.
            EXPECT_GE(RectOf(o)->screenRect().min().y, strip - 0.5f) << "'" << o.name() << "' reaches into the banner strip";
        };
        for (GameObject* root : tw.scene().roots()) Walk(*root, check);
        for (glm::vec2 place : bonusPlaces) {
            RectOf(*bonus->button)->SetAnchoredPosition(place);
            check(*bonus->button);
        }
    }
}

// The end of Range is exclusive: scene indices 2 to 11 run, and the suffix is one less than the
// index, so index 2 is reported as level1.
INSTANTIATE_TEST_SUITE_P(EveryLevel, ScreenLayout, ::testing::Range(2, 12),
                         [](const auto& info) { return "level" + std::to_string(info.param - 1); });

}  // namespace
