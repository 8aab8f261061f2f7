// make_levels: writes the level scenes (assets/scenes/level1.json ... levelN.json) and the
// scene list. Every level has a floor of loose pieces (some hard) written in the scene
// format's compact form, a shredder with its belt and money stack, the vehicle with its
// roller, load slots, guidance arrow and cameras, the sound player, the ad facade, and the
// screen: joystick, money counter with its fly-in icons, level bar and label. Beside the money
// stack lies the upgrade zone: a pad, three solid station posts and, on the screen, the upgrade
// menu. Each level also has a picture puzzle, the bonus buttons with their play area (the
// fenced yard), water, decoration and a fence the vehicle cannot pass.
//
// The first level is a plain grid (its front rows are what the scripted inputs in tools/ drive
// over); the others are cut from make_shapes' pictures, each larger and harder than the one
// before.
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

#include <glm/glm.hpp>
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
    int priceStep = 1;            // each purchase on this level raises the price by this many steps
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
// A mesh that lies flat at the bottom of the world: nothing is under it to take its shadow,
// so it stays out of the shadow map (which it would only fill).
json FlatMesh(const std::string& mesh, json material) {
    json m = Mesh(mesh, std::move(material));
    m["fields"]["castShadows"] = false;
    return m;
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
    // Adds an object right after the one with this id (drawn just after it, under what follows).
    json& InsertAfter(const std::string& id, json object) {
        auto at = std::find(objects_.begin(), objects_.end(), Find(id));
        return *objects_.insert(at + 1, std::move(object));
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

// The bonus offers: the money bonus drifting down in the interstitial countdown's windows, and
// two timed rewarded bonuses at the left edge (the vehicle's extra speed and the shredder's free
// send) with their play area over the ground and the shared confirmation panel, drawn last.
// The timed bonuses sit low enough that the puzzle board at rest (top left) clears them.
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
json Label(const std::string& text, int size, json color = json::array({1, 1, 1, 1})) {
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
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, -28), V2(240, 52))},
           {"components", json::array({Label(label, 42, json::array({1, 1, 1, 1}))})}});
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
           {"components", json::array({Label("tap outside to close", 44, json::array({1, 1, 1, 0.8f}))})}});
}

void AddBonuses(SceneWriter& s, const Bounds& b) {
    // The play area: the yard inside the fence, a little higher than the vehicle.
    s.Add({{"id", "playArea"}, {"name", "Play Area"},
           {"transform", Xf(Vec(0.5f * (b.minX + b.maxX), 1, 0.5f * (b.minZ + b.maxZ)))},
           {"components", json::array({{{"type", "BoxCollider"},
                                        {"fields", {{"isTrigger", true}, {"size", Vec(b.maxX - b.minX, 2, b.maxZ - b.minZ)}}}},
                                       {{"type", "PlayAreaChecker"}}})}});
    AddMoneyBonus(s);
    AddTimedBonus(s, "speedBonus", "Speed Bonus", 255, "bonus_speed", "SPEED", json::array({0.2f, 0.55f, 0.95f, 1}),
                  json::array({Call("player", "PlayerMove", "ToggleExtraSpeed", true)}),
                  json::array({Call("player", "PlayerMove", "ToggleExtraSpeed", false)}));
    AddTimedBonus(s, "sendBonus", "Free Send Bonus", -25, "bonus_send", "AUTO SEND", json::array({0.95f, 0.55f, 0.15f, 1}),
                  json::array({Call("shredder", "ShredderCollectManager", "ToggleFreeSend", true)}),
                  json::array({Call("shredder", "ShredderCollectManager", "ToggleFreeSend", false)}));
    AddConfirmation(s);
}

// The upgrade zone: a pad the vehicle drives onto, three station posts beside it (solid), and
// the stations' prices. Start prices are the same in every level and the first upgrade costs
// less than one load of the first level's roller; the step a purchase adds grows with the
// level (the level's priceStep times the station's step), so that upgrades, which carry over,
// come more slowly as the floors grow.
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

void AddUpgradeZone(SceneWriter& s, const LevelPlan& plan) {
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
                                          {"price", st.price}, {"addPrice", st.addPrice * plan.priceStep},
                                          {"sound", CRef("sound", "SoundPlay")}}}}})}});
        s.Add({{"id", id + ".post"}, {"name", "Post"}, {"parent", id},
               {"transform", Xf(Vec(0, 0.7f, 0), Vec(0, 0, 0), Vec(0.8f, 1.4f, 0.8f))},
               {"components", json::array({Mesh("cube", Mat("Station", 0.3f, 0.3f, 0.34f))})}});
        s.Add({{"id", id + ".top"}, {"name", "Light"}, {"parent", id},
               {"transform", Xf(Vec(0, 1.55f, 0), Vec(0, 0, 0), Vec(0.5f, 0.3f, 0.5f))},
               {"components", json::array({Mesh("sphere", Mat(std::string(st.title) + " Light", st.r, st.g, st.b))})}});
    }
}

json Picture(const std::string& sprite, json color, bool taps = false) {
    json fields = {{"color", color}, {"raycastTarget", taps}};
    if (!sprite.empty()) fields["sprite"] = sprite;
    return {{"type", "Image"}, {"fields", fields}};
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

// Where the puzzle's pieces lie (x, z), in set-up list order: the plan's cells of the floor
// grid, or one a slot spread evenly over the floor's pieces (in their order, far rows first).
std::vector<glm::vec2> PuzzlePiecePlaces(const LevelPlan& level, const tools::PuzzlePlan& plan) {
    std::vector<glm::vec2> places;
    const float x0 = -0.5f * kPieceStep * static_cast<float>(level.columns - 1);
    for (const auto& cell : plan.cells)
        places.push_back({x0 + kPieceStep * static_cast<float>(cell[0]),
                          levelgen::kFloorFrontZ + kPieceStep * static_cast<float>(cell[1])});
    if (!places.empty()) return places;
    const std::vector<levelgen::FloorPiece> pieces = FloorPieces(level);
    const size_t n = static_cast<size_t>(plan.columns * plan.rows);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = pieces[(2 * i + 1) * pieces.size() / (2 * n)].position;
        places.push_back({p.x, p.z});
    }
    return places;
}

void AddPuzzlePieces(SceneWriter& s, const LevelPlan& level, const tools::PuzzlePlan& plan) {
    const std::vector<glm::vec2> places = PuzzlePiecePlaces(level, plan);
    const int n = static_cast<int>(places.size());
    json particles = json::array(), sprites = json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = "puzzlePiece." + std::to_string(i), picture = "puzzlePicture." + std::to_string(i);
        const int slot = n - 1 - i;
        const std::string sprite = tools::PuzzleSlotSprite(plan, slot);
        const float x = places[size_t(i)].x, z = places[size_t(i)].y;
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
    s.Add({{"name", "Reward Label"}, {"parent", "moneyIcon"}, {"rect", Rect(centre, centre, V2(0, -62), V2(200, 56))},
           {"components", json::array({Label("+" + std::to_string(200), 48, json::array({1, 0.95f, 0.4f, 1}))})}});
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
           {"components", json::array({FlatMesh("plane", water), {{"type", "SeaAnimation"}, {"fields", {{"speed", 12.0f}}}}})}});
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
    // The banner sits under the money bonus's starting place, which it would hide.
    s.Add({{"id", "banner"}, {"name", "Level Banner"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 0.64f), V2(0.5f, 0.64f), V2(0, 0), V2(800, 140))},
           {"components", json::array({{{"type", "Text"},
                                        {"fields", {{"text", "LEVEL " + std::to_string(plan.number)}, {"fontSize", 110},
                                                    {"color", json::array({1, 0.85f, 0.2f, 1})},
                                                    {"outlineColor", json::array({0.35f, 0.15f, 0.0f, 0.95f})}}}},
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
    // The settings panel holds the haptics toggle, the bug report button and a close button. It is written before the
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
    s.Add({{"id", "bugReport"}, {"name", "Bug Report Button"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -95), V2(620, 72))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0.25f, 0.3f, 0.45f, 1})}}}},
                                       {{"type", "BugReportButton"}, {"fields", {{"label", Ref("bugReportText")}}}},
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({{{"target", Ref("bugReport")}, {"component", "BugReportButton"},
                                                                               {"method", "Write"}}})}}}}})}});
    s.Add({{"id", "bugReportText"}, {"name", "Label"}, {"parent", "bugReport"},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "BUG REPORT"}, {"fontSize", 40}}}}})}});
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

// ---- The finished look: visual children and surroundings. Nothing here has a collider or a
// game component other than decorative spinners, so play is the same with or without it.

json Tinted(const std::string& name, float r, float g, float b, const std::string& texture = "", float variation = 0) {
    json m = Mat(name, r, g, b);
    if (!texture.empty()) m["texture"] = texture;
    if (variation > 0) m["variation"] = variation;
    return m;
}
json Glow(const std::string& name, float r, float g, float b) {
    json m = Mat(name, r, g, b);
    m["emission"] = true;
    m["emissionColor"] = json::array({r * 0.6f, g * 0.6f, b * 0.6f});
    return m;
}
// A plain visual part: a mesh under `parent` (or at the root when empty).
void Part(SceneWriter& s, const std::string& parent, const std::string& name, const std::string& mesh, json material,
          json position, json scale, json rotation = Vec(0, 0, 0)) {
    json o = {{"name", name}, {"transform", Xf(position, rotation, scale)},
              {"components", json::array({Mesh(mesh, material)})}};
    if (!parent.empty()) o["parent"] = parent;
    s.Add(std::move(o));
}
// Turns its object about its own y axis for ever (the drum's and rolls' stripes show it).
json Spinner(float degreesPerSecond) {
    return {{"type", "Oscillator"},
            {"fields", {{"enableTranslation", false}, {"enableRotation", true},
                        {"rotationVector", Vec(0, 1, 0)}, {"rotaionSpeed", degreesPerSecond}}}};
}

// Grass to the horizon round the yard (four slabs, none under it, so no pixel is drawn
// twice), a kerb round the yard, trees and rocks beyond it: the camera never looks past the
// world's edge.
void AddSurroundings(SceneWriter& s) {
    json& ground = s.Find("ground");
    ground["components"] = json::array({FlatMesh("cube", Tinted("Ground", 0.58f, 0.59f, 0.62f, "yard"))});
    const float cx = ground["transform"]["position"][0], cz = ground["transform"]["position"][2];
    const float hx = 0.5f * float(ground["transform"]["scale"][0]), hz = 0.5f * float(ground["transform"]["scale"][2]);
    const float x0 = cx - hx, x1 = cx + hx, z0 = cz - hz, z1 = cz + hz;
    constexpr float kFar = 200.0f;  // the grass reaches this far every way, well into the fog
    const auto grass = [&](float ax, float az, float bx, float bz) {
        s.Add({{"name", "Grass"}, {"transform", Xf(Vec(0.5f * (ax + bx), -0.12f, 0.5f * (az + bz)), Vec(0, 0, 0),
                                                   Vec(bx - ax, 0.1f, bz - az))},
               {"components", json::array({FlatMesh("cube", Tinted("Grass", 0.42f, 0.66f, 0.3f))})}});
    };
    grass(-kFar, -kFar, kFar, z0);  // behind the camera's side
    grass(-kFar, z1, kFar, kFar);   // beyond the far side
    grass(-kFar, z0, x0, z1);
    grass(x1, z0, kFar, z1);
    // The kerb runs along the yard's edges and the trees stand beyond them, however big the level's yard.
    const float kerb = 0.35f;
    const json kerbLook = Tinted("Kerb", 0.85f, 0.83f, 0.78f);
    Part(s, "", "Kerb", "cube", kerbLook, Vec(cx, 0.02f, z0 - kerb / 2), Vec(x1 - x0 + 2 * kerb, 0.2f, kerb));
    Part(s, "", "Kerb", "cube", kerbLook, Vec(cx, 0.02f, z1 + kerb / 2), Vec(x1 - x0 + 2 * kerb, 0.2f, kerb));
    Part(s, "", "Kerb", "cube", kerbLook, Vec(x0 - kerb / 2, 0.02f, cz), Vec(kerb, 0.2f, z1 - z0));
    Part(s, "", "Kerb", "cube", kerbLook, Vec(x1 + kerb / 2, 0.02f, cz), Vec(kerb, 0.2f, z1 - z0));
    // Trees on a jittered grid outside the yard, the same every time the tool runs.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (float z = z0 - 27; z <= z1 + 49; z += 5.5f)
        for (float x = x0 - 30; x <= x1 + 30; x += 5.5f) {
            // Centimetres are fine enough for a tree and keep the scene file short.
            const auto cm = [](float v) { return std::round(v * 100.0f) / 100.0f; };
            const float px = cm(x + 3 * (next() - 0.5f)), pz = cm(z + 3 * (next() - 0.5f));
            const float size = cm(1.6f + 1.4f * next());
            const float pick = next();
            if (px > x0 - 2.5f && px < x1 + 2.5f && pz > z0 - 11 && pz < z1 + 3) continue;  // the yard, and the strip under the camera
            if (pick < 0.15f) {
                Part(s, "", "Rock", "sphere", Tinted("Rock", 0.6f, 0.6f, 0.58f, "", 0.3f), Vec(px, 0, pz),
                     Vec(size, 0.6f * size, 0.8f * size));
                continue;
            }
            Part(s, "", "Trunk", "cylinder", Tinted("Trunk", 0.45f, 0.3f, 0.18f), Vec(px, 0.5f * size, pz),
                 Vec(0.35f * size, 0.5f * size, 0.35f * size));
            Part(s, "", "Crown", "sphere", Tinted("Crown", 0.25f, 0.55f, 0.22f, "", 0.4f), Vec(px, 1.5f * size, pz),
                 Vec(1.5f * size, 1.6f * size, 1.5f * size));
        }
}

// Floor pieces of each class keep their colour with a little variation from piece to piece.
void DressFloor(SceneWriter& s) {
    json& piece = s.Find("piece");
    for (json& c : piece["components"])
        if (c["type"] == "MeshRenderer") c["fields"]["materials"] = json::array({Tinted("Piece", 0.88f, 0.84f, 0.74f, "", 0.22f)});
    for (json& o : piece["overrides"])
        o["components"]["MeshRenderer"]["materials"] = json::array({Tinted("Hard", 0.62f, 0.32f, 0.2f, "", 0.22f)});
}

// The vehicle: a chassis (the bouncing body) with a cab and a load bed, four wheels, arms
// and a striped, turning drum on the roller, and a FULL sign over the cab.
void DressVehicle(SceneWriter& s) {
    const glm::vec3 body(1.4f, 0.8f, 1.8f);  // the body's scale: its children are placed in world units through it
    auto onBody = [&](const std::string& name, const std::string& mesh, json m, glm::vec3 pos, glm::vec3 size) {
        Part(s, "body", name, mesh, std::move(m), Vec(pos.x / body.x, pos.y / body.y, pos.z / body.z),
             Vec(size.x / body.x, size.y / body.y, size.z / body.z));
    };
    const float yellow[] = {1.0f, 0.74f, 0.12f};
    onBody("Cab", "cube", Tinted("Cab", yellow[0], yellow[1], yellow[2]), {0, 0.72f, 0.42f}, {1.2f, 0.75f, 0.8f});
    onBody("Roof", "cube", Tinted("Roof", 0.95f, 0.95f, 0.92f), {0, 1.12f, 0.42f}, {1.28f, 0.08f, 0.9f});
    onBody("Windscreen", "cube", Tinted("Glass", 0.2f, 0.35f, 0.5f), {0, 0.8f, 0.83f}, {1.0f, 0.42f, 0.04f});
    onBody("Side Window", "cube", Tinted("Glass", 0.2f, 0.35f, 0.5f), {0.61f, 0.8f, 0.42f}, {0.04f, 0.4f, 0.6f});
    onBody("Side Window", "cube", Tinted("Glass", 0.2f, 0.35f, 0.5f), {-0.61f, 0.8f, 0.42f}, {0.04f, 0.4f, 0.6f});
    onBody("Beacon", "cube", Glow("Beacon", 1.0f, 0.45f, 0.1f), {0, 1.22f, 0.42f}, {0.25f, 0.14f, 0.25f});
    onBody("Bed Wall", "cube", Tinted("Bed", 0.3f, 0.32f, 0.36f), {0.66f, 0.5f, -0.5f}, {0.08f, 0.22f, 0.8f});
    onBody("Bed Wall", "cube", Tinted("Bed", 0.3f, 0.32f, 0.36f), {-0.66f, 0.5f, -0.5f}, {0.08f, 0.22f, 0.8f});
    onBody("Bed Wall", "cube", Tinted("Bed", 0.3f, 0.32f, 0.36f), {0, 0.5f, -0.88f}, {1.4f, 0.22f, 0.08f});
    onBody("Stripe", "cube", Tinted("Stripe", 0.15f, 0.15f, 0.17f), {0, -0.1f, 0}, {1.42f, 0.12f, 1.82f});
    for (float x : {-0.78f, 0.78f})
        for (float z : {-0.55f, 0.55f}) {
            Part(s, "player", "Wheel", "cylinder", Tinted("Tyre", 0.12f, 0.12f, 0.13f), Vec(x, 0.3f, z), Vec(0.6f, 0.14f, 0.6f),
                 Vec(0, 0, 90));
            Part(s, "player", "Hub", "cylinder", Tinted("Hub", 0.75f, 0.75f, 0.78f), Vec(x * 1.05f, 0.3f, z),
                 Vec(0.3f, 0.13f, 0.3f), Vec(0, 0, 90));
        }
    for (float x : {-1.08f, 1.08f})
        Part(s, "player", "Roller Arm", "cube", Tinted("Arm", 0.3f, 0.32f, 0.36f), Vec(x, 0.32f, 1.02f), Vec(0.12f, 0.14f, 0.75f));
    s.Add({{"name", "Drum Surface"}, {"parent", "rollerDrum"}, {"transform", Xf(Vec(0, 0, 0), Vec(0, 0, 0), Vec(1.06f, 0.98f, 1.06f))},
           {"components", json::array({Mesh("cylinder", Tinted("Drum", 0.95f, 0.55f, 0.15f, "stripes")), Spinner(-420)})}});
    // The FULL sign: a red board with white block letters, raised over the cab while the load
    // is full. It faces the camera whichever way the vehicle turns: the marker looks at the
    // camera, and the board under it is turned half round, so its back face, which carries the
    // letters, is the one the camera sees, the right way round.
    const float boardW = 3.3f, boardH = 1.4f, k = boardW / 1.9f;  // letters drawn for a 1.9-wide board, scaled by k
    s.Find("maxArrow")["transform"] = Xf(Vec(0, 3.3f, 0));
    s.Find("maxArrow")["components"] = json::array({{{"type", "LookAtCamera"}}});
    s.Add({{"id", "fullBoard"}, {"name", "Board"}, {"parent", "maxArrow"},
           {"transform", Xf(Vec(0, 0, 0), Vec(0, 180, 0), Vec(boardW, boardH, 0.12f))},
           {"components", json::array({Mesh("cube", Glow("Full", 0.9f, 0.12f, 0.1f))})}});
    const float u = k / boardW, v = k / boardH;
    auto bar = [&](float x, float y, float w, float h) {
        Part(s, "fullBoard", "Letter", "cube", Glow("Letter", 1, 1, 1), Vec(x * u, y * v, -0.6f), Vec(w * u, h * v, 0.4f));
    };
    const float h = 0.5f, t = 0.1f;
    float x = -0.66f;  // F
    bar(x, 0, t, h); bar(x + 0.12f, h / 2 - t / 2, 0.25f, t); bar(x + 0.1f, 0, 0.2f, t);
    x = -0.24f;  // U
    bar(x - 0.11f, 0, t, h); bar(x + 0.11f, 0, t, h); bar(x, -h / 2 + t / 2, 0.32f, t);
    x = 0.2f;  // L
    bar(x - 0.1f, 0, t, h); bar(x + 0.03f, -h / 2 + t / 2, 0.26f, t);
    x = 0.58f;  // L
    bar(x - 0.1f, 0, t, h); bar(x + 0.03f, -h / 2 + t / 2, 0.26f, t);
}

// The shredder: hopper walls round a dark mouth, striped rolls, a hazard band and feet; the
// belt with rails and end rollers; the money pad with a border and a coin sign; printed bills.
void DressShredder(SceneWriter& s) {
    const json metal = Tinted("Metal", 0.62f, 0.64f, 0.68f);
    Part(s, "shredder", "Mouth", "cube", Tinted("Mouth", 0.06f, 0.06f, 0.07f), Vec(0, 1.505f, 0), Vec(2.1f, 0.02f, 2.1f));
    Part(s, "shredder", "Hopper", "cube", metal, Vec(0, 1.75f, 1.22f), Vec(2.6f, 0.5f, 0.16f));
    Part(s, "shredder", "Hopper", "cube", metal, Vec(0, 1.75f, -1.22f), Vec(2.6f, 0.5f, 0.16f));
    Part(s, "shredder", "Hopper", "cube", metal, Vec(1.22f, 1.75f, 0), Vec(0.16f, 0.5f, 2.6f));
    Part(s, "shredder", "Hopper", "cube", metal, Vec(-1.22f, 1.75f, 0), Vec(0.16f, 0.5f, 2.6f));
    Part(s, "shredder", "Hazard Band", "cube", Tinted("Hazard", 0.98f, 0.8f, 0.1f, "stripes"), Vec(0, 1.22f, 0), Vec(2.44f, 0.18f, 2.44f));
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            Part(s, "shredder", "Foot", "cube", Tinted("Foot", 0.2f, 0.2f, 0.22f), Vec(x, 0.08f, z), Vec(0.5f, 0.16f, 0.5f));
    for (const char* id : {"shredderRollA", "shredderRollB"})
        for (json& c : s.Find(id)["components"])
            if (c["type"] == "MeshRenderer") c["fields"]["materials"] = json::array({Tinted("Roll", 0.7f, 0.72f, 0.75f, "stripes")});
    // The belt (its own object, scrolled) between the stack side and the mouth.
    for (json& c : s.Find("belt")["components"])
        if (c["type"] == "MeshRenderer")
            c["fields"]["materials"] = json::array({Mat("Frame", 0.2f, 0.2f, 0.22f),
                                                    {{"name", "Belt"}, {"texture", "belt"}, {"color", json::array({0.5f, 0.5f, 0.55f, 1})}}});
    for (float x : {-3.9f, -2.1f})
        Part(s, "", "Belt Rail", "cube", Tinted("Rail", 0.98f, 0.8f, 0.1f), Vec(x, 0.14f, -2.6f), Vec(0.16f, 0.26f, 2.3f));
    for (float z : {-3.7f, -1.5f})
        Part(s, "", "Belt Roller", "cylinder", metal, Vec(-3, 0.12f, z), Vec(0.24f, 0.85f, 0.24f), Vec(0, 0, 90));
    // The pad: a border and a coin on a post.
    for (float z : {-1.05f, 1.05f}) Part(s, "stack", "Pad Border", "cube", Tinted("Border", 1, 0.85f, 0.2f), Vec(0, 0.05f, z), Vec(2.2f, 0.1f, 0.12f));
    for (float x : {-1.05f, 1.05f}) Part(s, "stack", "Pad Border", "cube", Tinted("Border", 1, 0.85f, 0.2f), Vec(x, 0.05f, 0), Vec(0.12f, 0.1f, 2.2f));
    Part(s, "stack", "Sign Post", "cylinder", metal, Vec(1.3f, 0.7f, 1.0f), Vec(0.1f, 0.7f, 0.1f));
    Part(s, "stack", "Coin Sign", "cylinder", Glow("Coin", 1.0f, 0.78f, 0.15f), Vec(1.3f, 1.7f, 1.0f), Vec(0.8f, 0.06f, 0.8f), Vec(-60, 0, 0));
    s.Find("stackPad")["components"] = json::array({Mesh("cube", Tinted("Pad", 0.25f, 0.55f, 0.3f))});
    // Bills: a printed note.
    s.Find("bill")["components"] = json::array({Mesh("cube", Tinted("Bill", 0.55f, 0.9f, 0.5f, "bill"))});
    s.Find("bill")["transform"]["scale"] = Vec(0.5f, 0.06f, 0.26f);
}

json Color(float r, float g, float b, float a = 1) { return json::array({r, g, b, a}); }

// Sets the fields of the component of this type on the object with this id.
void SetFields(SceneWriter& s, const std::string& id, const std::string& type, const json& fields) {
    for (json& c : s.Find(id)["components"])
        if (c["type"] == type)
            for (const auto& [key, value] : fields.items()) c["fields"][key] = value;
}

// Bigger, two-coloured bursts: the pick-up puff, the shredder's chips, the pay-in shower.
void DressParticles(SceneWriter& s) {
    SetFields(s, "puff", "ParticleEffect",
              {{"burstCount", 14}, {"duration", 0.45f}, {"size", 0.16f}, {"speed", 2.6f},
               {"color", Color(0.95f, 0.9f, 0.75f)}, {"secondColor", Color(1, 1, 1)}});
    SetFields(s, "shredderPuff", "ParticleEffect",
              {{"burstCount", 18}, {"duration", 0.6f}, {"size", 0.17f}, {"speed", 3.4f},
               {"color", Color(0.88f, 0.83f, 0.72f)}, {"secondColor", Color(0.62f, 0.32f, 0.2f)}});
    SetFields(s, "stackFX", "ParticleEffect",
              {{"burstCount", 24}, {"duration", 0.6f}, {"size", 0.22f}, {"speed", 4.5f},
               {"color", Color(1, 0.82f, 0.15f)}, {"secondColor", Color(0.45f, 0.95f, 0.45f)}});
}

// The HUD: a panel with "Level N" over the bar, a panel with a coin by the money counter,
// outlined labels, coin fly-in icons, the round joystick, and the level-complete moment
// (a banner with confetti) on the finish fade.
void DressScreen(SceneWriter& s, const LevelPlan& plan) {
    const json top = V2(0.5f, 1), topRight = V2(1, 1), centre = V2(0.5f, 0.5f);
    const json outline = Color(0.05f, 0.07f, 0.15f, 0.9f);
    s.InsertAfter("canvas", {{"id", "levelPanel"}, {"name", "Level Panel"}, {"parent", "canvas"},
                             {"rect", Rect(top, top, V2(-60, -130), V2(760, 190))},
                             {"components", json::array({UiImage("panel", Color(0.08f, 0.1f, 0.2f, 0.55f))})}});
    s.InsertAfter("levelPanel", {{"id", "moneyPanel"}, {"name", "Money Panel"}, {"parent", "canvas"},
                                 {"rect", Rect(topRight, topRight, V2(-150, -95), V2(270, 120))},
                                 {"components", json::array({UiImage("panel", Color(0.08f, 0.1f, 0.2f, 0.55f))})}});
    s.InsertAfter("moneyPanel", {{"id", "coin"}, {"name", "Coin"}, {"parent", "canvas"},
                                 {"rect", Rect(topRight, topRight, V2(-235, -95), V2(92, 92))},
                                 {"components", json::array({UiImage("hud_coin", Color(1, 0.8f, 0.2f))})}});
    s.InsertAfter("coin", {{"id", "levelCaption"}, {"name", "Level Caption"}, {"parent", "canvas"},
                           {"rect", Rect(top, top, V2(-150, -85), V2(300, 80))},
                           {"components", json::array({{{"type", "Text"},
                                                        {"fields", {{"text", "Level"}, {"fontSize", 64},
                                                                    {"alignment", "MiddleRight"}, {"outlineColor", outline}}}}})}});
    s.Find("levelLabel")["rect"] = Rect(top, top, V2(80, -85), V2(110, 80));  // a space after "Level"
    s.Find("levelLabel")["components"][0]["fields"] = {{"text", std::to_string(plan.number)}, {"fontSize", 64},
                                                       {"alignment", "MiddleLeft"}, {"outlineColor", outline}};
    s.Find("bar")["rect"] = Rect(top, top, V2(-60, -170), V2(640, 46));
    SetFields(s, "bar", "Image", {{"color", Color(0.1f, 0.1f, 0.14f, 0.85f)}});
    SetFields(s, "barFill", "Image", {{"color", Color(0.35f, 0.9f, 0.35f)}});
    s.Find("moneyCounter")["rect"] = Rect(topRight, topRight, V2(-110, -95), V2(190, 90));
    s.Find("moneyCounter")["components"][0]["fields"] = {{"text", "0"}, {"fontSize", 64}, {"alignment", "MiddleLeft"},
                                                         {"outlineColor", outline}};
    for (json& o : s.Find("icon")["components"])
        if (o["type"] == "Image") o["fields"] = {{"sprite", "hud_coin"}, {"color", Color(1, 0.8f, 0.2f)}, {"raycastTarget", false}};
    s.Find("icon")["rect"] = Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(90, 90));
    // The joystick: a ring and a knob.
    s.Find("ring")["rect"] = Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(320, 320));
    SetFields(s, "ring", "Image", {{"sprite", "ring"}, {"color", Color(1, 1, 1, 0.6f)}});
    s.Find("knob")["rect"] = Rect(centre, centre, V2(0, 0), V2(140, 140));
    SetFields(s, "knob", "Image", {{"sprite", "circle"}, {"color", Color(1, 1, 1, 0.85f)}});
    // Level complete: a lighter fade with a banner and falling, turning confetti.
    SetFields(s, "fade", "Image", {{"color", Color(0.05f, 0.05f, 0.15f, 0.45f)}});
    s.Add({{"id", "completeBanner"}, {"name", "Complete Banner"}, {"parent", "fade"},
           {"rect", Rect(centre, centre, V2(0, 280), V2(940, 230))},
           {"components", json::array({UiImage("panel", Color(0.98f, 0.55f, 0.12f, 0.95f))})}});
    s.Add({{"name", "Complete Label"}, {"parent", "completeBanner"}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Text"},
                                        {"fields", {{"text", "Level " + std::to_string(plan.number) + " complete!"},
                                                    {"fontSize", 96}, {"outlineColor", Color(0.45f, 0.15f, 0.0f, 0.95f)}}}}})}});
    const json colours[] = {Color(1, 0.3f, 0.3f), Color(0.3f, 0.8f, 1), Color(1, 0.85f, 0.2f), Color(0.4f, 0.95f, 0.4f),
                            Color(0.9f, 0.4f, 1)};
    unsigned seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < 48; ++i) {
        const float x = 1080 * next(), y = 900 + 1000 * next();
        s.Add({{"name", "Confetti"}, {"parent", "fade"},
               {"rect", Rect(V2(0, 0), V2(0, 0), V2(x, y), V2(26 + 18 * next(), 44 + 20 * next()))},
               {"components",
                json::array({UiImage("", colours[i % 5]),
                             {{"type", "Oscillator"},
                              {"fields", {{"enableTranslation", true}, {"movementVector", Vec(60 * (next() - 0.5f), -700, 0)},
                                          {"positionPeriod", 3.0f + 2.0f * next()}, {"enableRotation", true},
                                          {"rotationVector", Vec(0, 0, 1)}, {"rotaionSpeed", 150 + 250 * next()}}}}})}});
    }
}

json BuildLevel(const LevelPlan& plan) {
    SceneWriter s;
    // The pieces' order under the floor is what saved destroyed-piece marks key off: keep it.
    AddFloor(s, plan);
    AddWorld(s);
    AddShredder(s, plan);
    AddUpgradeZone(s, plan);  // before the vehicle: the stations must not depend on the scene order
    AddVehicle(s);
    AddScreen(s);
    AddSurroundings(s);
    DressFloor(s);
    DressVehicle(s);
    DressShredder(s);
    DressParticles(s);
    DressScreen(s, plan);
    AddUpgradeMenu(s);
    AddBonuses(s, BoundsOf(FloorPieces(plan)));
    AddAmbience(s, plan);
    AddPuzzle(s, plan);
    return s.Document();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/scenes";
    // Sizes and price steps are tuned with scripts/balance: the autoplay bot, a player who banks
    // and upgrades, clears the first level in about a minute and each later one a little slower,
    // all under five minutes.
    const std::vector<LevelPlan> plans = {
        {1, 20, 36, 9, 0},
        {2, 50, 0, 0, 0, "drop", 2},
        {3, 56, 0, 0, 0, "moon", 3},
        {4, 54, 0, 0, 0, "heart", 4},
        {5, 72, 0, 0, 0, "star", 5},
        {6, 66, 0, 0, 0, "ring", 6},
        {7, 72, 0, 0, 0, "cross", 7},
        {8, 70, 0, 0, 0, "ell", 8},
        {9, 86, 0, 0, 0, "diamond", 9},
        {10, 94, 0, 0, 0, "wave", 10},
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
