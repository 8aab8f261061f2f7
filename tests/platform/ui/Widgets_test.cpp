/*
 * Checks the widgets FillBar, Button, Image and Text, mostly by calling them directly instead of
 * through taps. Scene loading is imitated in two ways: ReadField passes JSON to a component's
 * field by name, with TableResolver turning ids into objects, and the button fixture adds scene
 * entries by hand. Many tests turn on the difference between those entries, which stay, and
 * listeners added by code, which can be removed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/core/CallbackList.h"
#include "platform/ui/Button.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using testing_support::TestWorld;
using ui_test::ExpectNear;
using ui_test::Layout;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

namespace {

// Resolves scene ids from a fixed table, as the loader would.
struct TableResolver : SceneRefResolver {
    // The pointers are not owned, and an object must be entered here before a field that refers to
    // it is read.
    std::map<std::string, GameObject*> ids;
    GameObject& ObjectById(const nlohmann::json& id) override {
        // find is used because operator[] would add a null entry for an unknown id instead of
        // leading to the error.
        auto it = ids.find(id.get<std::string>());
        if (it == ids.end()) throw FieldError("no object with id " + id.dump());
        return *it->second;
    }
};

// A failed ASSERT returns from this helper but not from the test that called it, which runs on
// with the field unread. Errors thrown while reading pass through to the caller.
void ReadField(Component& c, const std::string& field, const nlohmann::json& value, SceneRefResolver& refs) {
    const FieldInfo* f = c.GetType().FindField(field);
    ASSERT_NE(f, nullptr) << field;
    f->read(c, value, refs);
}

struct FillCase {
    float value;
    float expected;
};

class FillClamping : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillClamping, FillStaysInZeroToOne) {
    TestWorld tw;
    FillBar& bar = tw.Create("bar").AddComponent<FillBar>();
    bar.SetFill(GetParam().value);
    EXPECT_FLOAT_EQ(bar.fill(), GetParam().expected);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// NaN fails every comparison, so a plain range check would let it through; it must come out as 0.
// The 0.999 case makes sure that values close to the end are not rounded up to full.
INSTANTIATE_TEST_SUITE_P(Table, FillClamping,
                         ::testing::Values(FillCase{-0.5f, 0}, FillCase{0, 0}, FillCase{0.25f, 0.25f},
                                           FillCase{0.999f, 0.999f}, FillCase{1, 1}, FillCase{1.5f, 1},
                                           FillCase{kInf, 1}, FillCase{-kInf, 0},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0}));

// The value is read while the scene is still being built and checked once LoadBuilt has returned,
// so the bar must have clamped it by then, without a call to SetFill from the test.
TEST(FillBarTest, SceneValueOutOfRangeIsClampedWhenCreated) {
    TestWorld tw;
    TableResolver refs;
    Ref<FillBar> bar;
    tw.LoadBuilt([&](Scene& s) {
        FillBar& b = s.CreateObject("bar").AddComponent<FillBar>();
        ReadField(b, "fill", 1.75, refs);
        bar = &b;
    });
    EXPECT_FLOAT_EQ(bar->fill(), 1.0f);
}

// A button bound in the scene to two UI methods, plus listeners added by code.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        label = &tw.Create("label").AddComponent<Text>();
        bar = &tw.Create("bar").AddComponent<FillBar>();
        button = &tw.Create("button").AddComponent<Button>();
        // The order matters: the text entry comes first, so the destroyed-target test can show
        // that a skipped entry does not stop the one after it. The explicit std::string keeps T
        // from becoming const char*.
        BindInScene(label->gameObject(), "SetText", std::string("pressed"));
        BindInScene(bar->gameObject(), "SetFill", 0.5f);
    }

    template <class T>
    void BindInScene(GameObject& target, const char* method, T arg) {
        // Takes the first component as the one to bind, which holds because the targets have a
        // single component added. Another one added before it would make FindMethod search the
        // wrong type.
        const ComponentType& type = target.components().front()->GetType();
        button->onClick.AddEntry({Ref<GameObject>(&target), &type, type.FindMethod(method), MethodArg(arg)});
    }

    // Clears what the scene entries changed, so that a later press has to set it again.
    void Reset() {
        label->text.clear();
        bar->SetFill(0);
    }

    TestWorld tw;
    Text* label = nullptr;
    FillBar* bar = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, PressRunsSceneEntriesThenCodeListeners) {
    std::vector<std::string> order;
    // The listener notes the label's text as it runs; seeing "pressed" proves that the scene entry
    // had already been called.
    button->onClick.AddListener([&] { order.push_back("code saw " + label->text); });
    button->Press();
    EXPECT_EQ(label->text, "pressed");
    EXPECT_FLOAT_EQ(bar->fill(), 0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"code saw pressed"}));
    EXPECT_EQ(button->pressCount(), 1);
}

TEST_F(ButtonTest, RemoveAllListenersKeepsTheSceneEntries) {
    int codeCalls = 0;
    button->onClick.AddListener([&] { ++codeCalls; });
    button->onClick.AddListener([&] { ++codeCalls; });
    button->onClick.RemoveAllListeners();
    button->Press();
    EXPECT_EQ(codeCalls, 0);
    EXPECT_EQ(label->text, "pressed");
    EXPECT_FLOAT_EQ(bar->fill(), 0.5f);
    EXPECT_EQ(button->onClick.entries().size(), 2u);

    // A listener that removes the code listeners after one press fires once (the confirm button).
    Reset();
    Ref<Button> self(button);
    // This empties the listener list while one of its listeners is running, so the list has to
    // cope with that. Keep the call last in the body, since the captures may go with the list. The
    // Ref guards against a button that is gone.
    button->onClick.AddListener([&codeCalls, self] {
        ++codeCalls;
        if (self) self->onClick.RemoveAllListeners();
    });
    button->Press();
    button->Press();
    EXPECT_EQ(codeCalls, 1);
    EXPECT_EQ(label->text, "pressed");
}

// Each condition is undone before the next one is set, so a single cause blocks each press. The
// last press shows that the button works again once nothing blocks it.
TEST_F(ButtonTest, NotInteractableDisabledOrInactiveButtonsDoNothing) {
    int codeCalls = 0;
    button->onClick.AddListener([&] { ++codeCalls; });
    button->interactable = false;
    button->Press();
    button->interactable = true;
    button->SetEnabled(false);
    button->Press();
    button->SetEnabled(true);
    button->gameObject().SetActive(false);
    button->Press();
    EXPECT_EQ(codeCalls, 0);
    EXPECT_TRUE(label->text.empty());
    button->gameObject().SetActive(true);
    button->Press();
    EXPECT_EQ(codeCalls, 1);
}

TEST_F(ButtonTest, DestroyedSceneTargetIsSkipped) {
    tw.scene().Destroy(label->gameObject());
    // The step lets the destruction finish; from here on the label pointer must not be used.
    tw.Step();
    button->Press();
    EXPECT_FLOAT_EQ(bar->fill(), 0.5f);
}

TEST(ButtonSceneTest, OnClickReadFromSceneJson) {
    TestWorld tw;
    TableResolver refs;
    Text& label = tw.Create("label").AddComponent<Text>();
    refs.ids["label"] = &label.gameObject();
    Button& button = tw.Create("button").AddComponent<Button>();
    ReadField(button, "onClick", nlohmann::json::parse(R"([
        {"target": {"ref": "label"}, "component": "Text", "method": "SetText", "arg": "hi"}])"), refs);
    // Adding and removing a code listener shows that entries read from JSON count as scene entries
    // and survive the removal.
    button.onClick.AddListener([] {});
    button.onClick.RemoveAllListeners();
    button.Press();
    EXPECT_EQ(label.text, "hi");
}

TEST(ImageTest, SetNativeSizeUsesTheSpriteSize) {
    TestWorld tw;
    tw.world().ui().RegisterSpriteSize("HapticOn", {128, 64});
    Canvas& canvas = MakeCanvas(tw);
    RectTransform& rt = MakeRect(tw, "icon", &canvas.gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}});
    Image& image = rt.gameObject().AddComponent<Image>();
    image.SetSprite("HapticOn");
    // The rect starts stretched, at 1070 x 1910. While the anchors are apart the parent's size is
    // added to sizeDelta, so they have to collapse for the rect to measure 128 x 64.
    image.SetNativeSize();
    ExpectNear(rt.size(), {128, 64}, "native size");
    ExpectNear(rt.anchorMax(), rt.anchorMin(), "anchors collapse");

    // A sprite with no file and no registered size keeps the size, with one warning.
    image.SetSprite("NoSuchSprite");
    image.SetNativeSize();
    image.SetNativeSize();
    ExpectNear(rt.size(), {128, 64}, "size kept");
    int warnings = 0;
    // The comparison adds 1 for each log line that names the sprite; two calls must leave one such
    // line.
    for (const auto& line : tw.log().lines()) warnings += line.text.find("NoSuchSprite") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(ImageTest, SpriteSizeComesFromThePngHeader) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sprites");
    // The smallest valid PNG header: signature and an IHDR chunk of 37 x 21 pixels.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 37, 0, 0, 0, 21, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    {
        // Binary mode keeps the line-end bytes in the signature from being translated on Windows.
        // The block closes the file, so the bytes are on disk before UiSystem looks for them.
        std::ofstream out(dir.path() / "sprites" / "Badge.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png), sizeof png);
    }
    // The system gets the folder above "sprites" and finds the picture there by name, with or
    // without the extension.
    UiSystem ui(dir.path().string());
    ASSERT_TRUE(ui.SpriteSize("Badge").has_value());
    ExpectNear(*ui.SpriteSize("Badge"), {37, 21}, "from the file");
    ExpectNear(*ui.SpriteSize("Badge.png"), {37, 21}, "with the extension");
    EXPECT_FALSE(ui.SpriteSize("Missing").has_value());
    EXPECT_FALSE(ui.SpriteSize("").has_value());
}

// The names are matched against a fixed set: an unknown name raises an error, and so does a
// number, which is not taken as an index.
TEST(TextTest, AlignmentIsReadByName) {
    TestWorld tw;
    TableResolver refs;
    Text& text = tw.Create("t").AddComponent<Text>();
    ReadField(text, "alignment", "UpperRight", refs);
    EXPECT_EQ(text.alignment, TextAlignment::UpperRight);
    EXPECT_THROW(ReadField(text, "alignment", "Top", refs), FieldError);
    EXPECT_THROW(ReadField(text, "alignment", 3, refs), FieldError);
}

}  // namespace
