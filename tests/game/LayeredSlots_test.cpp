// The slot arithmetic shared by the roller's load and the money stacks.

#include <gtest/gtest.h>

#include <string>

#include "GameTestWorld.h"
#include "game/LayeredSlots.h"
#include "platform/scenes/SceneFile.h"

using game::LayeredSlots;

namespace {

// x equals the slot number and y starts at 0, so a layer change shows up in y alone.
std::vector<glm::vec3> FiveSlots() { return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}; }

// Traces one full layer. Four advances move the index from 0 to 4 without touching the heights;
// the fifth wraps it to 0 and adds the step of 0.5 to each y. Rewind from index 0 is the exact
// inverse: back to 4, with each y lowered to 0.
TEST(LayeredSlots, TheFifthPieceRaisesTheLayerAndHandingItBackLowersIt) {
    std::vector<glm::vec3> pos = FiveSlots();
    int index = 0;
    // The slots work on the caller's own list and index, which is why the checks below read pos
    // and index directly. Both must outlive the LayeredSlots.
    LayeredSlots slots(pos, index, 0.5f);
    for (int i = 0; i < 4; ++i) slots.Advance();
    EXPECT_EQ(index, 4);
    EXPECT_FLOAT_EQ(pos[0].y, 0.0f);
    slots.Advance();  // the 5th piece took slot 4
    EXPECT_EQ(index, 0);
    for (const auto& p : pos) EXPECT_FLOAT_EQ(p.y, 0.5f);
    slots.Rewind();  // it leaves again: its own slot is free
    EXPECT_EQ(index, 4);
    for (const auto& p : pos) EXPECT_FLOAT_EQ(p.y, 0.0f);
}

// Six advances run 1, 2, 3, 4, 0, 1 with one raise at the wrap. Rewinding from 1 gives 0 and
// crosses no layer border, so the heights stay at 0.5.
TEST(LayeredSlots, WithASixthPieceARewindOnlyStepsTheIndexBack) {
    std::vector<glm::vec3> pos = FiveSlots();
    int index = 0;
    LayeredSlots slots(pos, index, 0.5f);
    for (int i = 0; i < 6; ++i) slots.Advance();
    EXPECT_EQ(index, 1);
    slots.Rewind();
    EXPECT_EQ(index, 0);
    for (const auto& p : pos) EXPECT_FLOAT_EQ(p.y, 0.5f);
}

// With no slots there is nothing to wrap around, so both moves must leave the index at 0 instead
// of counting or dividing by an empty size.
TEST(LayeredSlots, AnEmptyLayerIsNotUsableAndNeverMoves) {
    std::vector<glm::vec3> pos;
    int index = 0;
    LayeredSlots slots(pos, index, 1.0f);
    EXPECT_FALSE(slots.Usable());
    slots.Advance();
    slots.Rewind();
    EXPECT_EQ(index, 0);
}

// ---- slot layouts in scene files: the roller and the money stacks share one check

namespace scene_check {

using platform::Scene;
using testing_support::GameTestWorld;

// One slot layout and the outcome it must give for both component types.
struct LayoutCase {
    const char* label;
    const char* slots;  // the layout fields of the component, as JSON members
    const char* error;  // after "<Type> field "; empty: the file loads
};

// Each refused row breaks one rule: at least one slot, an index from 0 to size - 1, and a non-null
// parent for each slot. The last row shows the limit of the parent rule: with two slots, a null
// third parent belongs to no slot and is accepted.
const LayoutCase kLayouts[] = {
    {"pos left out", R"("posParent": [])", R"("pos": is empty (a layer needs at least one slot))"},
    {"pos empty", R"("pos": [], "posParent": [], "posIndex": 0)", R"("pos": is empty (a layer needs at least one slot))"},
    {"posIndex past the end", R"("pos": [[0, 0, 0], [1, 0, 0]], "posParent": [{"ref": "load"}, {"ref": "load"}], "posIndex": 2)",
     R"("posIndex": 2 is outside pos (slots 0 to 1))"},
    {"posIndex negative", R"("pos": [[0, 0, 0]], "posParent": [{"ref": "load"}], "posIndex": -1)",
     R"("posIndex": -1 is outside pos (slots 0 to 0))"},
    {"posParent shorter than pos", R"("pos": [[0, 0, 0], [1, 0, 0], [2, 0, 0]], "posParent": [{"ref": "load"}])",
     R"("posParent": is shorter than pos (1 of 3 entries))"},
    {"posParent left out", R"("pos": [[0, 0, 0]])", R"("posParent": is shorter than pos (0 of 1 entries))"},
    {"a slot without its parent", R"("pos": [[0, 0, 0], [1, 0, 0]], "posParent": [{"ref": "load"}, null])",
     R"("posParent": element 1 is null (slot 1 of pos needs its parent))"},
    {"good, posParent longer than pos",
     R"("pos": [[0, 0, 0], [1, 0, 0]], "posParent": [{"ref": "load"}, {"ref": "load"}, null], "posIndex": 1)", ""},
};

// The component under test with the references it requires, then its slot fields.
struct LayoutOwner {
    const char* type;
    const char* refs;
};
// The references named here are required by the components themselves. They are valid in each row,
// so the slot fields are the one thing that can be refused.
const LayoutOwner kOwners[] = {
    {"RollerCollectManager", R"("scrapeFloors": {"ref": "floor"})"},
    {"MoneySpawn", R"("money": {"ref": "bill"})"},
};

// Joins the pieces into one scene text. The helper objects bill, bar, floor and load exist so that
// each "ref" used by the owners and the cases resolves; the tested component sits on the object
// with id "layout", which the expected error names.
std::string LayoutScene(const LayoutOwner& owner, const LayoutCase& c) {
    return std::string(R"({"objects": [
      {"id": "bill", "name": "Bill", "template": true},
      {"id": "bar", "name": "Bar", "components": [{"type": "FillBar"}]},
      {"id": "floor", "name": "Floor", "components": [{"type": "ScrapeFloorsManager", "fields": {"bar": {"ref": "bar"}}}]},
      {"id": "load", "name": "Load"},
      {"id": "layout", "name": "Layout", "components": [{"type": ")") +
           owner.type + R"(", "fields": {)" + owner.refs + ", " + c.slots + "}}]}]}";
}

TEST(SlotLayoutInASceneFile, BadSlotDataIsRefusedAtLoadNamingFileObjectAndField) {
    // Runs each case for both owners, 2 x 8 loads, each in its own world so that a refused load
    // cannot affect the next.
    for (const LayoutOwner& owner : kOwners) {
        for (const LayoutCase& c : kLayouts) {
            SCOPED_TRACE(std::string(owner.type) + ": " + c.label);
            GameTestWorld tw;
            // Puts a known scene with a single object in place, so that a refusal can be shown to
            // leave it untouched.
            tw.LoadBuilt([](Scene& s) { s.CreateObject("Old"); }, 3, "old");
            std::string error;
            // The outcome is read right after this call, with no Step between: either the new
            // scene is active or the handler has filled error.
            tw.world().RequestScene(
                4, "slots", [&](Scene& s) { BuildScene(platform::ParseSceneText(LayoutScene(owner, c), "slots.json"), s); },
                [&](const std::exception& e) { error = e.what(); });
            if (*c.error == '\0') {
                EXPECT_EQ(error, "");
                EXPECT_EQ(tw.scene().name(), "slots");
                continue;
            }
            EXPECT_EQ(error, std::string("slots.json: object \"layout\" (Layout), ") + owner.type + " field " + c.error);
            EXPECT_EQ(tw.scene().name(), "old");  // nothing of the refused file was kept
            EXPECT_EQ(tw.scene().objects().size(), 1u);
        }
    }
}

}  // namespace scene_check

}  // namespace
