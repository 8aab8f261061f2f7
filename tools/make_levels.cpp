// make_levels: writes the level scenes (assets/scenes/level1.json ... levelN.json) and the
// scene list. Every level has a floor of loose pieces (some hard) written in the scene
// format's compact form, a shredder with its belt and money stack, the vehicle with its
// roller, load slots, guidance arrow and cameras, the sound player, the ad facade, and the
// screen: joystick, money counter with its fly-in icons, level bar and label. Beside the money
// stack lies the upgrade zone: a pad, three solid station posts and, on the screen, the upgrade
// menu.
//
//   make_levels [assets/scenes]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PuzzlePlans.h"
#include "levelgen/FloorSources.h"
#include "levelgen/LevelWriting.h"

using nlohmann::json;

namespace {

struct LevelPlan {
    int number;       // 1-based level number
    int columns;      // floor grid
    int rows;
    int hardEvery;    // every n-th piece is hard
    int holeEvery;    // leave out every n-th row pair's middle (shape variety); 0 none
    const char* shape = nullptr;  // a picture of make_shapes in assets/levels: the floor is cut from it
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
    // The object with this id (an object added earlier), to add a component to it.
    json& Find(const std::string& id) {
        for (json& o : objects_)
            if (o.value("id", "") == id) return o;
        throw std::runtime_error("make_levels: no object " + id);
    }
    // Moves the object with this id to the end of the file: it is drawn over everything before it.
    void MoveToEnd(const std::string& id) {
        json moved = Find(id);
        objects_.erase(std::find(objects_.begin(), objects_.end(), moved));
        objects_.push_back(std::move(moved));
    }

private:
    json objects_ = json::array();
};

constexpr float kPieceStep = levelgen::kPieceStep;
constexpr int kLoadSlots = 5;
constexpr int kStackColumns = 2;
constexpr int kStackRows = 5;
constexpr int kPowerLevels = 13;
constexpr int kMoneyIcons = 6;

// The floor's pieces: a grid in front of the start with gaps for some shapes (every
// hardEvery-th piece hard), or the cells of the level's picture (its dark cells hard).
std::vector<levelgen::FloorPiece> FloorPieces(const LevelPlan& plan) {
    if (plan.shape)
        return levelgen::PiecesFromPicture(std::string(SCRAPER_SOURCE_ASSETS "/levels/") + plan.shape + ".png", plan.columns);
    std::vector<levelgen::FloorPiece> pieces;
    const float x0 = -0.5f * kPieceStep * static_cast<float>(plan.columns - 1);
    for (int row = 0; row < plan.rows; ++row)
        for (int col = 0; col < plan.columns; ++col) {
            const bool hole = plan.holeEvery > 0 && (row / 2) % plan.holeEvery == 1 &&
                              col > plan.columns / 3 && col < 2 * plan.columns / 3;
            if (hole) continue;
            const bool hard = pieces.size() % static_cast<size_t>(plan.hardEvery) == 0;
            pieces.push_back({{x0 + kPieceStep * static_cast<float>(col), levelgen::kPieceY,
                               levelgen::kFloorFrontZ + kPieceStep * static_cast<float>(row)},
                              hard});
        }
    return pieces;
}

// The play area: the stations' row and the floor, with a margin.
struct Bounds {
    float minX = -9, maxX = 9, minZ = -12, maxZ = 0;
};
Bounds BoundsOf(const std::vector<levelgen::FloorPiece>& pieces) {
    Bounds b;
    for (const auto& p : pieces) {
        b.minX = std::min(b.minX, p.position.x - 2.0f);
        b.maxX = std::max(b.maxX, p.position.x + 2.0f);
        b.maxZ = std::max(b.maxZ, p.position.z + 2.0f);
    }
    return b;
}

// A low fence round the play area: solid boxes the vehicle slides along.
void AddFence(SceneWriter& s, const Bounds& b) {
    const float cx = 0.5f * (b.minX + b.maxX), cz = 0.5f * (b.minZ + b.maxZ);
    const float w = b.maxX - b.minX, d = b.maxZ - b.minZ;
    const struct {
        const char* id;
        float x, z, sx, sz;
    } sides[] = {{"fence.south", cx, b.minZ, w + 0.4f, 0.4f}, {"fence.north", cx, b.maxZ, w + 0.4f, 0.4f},
                 {"fence.west", b.minX, cz, 0.4f, d}, {"fence.east", b.maxX, cz, 0.4f, d}};
    s.Add({{"id", "fence"}, {"name", "Fence"}});
    for (const auto& f : sides)
        s.Add({{"id", f.id}, {"name", "Fence Side"}, {"parent", "fence"},
               {"transform", Xf(Vec(f.x, 0.5f, f.z), Vec(0, 0, 0), Vec(f.sx, 1.0f, f.sz))},
               {"components", json::array({{{"type", "BoxCollider"}}, Mesh("cube", Mat("Fence", 0.8f, 0.55f, 0.25f))})}});
}

void AddFloor(SceneWriter& s, const LevelPlan& plan) {
    const std::vector<levelgen::FloorPiece> pieces = FloorPieces(plan);
    const Bounds b = BoundsOf(pieces);
    // The ground reaches at least as far as the fence.
    const float gx = std::max(15.0f, std::max(-b.minX, b.maxX) + 1.0f), gz1 = std::max(21.0f, b.maxZ + 1.0f);
    s.Add({{"id", "ground"}, {"name", "Ground"},
           {"transform", Xf(Vec(0, -0.05f, 0.5f * (gz1 - 13.0f)), Vec(0, 0, 0), Vec(2 * gx, 0.1f, gz1 + 13.0f))},
           {"components", json::array({Mesh("cube", Mat("Ground", 0.35f, 0.38f, 0.42f))})}});
    s.Add({{"id", "floor"}, {"name", "Floor"},
           {"components", json::array({{{"type", "ScrapeFloorsManager"},
                                        {"fields", {{"bar", CRef("bar", "FillBar")},
                                                    {"levelInfoText", CRef("levelLabel", "Text")},
                                                    {"particleArrow", CRef("arrowPivot", "ParticleArrowManager")}}}}})}});
    s.Add(levelgen::FloorPiecesObject(pieces));
    AddFence(s, b);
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
           // Solid: the vehicle slides along the body; the station's wider trigger zone still
           // reaches the roller in front of it.
           {"components", json::array({Mesh("cube", Mat("Shredder", 0.8f, 0.25f, 0.2f)), {{"type", "BoxCollider"}}})}});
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

// The level's picture puzzle: its pieces among the floor pieces (each showing its part of the
// picture), the board with its slots and three anchors, the answer panel with the question and
// one button per answer, and the reward and failure effects. Slot order is the set-up list in
// reverse, so the two orders are visibly independent.
constexpr float kBoardSize = 300.0f;     // the board at rest, canvas units
constexpr float kPickUpScale = 1.25f;    // the board while a picture lands
constexpr float kAnswerScale = 12.667f;  // 0.15 x this: the board shown over the question (570 units)
constexpr float kRewardScale = 8.0f;     // 0.175 x this: the board beside the reward (420 units)
constexpr float kPictureRise = 160.0f;   // a revealed picture rises this far above the vehicle

json RectAt(json rect, float scale) {
    rect["scale"] = Vec(scale, scale, 1);
    return rect;
}
json UiImage(const std::string& sprite, json color, bool taps = false) {
    json fields = {{"color", color}, {"raycastTarget", taps}};
    if (!sprite.empty()) fields["sprite"] = sprite;
    return {{"type", "Image"}, {"fields", fields}};
}
json Label(const std::string& text, int size, json color = json::array({1, 1, 1, 1})) {
    return {{"type", "Text"}, {"fields", {{"text", text}, {"fontSize", size}, {"color", color}}}};
}

json Picture(const std::string& sprite, json color, bool taps = false) {
    json fields = {{"color", color}, {"raycastTarget", taps}};
    if (!sprite.empty()) fields["sprite"] = sprite;
    return {{"type", "Image"}, {"fields", fields}};
}

// The upgrade zone: a pad the vehicle drives onto, three station posts beside it (solid), and
// the stations' prices. Start prices and steps are the same in every level; the first upgrade
// costs less than one load of the first level's roller.
struct StationPlan {
    const char* type;       // component type
    const char* id;
    const char* title;      // shown over the station in the menu
    const char* icon;       // sprite
    const char* labelField; // the level label's field
    const char* targetField;
    const char* target;     // id and component of the upgraded object
    const char* targetType;
    int price, addPrice;
    float r, g, b;          // the station's colour (post and icon)
};
const StationPlan kStations[] = {
    {"PowerUpgrade", "power", "POWER", "power", "powerText", "rollerPower", "roller", "RollerCollectManager", 15, 15,
     1.0f, 0.8f, 0.2f},
    {"SpeedUpgrade", "speed", "SPEED", "speed", "speedText", "playerMove", "player", "PlayerMove", 10, 10,
     0.3f, 0.85f, 1.0f},
    {"CapacityUpgrade", "capacity", "CAPACITY", "capacity", "capacityText", "rollerCollectCapacity", "roller",
     "RollerCollectManager", 10, 10, 1.0f, 0.5f, 0.25f},
};
constexpr float kZoneX = 5.5f, kZoneZ = -5.0f;

void AddUpgradeZone(SceneWriter& s) {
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
           {"components", json::array({Mesh("cube", Mat("Upgrade Pad", 0.25f, 0.4f, 0.85f))})}});
    // The posts stand in a row on the camera's side of the pad, each carrying its station, in
    // the menu's order from left to right on the screen (+x is to the right).
    for (size_t i = 0; i < std::size(kStations); ++i) {
        const StationPlan& st = kStations[i];
        const std::string id = std::string("station.") + st.id;
        const std::string ui = std::string("menu.") + st.id;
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
                                          {"price", st.price}, {"addPrice", st.addPrice},
                                          {"sound", CRef("sound", "SoundPlay")}}}}})}});
        s.Add({{"id", id + ".post"}, {"name", "Post"}, {"parent", id},
               {"transform", Xf(Vec(0, 0.7f, 0), Vec(0, 0, 0), Vec(0.8f, 1.4f, 0.8f))},
               {"components", json::array({Mesh("cube", Mat("Station", 0.3f, 0.3f, 0.34f))})}});
        s.Add({{"id", id + ".top"}, {"name", "Light"}, {"parent", id},
               {"transform", Xf(Vec(0, 1.55f, 0), Vec(0, 0, 0), Vec(0.5f, 0.3f, 0.5f))},
               {"components", json::array({Mesh("sphere", Mat(std::string(st.title) + " Light", st.r, st.g, st.b))})}});
    }
}


// Height of the menu's centre on the canvas: it sits just above the ad banner (150 high).
constexpr float kMenuY = 450.0f;

// The upgrade menu: hidden until the vehicle stands in the zone; a card a station with its
// title, icon, level, price tag and one of two buttons, both bound to ActionButton. Only the
// buttons take taps, so a drag that starts on the menu still drives.
void AddUpgradeMenu(SceneWriter& s) {
    s.Add({{"id", "upgradeMenu"}, {"name", "Upgrade Menu"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, kMenuY), V2(1040, 560))},
           {"components", json::array({Picture("", json::array({0.08f, 0.1f, 0.16f, 0.85f}))})}});
    for (size_t i = 0; i < std::size(kStations); ++i) {
        const StationPlan& st = kStations[i];
        const std::string ui = std::string("menu.") + st.id;
        const json color = json::array({st.r, st.g, st.b, 1});
        const json action = json::array({{{"target", Ref(std::string("station.") + st.id)}, {"component", st.type},
                                          {"method", "ActionButton"}}});
        s.Add({{"id", ui}, {"name", std::string(st.title) + " Card"}, {"parent", "upgradeMenu"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-340.0f + 340.0f * static_cast<float>(i), 0), V2(320, 530))},
               {"components", json::array({Picture("", json::array({0.18f, 0.2f, 0.28f, 1}))})}});
        s.Add({{"id", ui + ".title"}, {"name", "Title"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 225), V2(300, 50))},
               {"components", json::array({Label(st.title, 38, color)})}});
        s.Add({{"id", ui + ".icon"}, {"name", "Icon"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 115), V2(130, 130))},
               {"components", json::array({Picture(st.icon, color)})}});
        s.Add({{"id", ui + ".level"}, {"name", "Level"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 10), V2(300, 60))},
               {"components", json::array({Label("Lvl.1", 48)})}});
        s.Add({{"id", ui + ".priceBack"}, {"name", "Price Tag"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -75), V2(240, 70))},
               {"components", json::array({Picture("", json::array({0.05f, 0.06f, 0.1f, 1}))})}});
        s.Add({{"id", ui + ".coin"}, {"name", "Coin"}, {"parent", ui + ".priceBack"},
               {"rect", Rect(V2(0, 0.5f), V2(0, 0.5f), V2(40, 0), V2(44, 44))},
               {"components", json::array({Picture("circle", json::array({0.3f, 0.85f, 0.35f, 1}))})}});
        s.Add({{"id", ui + ".price"}, {"name", "Price"}, {"parent", ui + ".priceBack"},
               {"rect", Rect(V2(0, 0), V2(1, 1), V2(25, 0), V2(-60, 0))},
               {"components", json::array({Label("0", 44)})}});
        s.Add({{"id", ui + ".buy"}, {"name", "Buy Button"}, {"parent", ui},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -185), V2(280, 110))},
               {"components", json::array({Picture("", json::array({0.2f, 0.7f, 0.3f, 1}), true),
                                           {{"type", "Button"}, {"fields", {{"onClick", action}}}}})}});
        s.Add({{"id", ui + ".buyText"}, {"name", "Text"}, {"parent", ui + ".buy"},
               {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))}, {"components", json::array({Label("UPGRADE", 40)})}});
        s.Add({{"id", ui + ".rewarded"}, {"name", "Rewarded Button"}, {"parent", ui}, {"active", false},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -185), V2(280, 110))},
               {"components", json::array({Picture("", json::array({0.55f, 0.3f, 0.85f, 1}), true),
                                           {{"type", "Button"}, {"fields", {{"onClick", action}}}}})}});
        s.Add({{"id", ui + ".adIcon"}, {"name", "Ad Icon"}, {"parent", ui + ".rewarded"},
               {"rect", Rect(V2(0, 0.5f), V2(0, 0.5f), V2(55, 0), V2(70, 70))},
               {"components", json::array({Picture("ad", json::array({1, 1, 1, 1}))})}});
        s.Add({{"id", ui + ".rewardedText"}, {"name", "Text"}, {"parent", ui + ".rewarded"},
               {"rect", Rect(V2(0, 0), V2(1, 1), V2(40, 0), V2(-80, 0))}, {"components", json::array({Label("FREE", 40)})}});
    }
}

void AddPuzzlePieces(SceneWriter& s, const LevelPlan& level, const tools::PuzzlePlan& plan) {
    const int n = static_cast<int>(plan.cells.size());
    json particles = json::array(), sprites = json::array();
    const float x0 = -0.5f * kPieceStep * static_cast<float>(level.columns - 1);
    for (int i = 0; i < n; ++i) {
        const std::string id = "puzzlePiece." + std::to_string(i), picture = "puzzlePicture." + std::to_string(i);
        const int slot = n - 1 - i;
        const std::string sprite = tools::PuzzleSlotSprite(plan, slot);
        const float x = x0 + kPieceStep * static_cast<float>(plan.cells[size_t(i)][0]);
        const float z = 2.5f + kPieceStep * static_cast<float>(plan.cells[size_t(i)][1]);
        s.Add({{"id", id}, {"name", "Puzzle Piece"}, {"parent", "puzzle"},
               {"transform", Xf(Vec(x, 0.16f, z), Vec(0, 0, 0), Vec(0.7f, 0.08f, 0.7f))},
               {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                           Mesh("cube", {{"name", "Puzzle Piece"}, {"texture", sprite}}),
                                           {{"type", "PuzzleContacted"},
                                            {"fields", {{"_index", slot},
                                                        {"puzzleUI", CRef("puzzleBoard", "PuzzleUIManager")},
                                                        {"puzzlePartTransform", Ref(picture)},
                                                        {"particleParentUI", Ref("puzzleHolder")}}}}})}});
        s.Add({{"id", "puzzleSticker." + std::to_string(i)}, {"name", "Sticker"}, {"parent", id}});
        s.Add({{"id", picture}, {"name", "Picture"}, {"parent", "puzzleSticker." + std::to_string(i)},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, kPictureRise), V2(150, 150))},
               {"components", json::array({UiImage("", json::array({1, 1, 1, 0.6f}))})}});
        particles.push_back(Ref(id));
        sprites.push_back(sprite);
    }
    s.Find("puzzle")["components"] = json::array(
        {{{"type", "PuzzleParticleSetup"},
          {"fields", {{"_sprite", sprites}, {"particles", particles}, {"puzzleName", plan.name}}}}});
}

void AddAnswerPanel(SceneWriter& s, const tools::PuzzlePlan& plan) {
    s.Add({{"id", "answerPanel"}, {"name", "Answer Panel"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({UiImage("", json::array({0.05f, 0.05f, 0.1f, 0.7f}), true)})}});
    s.Add({{"id", "question"}, {"name", "Question"}, {"parent", "answerPanel"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -30), V2(1000, 100))},
           {"components", json::array({Label(plan.question, 64)})}});
    for (int i = 0; i < 3; ++i) {
        const std::string id = "answer." + std::to_string(i);
        s.Add({{"id", id}, {"name", "Answer"}, {"parent", "answerPanel"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -200.0f - 180.0f * float(i)), V2(640, 140))},
               {"components", json::array({UiImage("", json::array({0.98f, 0.75f, 0.2f, 1}), true),
                                           {{"type", "Button"},
                                            {"fields", {{"onClick", json::array({{{"target", Ref("bank")},
                                                                                  {"component", "PuzzleUISetup"},
                                                                                  {"method", "CheckAnswer"},
                                                                                  {"arg", i == plan.right}}})}}}}})}});
        s.Add({{"name", "Label"}, {"parent", id}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
               {"components", json::array({Label(plan.answers[size_t(i)], 60, json::array({0.15f, 0.1f, 0.05f, 1}))})}});
    }
}

void AddBoard(SceneWriter& s, const tools::PuzzlePlan& plan) {
    const json top = V2(0.5f, 1), centre = V2(0.5f, 0.5f);
    s.Add({{"id", "boardRest"}, {"name", "Board Rest"}, {"parent", "canvas"},
           {"rect", Rect(V2(0, 1), V2(0, 1), V2(210, -400), V2(kBoardSize, kBoardSize))}});
    s.Add({{"id", "boardPickUp"}, {"name", "Board Pick-up"}, {"parent", "canvas"},
           {"rect", RectAt(Rect(top, top, V2(0, -560), V2(kBoardSize, kBoardSize)), kPickUpScale)}});
    s.Add({{"id", "boardAnswer"}, {"name", "Board Answer"}, {"parent", "canvas"},
           {"rect", RectAt(Rect(top, top, V2(0, -620), V2(kBoardSize, kBoardSize)), kAnswerScale)}});
    s.Add({{"id", "board"}, {"name", "Board"}, {"parent", "boardRest"},
           {"rect", Rect(centre, centre, V2(0, 0), V2(kBoardSize, kBoardSize))},
           {"components", json::array({UiImage("", json::array({0.08f, 0.08f, 0.12f, 0.85f}))})}});
    s.Add({{"id", "boardShine"}, {"name", "Shine"}, {"parent", "board"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, 0), V2(1.7f * kBoardSize, 1.7f * kBoardSize))},
           {"components", json::array({UiImage("shine", json::array({1, 0.9f, 0.4f, 0.9f}))})}});
    s.Add({{"id", "boardPicture"}, {"name", "Whole Picture"}, {"parent", "board"},
           {"rect", Rect(centre, centre, V2(0, 0), V2(kBoardSize - 12, kBoardSize - 12))},
           {"components", json::array({UiImage("", json::array({0.13f, 0.13f, 0.18f, 1}))})}});
    json slots = json::array(), slotImages = json::array(), slotSprites = json::array();
    const float w = (kBoardSize - 12) / float(plan.columns), h = (kBoardSize - 12) / float(plan.rows);
    for (int slot = 0; slot < plan.columns * plan.rows; ++slot) {
        const std::string id = "slot." + std::to_string(slot);
        const float x = -0.5f * (kBoardSize - 12) + w * (float(slot % plan.columns) + 0.5f);
        const float y = 0.5f * (kBoardSize - 12) - h * (float(slot / plan.columns) + 0.5f);
        s.Add({{"id", id}, {"name", "Slot"}, {"parent", "board"}, {"rect", Rect(centre, centre, V2(x, y), V2(w, h))},
               {"components", json::array({{{"type", "Image"}, {"enabled", false}, {"fields", {{"raycastTarget", false}}}}})}});
        slots.push_back(Ref(id));
        slotImages.push_back(CRef(id, "Image"));
        slotSprites.push_back(tools::PuzzleSlotSprite(plan, slot));
    }
    // The reward: the board glides beside the shine while the money icon grows.
    s.Add({{"id", "answerShine"}, {"name", "Answer Shine"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, 250), V2(900, 900))},
           {"components", json::array({UiImage("shine", json::array({1, 0.85f, 0.3f, 0.9f}))})}});
    s.Add({{"id", "boardReward"}, {"name", "Board Reward"}, {"parent", "canvas"},
           {"rect", RectAt(Rect(centre, centre, V2(0, 250), V2(kBoardSize, kBoardSize)), kRewardScale)}});
    s.Add({{"id", "moneyIcon"}, {"name", "Reward Money"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, -170), V2(150, 90))},
           {"components", json::array({UiImage("money", json::array({1, 1, 1, 1}))})}});
    s.Add({{"name", "Reward Label"}, {"parent", "moneyIcon"}, {"rect", Rect(centre, centre, V2(0, -55), V2(150, 40))},
           {"components", json::array({Label("+" + std::to_string(200), 30, json::array({1, 0.95f, 0.4f, 1}))})}});
    s.Add({{"id", "emoji"}, {"name", "Emoji"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, 250), V2(320, 320))},
           {"components", json::array({UiImage("emoji_sad", json::array({1, 1, 1, 1}))})}});
    // The holder a revealed picture rises from: the vehicle's place on the screen (the play
    // camera keeps it at the centre). Last, so a rising picture is drawn over the board.
    s.Add({{"id", "puzzleHolder"}, {"name", "Puzzle Holder"}, {"parent", "canvas"},
           {"rect", Rect(centre, centre, V2(0, 0), V2(10, 10))}});

    s.Add({{"id", "puzzleBoard"}, {"name", "Puzzle Board"},
           {"components", json::array({{{"type", "PuzzleUIManager"},
                                        {"fields", {{"puzzles", slots}, {"puzzle", Ref("puzzle")},
                                                    {"answerPanel", Ref("answerPanel")}, {"shine", Ref("boardShine")},
                                                    {"puzzlePanel", Ref("board")},
                                                    {"puzzlePanelParents", json::array({Ref("boardRest"), Ref("boardPickUp"),
                                                                                        Ref("boardAnswer")})}}}}})}});
    s.Find("bank")["components"].push_back(
        {{"type", "PuzzleUISetup"},
         {"fields", {{"puzzleParent", Ref("board")}, {"puzzleImage", CRef("boardPicture", "Image")},
                     {"particlePuzzles", slotImages}, {"forPuzzleImage", tools::PuzzleSprite(plan)},
                     {"forParticlePuzzles", slotSprites}, {"answerPanel", Ref("answerPanel")},
                     {"shine", Ref("answerShine")}, {"addMoneyIcon", Ref("moneyIcon")},
                     {"puzzleParentNewPosition", Ref("boardReward")}, {"emoji", Ref("emoji")}}}});
}

void AddPuzzle(SceneWriter& s, const LevelPlan& level) {
    const auto& plans = tools::PuzzlePlans();
    const auto plan = std::find_if(plans.begin(), plans.end(), [&](const tools::PuzzlePlan& p) { return p.level == level.number; });
    if (plan == plans.end()) return;
    s.Add({{"id", "puzzle"}, {"name", "Puzzle"}});
    AddPuzzlePieces(s, level, *plan);
    AddAnswerPanel(s, *plan);
    AddBoard(s, *plan);
    s.MoveToEnd("fade");  // the finish fade covers the puzzle too
}

// Ambience and settings: water around the play area, labels over the stations that face the
// camera, a level banner that goes after two seconds, the tutorial hand on the first level and
// the settings panel with the haptics toggle.
void AddAmbience(SceneWriter& s, const LevelPlan& plan) {
    const json water = {{"name", "Water"}, {"color", json::array({0.25f, 0.55f, 0.85f, 1})}, {"texture", "water"}};
    s.Add({{"id", "sea"}, {"name", "Sea"}, {"transform", {{"scale", Vec(3, 1, 3)}}},
           {"grid", {{"origin", Vec(-60, -0.4f, -55)}, {"count", json::array({5, 5})}, {"step", json::array({30, 30})}}},
           {"components", json::array({Mesh("plane", water), {{"type", "SeaAnimation"}, {"fields", {{"speed", 12.0f}}}}})}});
    const auto label = [&](const std::string& id, const std::string& sprite, json position) {
        s.Add({{"id", id}, {"name", "Label"}, {"transform", Xf(position)},
               {"components", json::array({{{"type", "LookAtCamera"}}})}});
        // The quad's face looks along -z: turned half round, it faces the camera; its texture
        // rows run bottom-up, so the plate is mirrored in height to read upright.
        s.Add({{"id", id + "Plate"}, {"name", "Plate"}, {"parent", id},
               {"transform", Xf(Vec(0, 0, 0), Vec(0, 180, 0), Vec(2.4f, -0.9f, 1))},
               {"components", json::array({Mesh("quad", {{"name", "Label"}, {"texture", sprite}, {"emission", true},
                                                         {"emissionColor", json::array({0.45f, 0.45f, 0.45f})}})})}});
    };
    label("shredderLabel", "label_shredder", Vec(-3, 3.9f, -5));
    label("stackLabel", "label_cash", Vec(1, 2.6f, -5));
    s.Add({{"id", "banner"}, {"name", "Level Banner"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 0.8f), V2(0.5f, 0.8f), V2(0, 0), V2(800, 140))},
           {"components", json::array({{{"type", "Text"},
                                        {"fields", {{"text", "LEVEL " + std::to_string(plan.number)}, {"fontSize", 110},
                                                    {"color", json::array({1, 0.85f, 0.2f, 1})}}}},
                                       {{"type", "DestroyAfterStart"}, {"fields", {{"destroyTime", 2.0f}}}}})}});
    if (plan.number == 1) {
        s.Add({{"id", "guide"}, {"name", "Guide"}, {"parent", "canvas"},
               {"rect", Rect(V2(0.5f, 0.22f), V2(0.5f, 0.22f), V2(0, 0), V2(600, 360))},
               {"components", json::array({{{"type", "Guide"}}})}});
        s.Add({{"id", "hand"}, {"name", "Hand"}, {"parent", "guide"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-90, 40), V2(160, 200))},
               {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "hand"}, {"raycastTarget", false}}}},
                                           {{"type", "Oscillator"},
                                            {"fields", {{"movementVector", Vec(180, 0, 0)}, {"positionPeriod", 1.6f}}}}})}});
        s.Add({{"id", "guideText"}, {"name", "Hint"}, {"parent", "guide"},
               {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, 20), V2(600, 80))},
               {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "drag to drive"}, {"fontSize", 60}}}}})}});
    }
    // The settings panel holds the haptics toggle and a close button. It is written before the
    // gear, whose SettingsPanel closes it before the first frame: the toggle in it restores the
    // saved choice first.
    s.Add({{"id", "settings"}, {"name", "Settings Panel"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 100), V2(760, 560))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0.12f, 0.14f, 0.2f, 0.96f})}}}}})}});
    s.Add({{"id", "settingsTitle"}, {"name", "Title"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 1), V2(0.5f, 1), V2(0, -70), V2(600, 90))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "SETTINGS"}, {"fontSize", 70}}}}})}});
    s.Add({{"id", "hapticsLabel"}, {"name", "Haptics Label"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-130, 10), V2(340, 80))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "Haptics"}, {"fontSize", 60}, {"alignment", "MiddleLeft"}}}}})}});
    s.Add({{"id", "haptics"}, {"name", "Haptics Button"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(180, 10), V2(128, 128))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "haptics_on"}}}},
                                       {{"type", "VibrationOnOff"},
                                        {"fields", {{"hapticStatusSprites", json::array({"haptics_on", "haptics_off"})}}}},
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({{{"target", Ref("haptics")}, {"component", "VibrationOnOff"},
                                                                               {"method", "VibrationStatusChange"}}})}}}}})}});
    s.Add({{"id", "settingsClose"}, {"name", "Close Button"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, 90), V2(320, 100))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0.3f, 0.75f, 0.4f, 1})}}}},
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({{{"target", Ref("gear")}, {"component", "SettingsPanel"},
                                                                               {"method", "Close"}}})}}}}})}});
    s.Add({{"id", "settingsCloseText"}, {"name", "Label"}, {"parent", "settingsClose"},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "CLOSE"}, {"fontSize", 54}}}}})}});
    s.Add({{"id", "gear"}, {"name", "Settings Button"}, {"parent", "canvas"},
           {"rect", Rect(V2(1, 1), V2(1, 1), V2(-80, -150), V2(100, 100))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "gear"}, {"color", json::array({1, 1, 1, 0.9f})}}}},
                                       {{"type", "SettingsPanel"}, {"fields", {{"panel", Ref("settings")}}}},
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({{{"target", Ref("gear")}, {"component", "SettingsPanel"},
                                                                               {"method", "Toggle"}}})}}}}})}});
}

json BuildLevel(const LevelPlan& plan) {
    SceneWriter s;
    // The pieces' order under the floor is what saved destroyed-piece marks key off: keep it.
    AddFloor(s, plan);
    AddWorld(s);
    AddShredder(s, plan);
    AddUpgradeZone(s);  // before the vehicle: the stations must not depend on the scene order
    AddVehicle(s);
    AddScreen(s);
    AddUpgradeMenu(s);
    AddAmbience(s, plan);
    AddPuzzle(s, plan);
    return s.Document();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/scenes";
    const std::vector<LevelPlan> plans = {
        {1, 20, 30, 9, 0},
        {2, 24, 30, 7, 3},
        {3, 26, 32, 5, 2},
        {4, 30, 0, 0, 0, "heart"},
        {5, 40, 0, 0, 0, "star"},
        {6, 34, 0, 0, 0, "ring"},
    };
    std::string list = R"({"scenes": ["boot.json", "loader.json")";
    for (const LevelPlan& plan : plans) {
        const std::string file = "level" + std::to_string(plan.number) + ".json";
        try {
            levelgen::WriteSceneFile(dir + "/" + file, BuildLevel(plan));
        } catch (const levelgen::LevelToolError& e) {
            std::fprintf(stderr, "make_levels: %s\n", e.what());
            return 1;
        }
        list += ", \"" + file + "\"";
    }
    std::ofstream(dir + "/list.json") << list << "]}\n";
    return 0;
}
