#pragma once
// The parts of a level scene that make_levels writes, each added to a SceneWriter by its own
// function (one file of tools/levelgen each: floor, shredder, vehicle, screen, upgrades, bonuses,
// puzzle, ambience), and the small JSON builders they share. make_levels.cpp puts them in order.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/LevelWriting.h"

namespace levelgen {

using nlohmann::json;

// The play area: the stations' row and the floor, with a margin.
struct Bounds {
    float minX = -9, maxX = 9, minZ = -12, maxZ = 0;
};

struct LevelPlan {
    int number;       // 1-based level number
    int columns;      // floor grid
    int rows;
    int hardEvery;    // every n-th piece is hard
    int holeEvery;    // leave out every n-th row pair's middle (shape variety); 0 none
    const char* shape = nullptr;  // a picture of make_shapes in assets/levels: the floor is cut from it
    int priceStep = 1;            // each purchase on this level raises the price by this many steps
    // The base scene ("yard_m") whose yard, vehicle and screen this level shares, holding in its
    // own file only its floor, its puzzle and the edits of what differs; nullptr: a whole scene.
    const char* yard = nullptr;
    // The fenced yard when the level shares one (the union of its levels' floors); otherwise
    // the yard is fitted round the level's own floor.
    std::optional<Bounds> yardBounds;
};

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
    // True when an object with this id has been added.
    bool Has(const std::string& id) const {
        return std::any_of(objects_.begin(), objects_.end(), [&](const json& o) { return o.value("id", "") == id; });
    }
    // Every object so far, in file order.
    const json& Objects() const { return objects_; }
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

constexpr int kLoadSlots = 5;
constexpr int kStackColumns = 2;
constexpr int kStackRows = 5;
constexpr int kPowerLevels = 13;
constexpr int kMoneyIcons = 6;

// ---- JSON builders

json Ref(const std::string& id);
json CRef(const std::string& id, const std::string& type);
json Vec(float x, float y, float z);
json Xf(json position, json rotation = Vec(0, 0, 0), json scale = Vec(1, 1, 1));
json Mat(const std::string& name, float r, float g, float b);
json Mesh(const std::string& mesh, json material);
// A mesh that lies flat at the bottom of the world: nothing is under it to take its shadow,
// so it stays out of the shadow map (which it would only fill).
json FlatMesh(const std::string& mesh, json material);
json Rect(json anchorMin, json anchorMax, json pos, json size);
json V2(float x, float y);
json Call(const std::string& target, const std::string& type, const std::string& method, json arg = nullptr);
json Image(const std::string& sprite, json color, bool raycast = true);
json Label(const std::string& text, int size, json color = json::array({1, 1, 1, 1}));
json Fill();
json Picture(const std::string& sprite, json color, bool taps = false);
// A rounded panel or button: the "rounded" sprite sliced, its corners `border` canvas pixels.
json Panel(json color, float border, bool taps = false);
json RectAt(json rect, float scale);
json UiImage(const std::string& sprite, json color, bool taps = false);
json Tinted(const std::string& name, float r, float g, float b, const std::string& texture = "", float variation = 0);
json Glow(const std::string& name, float r, float g, float b);
// A plain visual part: a mesh under `parent` (or at the root when empty).
void Part(SceneWriter& s, const std::string& parent, const std::string& name, const std::string& mesh, json material,
          json position, json scale, json rotation = Vec(0, 0, 0));
// Turns its object about its own y axis for ever (the drum's and rolls' stripes show it).
json Spinner(float degreesPerSecond);
json Color(float r, float g, float b, float a = 1);
// Sets the fields of the component of this type on the object with this id.
void SetFields(SceneWriter& s, const std::string& id, const std::string& type, const json& fields);
// The floor's pieces: a grid in front of the start with gaps for some shapes (every
// hardEvery-th piece hard), or the cells of the level's picture (its dark cells hard).
std::vector<FloorPiece> FloorPieces(const LevelPlan& plan);
Bounds BoundsOf(const std::vector<FloorPiece>& pieces);
// The level's fenced yard: its shared yard's bounds, or those of its floor.
Bounds YardOf(const LevelPlan& plan);

// ---- The parts, in the order BuildLevel adds them

void AddFloor(SceneWriter& s, const LevelPlan& plan);
void AddWorld(SceneWriter& s);
void AddShredder(SceneWriter& s, const LevelPlan& plan);
void AddUpgradeZone(SceneWriter& s, const LevelPlan& plan);
void AddVehicle(SceneWriter& s);
void AddScreen(SceneWriter& s);
// The finished look: visual children and surroundings. Nothing here has a collider or a
// game component other than decorative spinners, so play is the same with or without it.
// Grass to the horizon round the yard (four slabs, none under it, so no pixel is drawn
// twice), a kerb round the yard, trees and rocks beyond it: the camera never looks past the
// world's edge.
void AddSurroundings(SceneWriter& s);
// Floor pieces of each class keep their colour with a little variation from piece to piece.
void DressFloor(SceneWriter& s);
// The vehicle: a chassis (the bouncing body) with a cab and a load bed, four wheels, arms
// and a striped, turning drum on the roller, and a FULL sign over the cab.
void DressVehicle(SceneWriter& s);
// The shredder: hopper walls round a dark mouth, striped rolls, a hazard band and feet; the
// belt with rails and end rollers; the money pad with a border and a coin sign; printed bills.
void DressShredder(SceneWriter& s);
// Bigger, two-coloured bursts: the pick-up puff, the shredder's chips, the pay-in shower.
void DressParticles(SceneWriter& s);
// The HUD: a panel with "Level N" over the bar, a panel with a coin by the money counter,
// outlined labels, coin fly-in icons, the round joystick, and the level-complete moment
// (a banner with confetti) on the finish fade.
void DressScreen(SceneWriter& s, const LevelPlan& plan);
// The upgrade menu: hidden until the vehicle stands in the zone; a card a station with its
// title, icon, level, price tag and one of two buttons, both bound to ActionButton. Only the
// buttons take taps, so a drag that starts on the menu still drives.
void AddUpgradeMenu(SceneWriter& s);
void AddBonuses(SceneWriter& s, const Bounds& b);
// Ambience and settings: water around the play area, labels over the stations that face the
// camera, a level banner that goes after two seconds, the tutorial hand on the first level and
// the settings panel with the haptics toggle.
void AddAmbience(SceneWriter& s, const LevelPlan& plan);
void AddPuzzle(SceneWriter& s, const LevelPlan& level);

// The screen's layers and the places of what the player must see, written over the parts
// above once they are all in: the modal panels' canvas, the upgrade menu last of the HUD, the
// banner's strip kept free of taps, the camera's framing of the yard, the load spread over the
// vehicle's bed, the puzzle board's fixed place and empty slots, the level-complete moment.
void LayOutScreen(SceneWriter& s);

}  // namespace levelgen
