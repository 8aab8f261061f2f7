/*
 * Builds the upgrade zone in the world and the matching menu on the canvas from one table of
 * stations. AddUpgradeZone writes the pad, the posts and the upgrade components; AddUpgradeMenu
 * writes a card for each station, whose buttons call back into the component on its post. The two
 * halves meet only through ids built from the table, "station." and "menu." followed by the
 * station's id, so both functions must run for the same scene. The menu also needs the canvas as
 * its parent.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {
namespace {

// The upgrade zone: a pad the vehicle drives onto, three station posts beside it (solid), and
// the stations' prices. Start prices are the same in every level and the first upgrade costs
// less than one load of the first level's roller; the step a purchase adds grows with the
// level (the level's priceStep times the station's step), so that upgrades, which carry over,
// come more slowly as the floors grow.
struct StationPlan {
    const char* type;       // component type
    // Goes into the object ids: "power" gives station.power for the post and menu.power for the
    // card, with suffixes such as .buy or .price for the card's parts.
    const char* id;
    const char* title;      // shown over the station in the menu
    const char* icon;       // sprite
    const char* labelField; // the level label's field
    // Name of the field on the upgrade component that receives the upgraded object. Like
    // labelField it is written out as a JSON key, so it has to match the component's own spelling.
    const char* targetField;
    const char* target;     // id and component of the upgraded object
    const char* targetType;
    // The starting price, written unchanged, and the step before it is multiplied by the level's
    // priceStep.
    int price, addPrice;
    float r, g, b;          // the station's colour (post and icon)
};

// The order of the rows sets the order of both posts and cards. The positions are worked out for
// three rows, so a fourth would need new spacing in both functions as well as a reference in
// UpgradeOpen, which names its stations one by one.
const StationPlan kStations[] = {
    {"PowerUpgrade", "power", "POWER", "power", "powerText", "rollerPower", "roller", "RollerCollectManager", 15, 15,
     1.0f, 0.8f, 0.2f},
    {"SpeedUpgrade", "speed", "SPEED", "speed", "speedText", "playerMove", "player", "PlayerMove", 10, 10,
     0.3f, 0.85f, 1.0f},
    {"CapacityUpgrade", "capacity", "CAPACITY", "capacity", "capacityText", "rollerCollectCapacity", "roller",
     "RollerCollectManager", 10, 10, 1.0f, 0.5f, 0.25f},
};

// Shared by the pad and the posts, so the whole zone moves together.
constexpr float kZoneX = 5.5f, kZoneZ = -5.0f;

// Height of the menu's centre on the canvas: it sits just above the ad banner (150 high).
constexpr float kMenuY = 450.0f;

}  // namespace

// References may name objects that are added later: the zone points at the stations written
// further down and at a menu from the other function. Only the ids have to agree in the finished
// scene.
void AddUpgradeZone(SceneWriter& s, const LevelPlan& plan) {
    // The trigger has the same 3 by 3 footprint as the pad, so the menu's zone is exactly what the
    // player sees on the ground. The ids and component types here repeat those in kStations and
    // must change with them.
    s.Add({{"id", "upgradeZone"}, {"name", "Upgrade Zone"}, {"transform", Xf(Vec(kZoneX, 0, kZoneZ))},
           {"components", json::array({{{"type", "BoxCollider"},
                                        {"fields", {{"isTrigger", true}, {"size", Vec(3, 2, 3)}, {"center", Vec(0, 1, 0)}}}},
                                       {{"type", "UpgradeOpen"},
                                        {"fields", {{"upgradeMenu", Ref("upgradeMenu")},
                                                    {"speed", CRef("station.speed", "SpeedUpgrade")},
                                                    {"capacity", CRef("station.capacity", "CapacityUpgrade")},
                                                    {"power", CRef("station.power", "PowerUpgrade")}}}}})}});
    s.Add({{"id", "upgradePad"}, {"name", "Pad"}, {"parent", "upgradeZone"},
           {"transform", Xf(Vec(0, 0.02f, 0), Vec(0, 0, 0), Vec(3, 0.04f, 3))},
           {"components", json::array({Mesh("roundedCube", Mat("Upgrade Pad", 0.25f, 0.4f, 0.85f))})}});
    // The posts stand in a row on the camera's side of the pad, each carrying its station, in
    // the menu's order from left to right on the screen (+x is to the right).
    for (size_t i = 0; i < std::size(kStations); ++i) {
        const StationPlan& st = kStations[i];
        const std::string id = std::string("station.") + st.id;
        const std::string ui = std::string("menu.") + st.id;
        // The posts stand at x = 4.4, 5.5 and 6.6, with 0.3 between them. Their near faces are at
        // z = -6.8 while the pad ends at -6.5, so the solid colliders stay off the pad. With a
        // priceStep of 2 the power station is written with price 15 and addPrice 30.
        s.Add({{"id", id}, {"name", std::string(st.title) + " Station"},
               {"transform", Xf(Vec(kZoneX - 1.1f + 1.1f * static_cast<float>(i), 0, kZoneZ - 2.2f))},
               {"components",
                json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Vec(0.8f, 1.4f, 0.8f)}, {"center", Vec(0, 0.7f, 0)}}}},
                             {{"type", st.type},
                              {"fields", {{"buttonType", json::array({Ref(ui + ".buy"), Ref(ui + ".rewarded")})},
                                          {"priceBack", Ref(ui + ".priceBack")},
                                          {"priceText", CRef(ui + ".price", "Text")},
                                          {st.labelField, CRef(ui + ".level", "Text")},
                                          {st.targetField, CRef(st.target, st.targetType)},
                                          {"price", st.price}, {"addPrice", st.addPrice * plan.priceStep},
                                          {"sound", CRef("sound", "SoundPlay")}}}}})}});
        // Same size and centre as the collider on the station, so what stops the vehicle is what
        // is seen.
        s.Add({{"id", id + ".post"}, {"name", "Post"}, {"parent", id},
               {"transform", Xf(Vec(0, 0.7f, 0), Vec(0, 0, 0), Vec(0.8f, 1.4f, 0.8f))},
               {"components", json::array({Mesh("roundedCube", Mat("Station", 0.3f, 0.3f, 0.34f))})}});
        // The station's title is part of the material name because the colour differs from station
        // to station, while the posts share one material.
        s.Add({{"id", id + ".top"}, {"name", "Light"}, {"parent", id},
               {"transform", Xf(Vec(0, 1.55f, 0), Vec(0, 0, 0), Vec(0.5f, 0.3f, 0.5f))},
               {"components", json::array({Mesh("sphere", Mat(std::string(st.title) + " Light", st.r, st.g, st.b))})}});
    }
}

// Adds the menu inactive; UpgradeOpen on the zone holds the reference to it. Each card's parts are
// named after the ids that AddUpgradeZone hands to the station, so a suffix changed in one
// function must change in the other.
void AddUpgradeMenu(SceneWriter& s) {
    s.Add({{"id", "upgradeMenu"}, {"name", "Upgrade Menu"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, kMenuY), V2(1040, 560))},
           {"components", json::array({Panel(json::array({0.08f, 0.1f, 0.16f, 0.85f}), 40)})}});
    for (size_t i = 0; i < std::size(kStations); ++i) {
        const StationPlan& st = kStations[i];
        const std::string ui = std::string("menu.") + st.id;
        const json color = json::array({st.r, st.g, st.b, 1});
        // The call that both buttons of the card make: ActionButton on this station's upgrade
        // component.
        const json action = json::array({{{"target", Ref(std::string("station.") + st.id)}, {"component", st.type},
                                          {"method", "ActionButton"}}});
        // Cards sit at x = -340, 0 and 340 and are 320 wide, which leaves 20 between them. The
        // outer edges reach 500, inside the panel's half width of 520.
        s.Add({{"id", ui}, {"name", std::string(st.title) + " Card"}, {"parent", "upgradeMenu"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-340.0f + 340.0f * static_cast<float>(i), 0), V2(320, 530))},
               {"components", json::array({Panel(json::array({0.18f, 0.2f, 0.28f, 1}), 32)})}});
        s.Add({{"id", ui + ".title"}, {"name", "Title"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 225), V2(300, 50))},
               {"components", json::array({Label(st.title, 38, color)})}});
        s.Add({{"id", ui + ".icon"}, {"name", "Icon"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 115), V2(130, 130))},
               {"components", json::array({Picture(st.icon, color)})}});
        // A starting text only; the station has a reference to this Text through its labelField,
        // as it has to the price below.
        s.Add({{"id", ui + ".level"}, {"name", "Level"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 10), V2(300, 60))},
               {"components", json::array({Label("Lvl.1", 48)})}});
        // The coin and the price are children of this tag, so hiding the tag, which the station
        // knows as priceBack, takes both with it.
        s.Add({{"id", ui + ".priceBack"}, {"name", "Price Tag"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -75), V2(240, 70))},
               {"components", json::array({Panel(json::array({0.05f, 0.06f, 0.1f, 1}), 28)})}});
        s.Add({{"id", ui + ".coin"}, {"name", "Coin"}, {"parent", ui + ".priceBack"},
               {"rect", Rect(V2(0, 0.5f), V2(0, 0.5f), V2(40, 0), V2(44, 44))},
               {"components", json::array({Picture("coin", json::array({1.0f, 0.8f, 0.15f, 1}))})}});
        s.Add({{"id", ui + ".price"}, {"name", "Price"}, {"parent", ui + ".priceBack"},
               {"rect", Rect(V2(0, 0), V2(1, 1), V2(25, 0), V2(-60, 0))},
               {"components", json::array({Label("0", 44)})}});
        // The station receives this button and the rewarded one as a list, buy first and rewarded
        // second, so the order in AddUpgradeZone matters as much as the ids.
        s.Add({{"id", ui + ".buy"}, {"name", "Buy Button"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -185), V2(280, 110))},
               {"components", json::array({Panel(json::array({0.2f, 0.7f, 0.3f, 1}), 32, true),
                                           {{"type", "Button"}, {"fields", {{"onClick", action}}}}})}});
        s.Add({{"id", ui + ".buyText"}, {"name", "Text"}, {"parent", ui + ".buy"},
               {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))}, {"components", json::array({Label("UPGRADE", 40)})}});
        // Has the same place, size and action as the buy button and starts inactive, so only the
        // buy button shows at first. Since the two cover each other exactly, one has to be hidden
        // whenever the other is shown.
        s.Add({{"id", ui + ".rewarded"}, {"name", "Rewarded Button"}, {"parent", ui}, {"active", false},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -185), V2(280, 110))},
               {"components", json::array({Panel(json::array({0.55f, 0.3f, 0.85f, 1}), 32, true),
                                           {{"type", "Button"}, {"fields", {{"onClick", action}}}}})}});
        s.Add({{"id", ui + ".adIcon"}, {"name", "Ad Icon"}, {"parent", ui + ".rewarded"},
               {"rect", Rect(V2(0, 0.5f), V2(0, 0.5f), V2(55, 0), V2(70, 70))},
               {"components", json::array({Picture("ad", json::array({1, 1, 1, 1}))})}});
        // The text area is shifted by 40 and narrowed by 80 to leave room for the ad icon on the
        // left.
        s.Add({{"id", ui + ".rewardedText"}, {"name", "Text"}, {"parent", ui + ".rewarded"},
               {"rect", Rect(V2(0, 0), V2(1, 1), V2(40, 0), V2(-80, 0))}, {"components", json::array({Label("FREE", 40)})}});
    }
}

}  // namespace levelgen
