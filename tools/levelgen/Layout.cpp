#include "levelgen/LevelParts.h"

#include <string>
#include <vector>

namespace levelgen {

namespace {

constexpr float kBannerHeight = 150.0f;  // the ad banner's strip along the bottom edge, canvas units

// The UI in layers: the HUD canvas, and over it a canvas of modal panels, which takes every tap
// while one of them is open. Both keep the whole 1080 x 1920 layout on any screen.
void AddModalLayer(SceneWriter& s) {
    SetFields(s, "canvas", "Canvas", {{"expand", true}});
    s.InsertAfter("canvas", {{"id", "modalCanvas"}, {"name", "Modal Canvas"}, {"rect", json::object()},
                             {"components", json::array({{{"type", "Canvas"}, {"fields", {{"expand", true}, {"layer", "Modal"}}}}})}});
    // The board's answer place sits over the answer panel, in its layer: the board is shown
    // over the question there. The reward places stay on the HUD.
    for (const char* id : {"settings", "confirm", "answerPanel", "boardAnswer", "fade"})
        if (s.Has(id)) s.Find(id)["parent"] = "modalCanvas";
}

// The upgrade menu is the last of the HUD: nothing else of the HUD (the tutorial hand, the bonus
// offers) lies over it while the vehicle stands in the zone.
void RaiseUpgradeMenu(SceneWriter& s) {
    std::vector<std::string> ids = {"upgradeMenu"};
    for (const json& o : s.Objects()) {
        const std::string id = o.value("id", "");
        if (id.rfind("menu.", 0) == 0) ids.push_back(id);
    }
    for (const std::string& id : ids) s.MoveToEnd(id);
}

// Nothing that takes a tap lies in the banner's strip: the joystick's area and the bonus
// panel's tap-outside-to-close start above it.
void ClearBannerStrip(SceneWriter& s) {
    s.Find("joystick")["rect"] = Rect(V2(0, 0), V2(1, 0.85f), V2(0, 0.5f * kBannerHeight), V2(0, -kBannerHeight));
    s.Find("confirm")["rect"] = Rect(V2(0, 0), V2(1, 1), V2(0, 0.5f * kBannerHeight), V2(0, -kBannerHeight));
    // The money bonus hangs from the top edge: its sink (to an anchored height of -950) ends
    // in the middle of the screen, far above the banner, on every screen shape.
    s.Find("moneyBonusButton")["rect"] = Rect(V2(0.5f, 1), V2(0.5f, 1), V2(0, -400), V2(190, 190));
}

// The play camera frames the yard: the shredder, the cash pad, the stations and the vehicle at
// the start, with the floor ahead, on a phone, a tablet and a tall phone alike (a narrow screen
// widens the view to keep 45 degrees across). It looks a little right of the vehicle, where
// the stations are.
void FrameTheYard(SceneWriter& s) {
    s.Find("playCam")["transform"] = Xf(Vec(1.5f, 18, -12), Vec(54, 0, 0));
    SetFields(s, "playCam", "Camera", {{"fieldOfView", 50.0f}, {"minHorizontalFieldOfView", 45.0f}});
    // It follows the vehicle up the floor but no further back than that start: at the stations
    // it shows the yard, not the grass beyond the fence.
    SetFields(s, "playCam", "FollowTarget", {{"minPosition", Vec(-1e9f, -1e9f, -12)}});
    SetFields(s, "finishCam", "Camera", {{"fieldOfView", 50.0f}, {"minHorizontalFieldOfView", 50.0f}});
    // The timed bonuses at the left edge sit a little higher, clear of the shredder below them
    // and of the puzzle board above.
    s.Find("speedBonus")["rect"] = Rect(V2(0, 0.5f), V2(0, 0.5f), V2(-130, 295), V2(190, 190));
    s.Find("sendBonus")["rect"] = Rect(V2(0, 0.5f), V2(0, 0.5f), V2(-130, 35), V2(190, 190));
    // A revealed puzzle picture rises from the vehicle's place on the screen.
    if (s.Has("puzzleHolder")) s.Find("puzzleHolder")["rect"] = Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-95, -20), V2(10, 10));
}

// The load lies over the whole bed and a little beyond, ten slots across and six deep, in
// thin layers: even the last level's 1500 pieces make a bale little more than a unit high, so
// the cab and the roller stay in sight.
void SpreadTheLoad(SceneWriter& s) {
    constexpr int kAcross = 10, kDeep = 6;
    json pos = json::array(), parents = json::array();
    for (int z = 0; z < kDeep; ++z)
        for (int x = 0; x < kAcross; ++x) {
            pos.push_back(Vec(-0.9f + 0.2f * float(x), 0.0f, 0.2f - 0.2f * float(z)));
            parents.push_back(Ref("load"));
        }
    SetFields(s, "roller", "RollerCollectManager", {{"pos", pos}, {"posParent", parents}, {"addY", 0.045f}});
}

// The board keeps its place at the top left while pictures land (a little larger), and shows
// empty slots until they do: the whole picture starts invisible (its starting colour), so the
// question gives nothing away.
void SettleTheBoard(SceneWriter& s) {
    if (!s.Has("board")) return;
    json pickUp = s.Find("boardRest")["rect"];
    pickUp["scale"] = Vec(1.1f, 1.1f, 1);
    s.Find("boardPickUp")["rect"] = pickUp;
    SetFields(s, "boardPicture", "Image", {{"color", Color(1, 1, 1, 0)}});
    std::string after = "boardPicture";
    for (int slot = 0; s.Has("slot." + std::to_string(slot)); ++slot) {
        json rect = s.Find("slot." + std::to_string(slot))["rect"];
        rect["sizeDelta"] = V2(rect["sizeDelta"][0].get<float>() - 8, rect["sizeDelta"][1].get<float>() - 8);
        const std::string id = "emptySlot." + std::to_string(slot);
        s.InsertAfter(after, {{"id", id}, {"name", "Empty Slot"}, {"parent", "board"}, {"rect", rect},
                              {"components", json::array({UiImage("rounded", Color(0.2f, 0.23f, 0.32f, 1))})}});
        after = id;
    }
}

// The level-complete moment on the finish fade: the money the level brought in counting up,
// the pieces cleared, and the fanfare (the sound player's fanfareSound).
void AddCompleteMoment(SceneWriter& s) {
    const json centre = V2(0.5f, 0.5f);
    s.Add({{"id", "completeMoney"}, {"name", "Complete Money"}, {"parent", "fade"},
           {"rect", Rect(centre, centre, V2(0, 90), V2(900, 150))},
           {"components", json::array({{{"type", "Text"},
                                        {"fields", {{"text", "+0"}, {"fontSize", 120}, {"color", Color(1, 0.88f, 0.25f)},
                                                    {"outlineColor", Color(0.35f, 0.15f, 0.0f, 0.95f)}}}}})}});
    s.Add({{"id", "completePieces"}, {"name", "Complete Pieces"}, {"parent", "fade"},
           {"rect", Rect(centre, centre, V2(0, -30), V2(900, 80))},
           {"components", json::array({{{"type", "Text"},
                                        {"fields", {{"text", ""}, {"fontSize", 60},
                                                    {"outlineColor", Color(0.05f, 0.07f, 0.15f, 0.9f)}}}}})}});
    s.Find("fade")["components"].push_back({{"type", "LevelCompleteView"},
                                            {"fields", {{"moneyText", CRef("completeMoney", "Text")},
                                                        {"piecesText", CRef("completePieces", "Text")}}}});
}

}  // namespace

void LayOutScreen(SceneWriter& s) {
    AddModalLayer(s);
    RaiseUpgradeMenu(s);
    ClearBannerStrip(s);
    FrameTheYard(s);
    SpreadTheLoad(s);
    SettleTheBoard(s);
    AddCompleteMoment(s);
}

}  // namespace levelgen
