// make_levels: writes the level scenes (assets/scenes/level1.json ... levelN.json) and the
// scene list. Every level has a floor of loose pieces (some hard) written in the scene
// format's compact form, a shredder with its belt and money stack, the vehicle with its
// roller, load slots, guidance arrow and cameras, the sound player, the ad facade, and the screen: joystick,
// money counter with its fly-in icons, level bar and label.
//
//   make_levels [assets/scenes]

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

struct LevelPlan {
    int number;       // 1-based level number
    int columns;      // floor grid
    int rows;
    int hardEvery;    // every n-th piece is hard
    int holeEvery;    // leave out every n-th row pair's middle (shape variety); 0 none
};

json Ref(const std::string& id) { return {{"ref", id}}; }
json CRef(const std::string& id, const std::string& type) { return {{"ref", id}, {"component", type}}; }
json Vec(float x, float y, float z) { return json::array({x, y, z}); }
json Xf(json position, json rotation = Vec(0, 0, 0), json scale = Vec(1, 1, 1)) {
    return {{"position", position}, {"rotation", rotation}, {"scale", scale}};
}
json Mat(const std::string& name, float r, float g, float b) {
    return {{"name", name}, {"color", json::array({r, g, b, 1})}};
}
json Mesh(const std::string& mesh, json material) {
    return {{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}, {"materials", json::array({material})}}}};
}
json Rect(json anchorMin, json anchorMax, json pos, json size) {
    return {{"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"anchoredPosition", pos}, {"sizeDelta", size}};
}
json V2(float x, float y) { return json::array({x, y}); }

class SceneWriter {
public:
    json& Add(json object) {
        objects_.push_back(std::move(object));
        return objects_.back();
    }
    json Document() const { return {{"objects", objects_}}; }

private:
    json objects_ = json::array();
};

constexpr float kPieceStep = 0.6f;
constexpr int kLoadSlots = 5;
constexpr int kStackColumns = 2;
constexpr int kStackRows = 5;
constexpr int kPowerLevels = 13;
constexpr int kMoneyIcons = 6;

void AddFloor(SceneWriter& s, const LevelPlan& plan) {
    s.Add({{"id", "ground"}, {"name", "Ground"}, {"transform", Xf(Vec(0, -0.05f, 4), Vec(0, 0, 0), Vec(30, 0.1f, 34))},
           {"components", json::array({Mesh("cube", Mat("Ground", 0.35f, 0.38f, 0.42f))})}});
    s.Add({{"id", "floor"}, {"name", "Floor"},
           {"components", json::array({{{"type", "ScrapeFloorsManager"},
                                        {"fields", {{"bar", CRef("bar", "FillBar")},
                                                    {"levelInfoText", CRef("levelLabel", "Text")},
                                                    {"particleArrow", CRef("arrowPivot", "ParticleArrowManager")}}}}})}});
    // Pieces: a grid in front of the start, with gaps for some shapes; every hardEvery-th is hard.
    json positions = json::array();
    const float x0 = -0.5f * kPieceStep * static_cast<float>(plan.columns - 1);
    for (int row = 0; row < plan.rows; ++row)
        for (int col = 0; col < plan.columns; ++col) {
            const bool hole = plan.holeEvery > 0 && (row / 2) % plan.holeEvery == 1 &&
                              col > plan.columns / 3 && col < 2 * plan.columns / 3;
            if (hole) continue;
            positions.push_back(Vec(x0 + kPieceStep * static_cast<float>(col), 0.05f,
                                    2.5f + kPieceStep * static_cast<float>(row)));
        }
    json overrides = json::array();
    for (size_t i = 0; i < positions.size(); i += static_cast<size_t>(plan.hardEvery))
        overrides.push_back({{"index", i}, {"name", "Hard Piece"},
                             {"components", {{"ParticleBeforeCollected", {{"isHardSide", true}}},
                                             {"MeshRenderer", {{"materials", json::array({Mat("Hard", 0.55f, 0.3f, 0.2f)})}}}}}});
    s.Add({{"id", "piece"}, {"name", "Piece"}, {"tag", "BrokeFloor"}, {"parent", "floor"},
           {"transform", {{"scale", Vec(0.5f, 0.1f, 0.5f)}}}, {"positions", positions}, {"overrides", overrides},
           {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                       Mesh("cube", Mat("Piece", 0.85f, 0.8f, 0.7f)),
                                       {{"type", "ParticleBeforeCollected"}}})}});
}

void AddShredder(SceneWriter& s, const LevelPlan& plan) {
    s.Add({{"id", "shredder"}, {"name", "Shredder"}, {"transform", Xf(Vec(-3, 0, -5))},
           {"components", json::array({{{"type", "BoxCollider"},
                                        {"fields", {{"isTrigger", true}, {"size", Vec(3, 2, 3)}, {"center", Vec(0, 1, 0)}}}},
                                       {{"type", "ShredderCollectManager"},
                                        {"fields", {{"inParent", Ref("shredderIn")},
                                                    {"moneySpawn", CRef("stack", "MoneySpawn")},
                                                    {"oscillators", json::array({CRef("shredderRollA", "Oscillator"),
                                                                                 CRef("shredderRollB", "Oscillator")})},
                                                    {"puffFX", Ref("shredderPuff")}}}}})}});
    s.Add({{"id", "shredderBody"}, {"name", "Body"}, {"parent", "shredder"},
           {"transform", Xf(Vec(0, 0.75f, 0), Vec(0, 0, 0), Vec(2.4f, 1.5f, 2.4f))},
           {"components", json::array({Mesh("cube", Mat("Shredder", 0.8f, 0.25f, 0.2f))})}});
    s.Add({{"id", "shredderIn"}, {"name", "Intake"}, {"parent", "shredder"}, {"transform", Xf(Vec(0, 1.6f, 0))}});
    for (const char* id : {"shredderRollA", "shredderRollB"}) {
        const float x = std::string(id) == "shredderRollA" ? -0.5f : 0.5f;
        s.Add({{"id", id}, {"name", "Roll"}, {"parent", "shredder"},
               {"transform", Xf(Vec(x, 1.55f, 0), Vec(0, 0, 90), Vec(0.4f, 1.0f, 0.4f))},
               {"components", json::array({Mesh("cylinder", Mat("Roll", 0.3f, 0.3f, 0.32f)),
                                           {{"type", "Oscillator"}, {"enabled", false},
                                            {"fields", {{"enableTranslation", false}, {"enableRotation", true},
                                                        {"rotationVector", Vec(0, 120, 0)}, {"rotaionSpeed", 3.0f}}}}})}});
    }
    s.Add({{"id", "shredderPuff"}, {"name", "Working"}, {"parent", "shredder"}, {"active", false},
           {"transform", Xf(Vec(0, 1.8f, 0))},
           {"components", json::array({{{"type", "ParticleEffect"},
                                        {"fields", {{"playOnAwake", true}, {"burstCount", 12}, {"duration", 0.6f}}}}})}});
    s.Add({{"id", "belt"}, {"name", "Belt"}, {"transform", Xf(Vec(-3, 0.05f, -2.6f), Vec(0, 0, 0), Vec(1.6f, 0.1f, 2.2f))},
           {"components", json::array({{{"type", "MeshRenderer"},
                                        {"fields", {{"mesh", "cube"},
                                                    {"materials", json::array({Mat("Frame", 0.2f, 0.2f, 0.22f),
                                                                               {{"name", "Belt"}, {"texture", "belt"}}})}}}},
                                       {{"type", "BeltAnimation"}, {"fields", {{"speed", 2.0f}}}}})}});
    // The money stack beside the shredder.
    json pos = json::array(), parents = json::array();
    for (int row = 0; row < kStackRows; ++row)
        for (int col = 0; col < kStackColumns; ++col) {
            pos.push_back(Vec(-0.3f + 0.6f * static_cast<float>(col), 0.06f, -0.6f + 0.3f * static_cast<float>(row)));
            parents.push_back(Ref("stack"));
        }
    s.Add({{"id", "stack"}, {"name", "Money Stack"}, {"transform", Xf(Vec(1, 0, -5))},
           {"components", json::array({{{"type", "BoxCollider"},
                                        {"fields", {{"isTrigger", true}, {"size", Vec(2.2f, 2, 2.2f)}, {"center", Vec(0, 1, 0)}}}},
                                       {{"type", "MoneySpawn"},
                                        {"fields", {{"money", Ref("bill")}, {"yPos", 0.12f}, {"pos", pos},
                                                    {"posParent", parents},
                                                    {"spawnerName", "Level" + std::to_string(plan.number) + "Shredder"},
                                                    {"moneyFX", CRef("stackFX", "ParticleEffect")}}}}})}});
    s.Add({{"id", "stackPad"}, {"name", "Pad"}, {"parent", "stack"},
           {"transform", Xf(Vec(0, 0.02f, 0), Vec(0, 0, 0), Vec(2.0f, 0.04f, 2.0f))},
           {"components", json::array({Mesh("cube", Mat("Pad", 0.2f, 0.45f, 0.25f))})}});
    s.Add({{"id", "stackFX"}, {"name", "Pay-in Effect"}, {"parent", "stack"}, {"transform", Xf(Vec(0, 1, 0))},
           {"components", json::array({{{"type", "ParticleEffect"},
                                        {"fields", {{"burstCount", 6}, {"duration", 0.4f}, {"color", json::array({0.3f, 0.9f, 0.4f, 1})}}}}})}});
    s.Add({{"id", "bill"}, {"name", "Bill"}, {"template", true},
           {"transform", {{"scale", Vec(0.5f, 0.1f, 0.25f)}}},
           {"components", json::array({Mesh("cube", Mat("Bill", 0.3f, 0.75f, 0.35f))})}});
    s.Add({{"id", "puff"}, {"name", "Puff"}, {"template", true},
           {"components", json::array({{{"type", "ParticleEffect"},
                                        {"fields", {{"playOnAwake", true}, {"burstCount", 8}, {"duration", 0.5f}}}}})}});
}

void AddVehicle(SceneWriter& s) {
    s.Add({{"id", "player"}, {"name", "Player"}, {"tag", "Player"}, {"transform", Xf(Vec(0, 10, 0))},
           {"components",
            json::array({{{"type", "CharacterMover"},
                          {"fields", {{"radius", 0.6f}, {"height", 1.6f}, {"center", Vec(0, 0.8f, 0)}}}},
                         {{"type", "PlayerMove"},
                          {"fields", {{"characterController", CRef("player", "CharacterMover")}, {"mSpeed", 5.0f},
                                      {"joystick", CRef("joystick", "Joystick")},
                                      {"oscillators", CRef("body", "Oscillator")},
                                      {"anim", CRef("body", "Animator")},
                                      {"power", CRef("roller", "RollerCollectManager")}}}},
                         {{"type", "PlayerRotate"}, {"fields", {{"joystick", CRef("joystick", "Joystick")}}}},
                         {{"type", "PlayerComeToScene"},
                          {"fields", {{"cams", json::array({Ref("finishCam"), Ref("playCam")})}, {"fadeOut", Ref("fade")}}}},
                         {{"type", "PlayerMoneyManager"},
                          {"fields", {{"moneyParents", Ref("moneyPoint")}, {"sound", CRef("sound", "SoundPlay")}}}}})}});
    s.Add({{"id", "body"}, {"name", "Body"}, {"parent", "player"},
           {"transform", Xf(Vec(0, 0.6f, 0), Vec(0, 0, 0), Vec(1.4f, 0.8f, 1.8f))},
           {"components", json::array({Mesh("cube", Mat("Vehicle", 1.0f, 0.75f, 0.1f)),
                                       {{"type", "Oscillator"}, {"enabled", false},
                                        {"fields", {{"movementVector", Vec(0, 0.05f, 0)}, {"positionPeriod", 0.4f}}}},
                                       {{"type", "Animator"}, {"enabled", false},
                                        {"fields", {{"states", json::array({"Idle", "Change"})}}}}})}});
    s.Add({{"id", "moneyPoint"}, {"name", "Money Point"}, {"parent", "player"}, {"transform", Xf(Vec(0, 1.2f, -0.4f))}});
    json pos = json::array(), parents = json::array(), power = json::array();
    for (int i = 0; i < kLoadSlots; ++i) {
        pos.push_back(Vec(-0.5f + 0.25f * static_cast<float>(i), 0.0f, 0.0f));
        parents.push_back(Ref("load"));
    }
    for (int i = 0; i < kPowerLevels; ++i) power.push_back(Ref("power." + std::to_string(i)));
    s.Add({{"id", "roller"}, {"name", "Roller"}, {"tag", "CollectRoller"}, {"parent", "player"},
           {"transform", Xf(Vec(0, 0.25f, 1.3f))},
           {"components",
            json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", Vec(2.0f, 0.6f, 0.9f)}}}},
                         {{"type", "RollerCollectManager"},
                          {"fields", {{"sound", CRef("sound", "SoundPlay")}, {"pos", pos}, {"posParent", parents},
                                      {"addY", 0.12f}, {"maxCollect", 20}, {"maxArrow", Ref("maxArrow")},
                                      {"powerObjects", power}, {"anim", CRef("body", "Animator")},
                                      {"animRoller", CRef("rollerDrum", "Animator")},
                                      {"scrapeFloors", CRef("floor", "ScrapeFloorsManager")},
                                      {"particleArrow", CRef("arrowPivot", "ParticleArrowManager")},
                                      {"puffFX", Ref("puff")}}}}})}});
    s.Add({{"id", "rollerDrum"}, {"name", "Drum"}, {"parent", "roller"},
           {"transform", Xf(Vec(0, 0, 0), Vec(0, 0, 90), Vec(0.5f, 1.0f, 0.5f))},
           {"components", json::array({Mesh("cylinder", Mat("Drum", 0.5f, 0.5f, 0.55f)),
                                       {{"type", "Animator"}, {"enabled", false},
                                        {"fields", {{"states", json::array({"Idle", "Change"})}}}}})}});
    s.Add({{"id", "load"}, {"name", "Load"}, {"parent", "player"}, {"transform", Xf(Vec(0, 1.05f, -0.3f))}});
    s.Add({{"id", "maxArrow"}, {"name", "Full Marker"}, {"parent", "player"}, {"active", false},
           {"transform", Xf(Vec(0, 2.6f, 0), Vec(0, 0, 0), Vec(0.4f, 0.4f, 0.4f))},
           {"components", json::array({Mesh("sphere", Mat("Full", 1.0f, 0.2f, 0.2f))})}});
    s.Add({{"id", "power"}, {"name", "Power Light"}, {"parent", "roller"}, {"active", false},
           {"transform", {{"scale", Vec(0.08f, 0.08f, 0.08f)}}},
           {"grid", {{"origin", Vec(-0.72f, 0.3f, 0)}, {"count", json::array({kPowerLevels, 1})},
                     {"step", json::array({0.12f, 1})}}},
           {"components", json::array({Mesh("sphere", Mat("Power", 0.2f, 0.9f, 1.0f))})}});
    s.Add({{"id", "arrowPivot"}, {"name", "Arrow Pivot"}, {"parent", "player"}, {"transform", Xf(Vec(0, 2.2f, 0))},
           {"components", json::array({{{"type", "ParticleArrowManager"}, {"fields", {{"arrow", Ref("arrow")}}}}})}});
    s.Add({{"id", "arrow"}, {"name", "Arrow"}, {"parent", "arrowPivot"}, {"active", false},
           {"transform", Xf(Vec(0, 0, 1.0f), Vec(0, 0, 0), Vec(0.2f, 0.1f, 0.8f))},
           {"components", json::array({Mesh("cube", Mat("Arrow", 0.2f, 1.0f, 0.4f))})}});
}

void AddWorld(SceneWriter& s) {
    s.Add({{"id", "level"}, {"name", "Level"}, {"components", json::array({{{"type", "NextLevelManager"}}})}});
    s.Add({{"id", "light"}, {"name", "Sun"}, {"transform", Xf(Vec(0, 10, 0), Vec(50, -30, 0))},
           {"components", json::array({{{"type", "Light"}}})}});
    s.Add({{"id", "playCam"}, {"name", "Play Camera"}, {"tag", "MainCamera"},
           {"transform", Xf(Vec(0, 20, -14), Vec(55, 0, 0))},
           {"components", json::array({{{"type", "Camera"}},
                                       {{"type", "FollowTarget"}, {"fields", {{"target", Ref("player")}}}}})}});
    s.Add({{"id", "finishCam"}, {"name", "Finish Camera"}, {"active", false},
           {"transform", Xf(Vec(0, 26, -18), Vec(45, 0, 0))}, {"components", json::array({{{"type", "Camera"}}})}});
    s.Add({{"id", "sound"}, {"name", "Sound"},
           {"components", json::array({{{"type", "SoundPlay"},
                                        {"fields", {{"collectSound", "collect.wav"}, {"sendSound", "send.wav"},
                                                    {"openSound", "open.wav"}, {"failSound", "fail.wav"}}}}})}});
    // The ad facade: the banner, the per-frame interstitial request, rewarded ads on request.
    s.Add({{"id", "ads"}, {"name", "Ads"}, {"components", json::array({{{"type", "AdsManager"}}})}});
}

void AddScreen(SceneWriter& s) {
    s.Add({{"id", "canvas"}, {"name", "Canvas"}, {"rect", json::object()},
           {"components", json::array({{{"type", "Canvas"}}, {{"type", "UiInput"}}})}});
    // The joystick takes the play area below the top strip (money and bar).
    s.Add({{"id", "joystick"}, {"name", "Joystick"}, {"parent", "canvas"},
           {"rect", Rect(V2(0, 0), V2(1, 0.85f), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0, 0, 0, 0})}}}},
                                       {{"type", "Joystick"},
                                        {"fields", {{"ring", Ref("ring")}, {"knob", Ref("knob")}}}}})}});
    s.Add({{"id", "ring"}, {"name", "Ring"}, {"parent", "joystick"}, {"rect", Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(300, 300))},
           {"components", json::array({{{"type", "Image"},
                                        {"fields", {{"color", json::array({1, 1, 1, 0.3f})}, {"raycastTarget", false}}}}})}});
    s.Add({{"id", "knob"}, {"name", "Knob"}, {"parent", "ring"}, {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 0), V2(120, 120))},
           {"components", json::array({{{"type", "Image"},
                                        {"fields", {{"color", json::array({1, 1, 1, 0.7f})}, {"raycastTarget", false}}}}})}});
    s.Add({{"id", "bar"}, {"name", "Level Bar"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 1), V2(0.5f, 1), V2(0, -120), V2(700, 40))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0.15f, 0.15f, 0.18f, 1})}}}},
                                       {{"type", "FillBar"}, {"fields", {{"fillImage", CRef("barFill", "Image")}}}}})}});
    s.Add({{"id", "barFill"}, {"name", "Fill"}, {"parent", "bar"}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0.3f, 0.85f, 0.35f, 1})}}}}})}});
    s.Add({{"id", "levelLabel"}, {"name", "Level Label"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 1), V2(0.5f, 1), V2(-400, -120), V2(90, 60))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "1"}, {"fontSize", 44}}}}})}});
    s.Add({{"id", "moneyCounter"}, {"name", "Money Counter"}, {"parent", "canvas"},
           {"rect", Rect(V2(1, 1), V2(1, 1), V2(-160, -50), V2(240, 64))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "0"}, {"fontSize", 48}}}}})}});
    s.Add({{"id", "bank"}, {"name", "Bank"},
           {"components", json::array({{{"type", "MoneyBankManager"},
                                        {"fields", {{"startMoneys", 0}, {"moneyText", CRef("moneyCounter", "Text")}}}}})}});
    json icons = json::array();
    for (int i = 0; i < kMoneyIcons; ++i) icons.push_back(CRef("icon." + std::to_string(i), "Image"));
    s.Add({{"id", "icons"}, {"name", "Money Icons"}, {"parent", "canvas"}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "AddMoneyAnimation"},
                                        {"fields", {{"moneyDestination", Ref("moneyCounter")}, {"moneyImages", icons}}}}})}});
    s.Add({{"id", "icon"}, {"name", "Icon"}, {"parent", "icons"}, {"rect", Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(64, 64))},
           {"grid", {{"count", json::array({kMoneyIcons, 1})}}},
           {"components", json::array({{{"type", "Image"},
                                        {"fields", {{"color", json::array({0.3f, 0.85f, 0.35f, 1})}, {"raycastTarget", false}}}}})}});
    s.Add({{"id", "fade"}, {"name", "Fade Out"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0, 0, 0, 0.85f})}}}}})}});
}

// The bonus offers: the money bonus drifting down in the interstitial countdown's windows, and
// two timed rewarded bonuses at the left edge (the vehicle's extra speed and the shredder's free
// send) with their play area over the ground and the shared confirmation panel, drawn last.
constexpr float kTimedBonusSeconds = 60.0f;

json Call(const std::string& target, const std::string& type, const std::string& method, json arg = nullptr) {
    json c = {{"target", Ref(target)}, {"component", type}, {"method", method}};
    if (!arg.is_null()) c["arg"] = std::move(arg);
    return c;
}
json Image(const std::string& sprite, json color, bool raycast = true) {
    json f = {{"color", std::move(color)}, {"raycastTarget", raycast}};
    if (!sprite.empty()) f["sprite"] = sprite;
    return {{"type", "Image"}, {"fields", f}};
}
json Label(const std::string& text, int size, json color) {
    return {{"type", "Text"}, {"fields", {{"text", text}, {"fontSize", size}, {"color", std::move(color)}}}};
}
json Fill() { return Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0)); }

void AddMoneyBonus(SceneWriter& s) {
    s.Add({{"id", "moneyBonus"}, {"name", "Money Bonus"},
           {"components", json::array({{{"type", "MoneyBonus"},
                                        {"fields", {{"button", Ref("moneyBonusButton")},
                                                    {"bonusList", json::array({100, 150, 200, 300})}}}}})}});
    s.Add({{"id", "moneyBonusButton"}, {"name", "Money Bonus Button"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 560), V2(190, 190))},
           {"components", json::array({Image("coin", json::array({1.0f, 0.8f, 0.15f, 1})),
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({Call("moneyBonus", "MoneyBonus", "RewardMoney")})}}}}})}});
    s.Add({{"id", "moneyBonusLabel"}, {"name", "Label"}, {"parent", "moneyBonusButton"}, {"rect", Fill()},
           {"components", json::array({Label("$", 96, json::array({0.55f, 0.35f, 0.0f, 1}))})}});
    s.Add({{"id", "moneyBonusAd"}, {"name", "Ad Badge"}, {"parent", "moneyBonusButton"},
           {"rect", Rect(V2(1, 1), V2(1, 1), V2(-12, -12), V2(64, 64))},
           {"components", json::array({Image("ad_badge", json::array({0.95f, 0.3f, 0.25f, 1}), false)})}});
}

// One timed bonus button: `y` its anchored height at the left edge, `look` the icon's colour.
void AddTimedBonus(SceneWriter& s, const std::string& id, const std::string& name, float y, const std::string& icon,
                   const std::string& label, json look, json onActivate, json onDeactivate) {
    s.Add({{"id", id}, {"name", name}, {"parent", "canvas"},
           {"rect", Rect(V2(0, 0.5f), V2(0, 0.5f), V2(-130, y), V2(190, 190))},
           {"components", json::array({{{"type", "RewardedBonusController"},
                                        {"fields", {{"enabledHolder", Ref(id + "Offer")},
                                                    {"disasbledHolder", Ref(id + "Running")},
                                                    {"timerText", CRef(id + "Timer", "Text")},
                                                    {"bonusDuration", kTimedBonusSeconds},
                                                    {"offScreenX", -130.0f}, {"buttonInScreenX", 125.0f},
                                                    {"disabledInScreenX", 110.0f},
                                                    {"details", icon == "bonus_speed" ? "speed_details" : "send_details"},
                                                    {"onActivate", std::move(onActivate)},
                                                    {"onDeactivate", std::move(onDeactivate)}}}}})}});
    // The offer look: the icon, its name and the ad badge; pressing it opens the panel.
    s.Add({{"id", id + "Offer"}, {"name", "Offer"}, {"parent", id}, {"rect", Fill()},
           {"components", json::array({Image(icon, look),
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({Call(id, "RewardedBonusController", "Action")})}}}}})}});
    s.Add({{"id", id + "Label"}, {"name", "Label"}, {"parent", id + "Offer"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, -26), V2(220, 44))},
           {"components", json::array({Label(label, 34, json::array({1, 1, 1, 1}))})}});
    s.Add({{"id", id + "Ad"}, {"name", "Ad Badge"}, {"parent", id + "Offer"},
           {"rect", Rect(V2(1, 1), V2(1, 1), V2(-6, -6), V2(60, 60))},
           {"components", json::array({Image("ad_badge", json::array({0.95f, 0.3f, 0.25f, 1}), false)})}});
    // The running look: the icon dimmed, with the time left on a dark strip.
    s.Add({{"id", id + "Running"}, {"name", "Running"}, {"parent", id}, {"active", false}, {"rect", Fill()},
           {"components", json::array({Image(icon, json::array({0.45f, 0.5f, 0.55f, 1}), false)})}});
    s.Add({{"id", id + "Strip"}, {"name", "Timer Strip"}, {"parent", id + "Running"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, -26), V2(170, 56))},
           {"components", json::array({Image("rounded", json::array({0.1f, 0.1f, 0.12f, 0.85f}), false)})}});
    s.Add({{"id", id + "Timer"}, {"name", "Timer"}, {"parent", id + "Strip"}, {"rect", Fill()},
           {"components", json::array({Label("01:00", 40, json::array({1, 1, 1, 1}))})}});
}

void AddConfirmation(SceneWriter& s) {
    s.Add({{"id", "confirm"}, {"name", "Bonus Confirmation"}, {"parent", "canvas"}, {"rect", Fill()},
           {"components", json::array({Image("", json::array({0, 0, 0, 0.6f})),
                                       {{"type", "RewardedConfirmation"},
                                        {"fields", {{"panel", Ref("confirmPanel")},
                                                    {"confirmationButton", CRef("confirmButton", "Button")},
                                                    {"detailsImage", CRef("confirmDetails", "Image")},
                                                    {"pointerClickImage", CRef("confirm", "Image")}}}}})}});
    s.Add({{"id", "confirmPanel"}, {"name", "Panel"}, {"parent", "confirm"}, {"active", false},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 60), V2(860, 980))},
           {"components", json::array({Image("rounded", json::array({0.97f, 0.97f, 0.99f, 1}))})}});
    s.Add({{"id", "confirmTitle"}, {"name", "Title"}, {"parent", "confirmPanel"},
           {"rect", Rect(V2(0.5f, 1), V2(0.5f, 1), V2(0, -90), V2(760, 90))},
           {"components", json::array({Label("FREE BONUS", 64, json::array({0.15f, 0.2f, 0.3f, 1}))})}});
    s.Add({{"id", "confirmDetails"}, {"name", "Details"}, {"parent", "confirmPanel"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 70), V2(720, 540))},
           {"components", json::array({Image("speed_details", json::array({1, 1, 1, 1}), false)})}});
    s.Add({{"id", "confirmButton"}, {"name", "Watch Ad"}, {"parent", "confirmPanel"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, 150), V2(600, 150))},
           {"components", json::array({Image("rounded", json::array({0.2f, 0.7f, 0.3f, 1})),
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({Call("confirm", "RewardedConfirmation",
                                                                                  "Toggle", false)})}}}}})}});
    s.Add({{"id", "confirmButtonBadge"}, {"name", "Ad Badge"}, {"parent", "confirmButton"},
           {"rect", Rect(V2(0, 0.5f), V2(0, 0.5f), V2(80, 0), V2(84, 84))},
           {"components", json::array({Image("ad_badge", json::array({1, 1, 1, 1}), false)})}});
    s.Add({{"id", "confirmButtonLabel"}, {"name", "Label"}, {"parent", "confirmButton"},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(40, 0), V2(-80, 0))},
           {"components", json::array({Label("WATCH AD", 60, json::array({1, 1, 1, 1}))})}});
    s.Add({{"id", "confirmHint"}, {"name", "Hint"}, {"parent", "confirmPanel"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, -60), V2(860, 60))},
           {"components", json::array({Label("tap outside to close", 36, json::array({1, 1, 1, 0.8f}))})}});
}

void AddBonuses(SceneWriter& s) {
    // The play area: the ground, a little higher than the vehicle.
    s.Add({{"id", "playArea"}, {"name", "Play Area"}, {"transform", Xf(Vec(0, 1, 4))},
           {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", Vec(30, 2, 34)}}}},
                                       {{"type", "PlayAreaChecker"}}})}});
    AddMoneyBonus(s);
    AddTimedBonus(s, "speedBonus", "Speed Bonus", 330, "bonus_speed", "SPEED", json::array({0.2f, 0.55f, 0.95f, 1}),
                  json::array({Call("player", "PlayerMove", "ToggleExtraSpeed", true)}),
                  json::array({Call("player", "PlayerMove", "ToggleExtraSpeed", false)}));
    AddTimedBonus(s, "sendBonus", "Free Send Bonus", 60, "bonus_send", "AUTO SEND", json::array({0.95f, 0.55f, 0.15f, 1}),
                  json::array({Call("shredder", "ShredderCollectManager", "ToggleFreeSend", true)}),
                  json::array({Call("shredder", "ShredderCollectManager", "ToggleFreeSend", false)}));
    AddConfirmation(s);
}

// Rounds every real number to 4 decimals, so that 0.05f is written as 0.05.
void RoundNumbers(json& j) {
    if (j.is_number_float()) {
        j = std::round(j.get<double>() * 10000.0) / 10000.0;
        return;
    }
    if (j.is_structured())
        for (json& child : j) RoundNumbers(child);
}

json BuildLevel(const LevelPlan& plan) {
    SceneWriter s;
    // The pieces' order under the floor is what saved destroyed-piece marks key off: keep it.
    AddFloor(s, plan);
    AddWorld(s);
    AddShredder(s, plan);
    AddVehicle(s);
    AddScreen(s);
    AddBonuses(s);
    json doc = s.Document();
    RoundNumbers(doc);
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/scenes";
    const std::vector<LevelPlan> plans = {
        {1, 20, 30, 9, 0},
        {2, 24, 30, 7, 3},
        {3, 26, 32, 5, 2},
    };
    std::string list = R"({"scenes": ["boot.json", "loader.json")";
    for (const LevelPlan& plan : plans) {
        const std::string file = "level" + std::to_string(plan.number) + ".json";
        std::ofstream out(dir + "/" + file);
        if (!out) {
            std::fprintf(stderr, "make_levels: cannot write %s/%s\n", dir.c_str(), file.c_str());
            return 1;
        }
        // One object a line: diffs of regenerated levels stay readable.
        const json doc = BuildLevel(plan);
        out << "{\"objects\": [\n";
        const json& objects = doc["objects"];
        for (size_t i = 0; i < objects.size(); ++i) out << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
        out << "]}\n";
        list += ", \"" + file + "\"";
    }
    std::ofstream(dir + "/list.json") << list << "]}\n";
    return 0;
}
