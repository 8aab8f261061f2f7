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
#include <cstdint>
#include <cstdio>
#include <map>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "levelgen/LevelParts.h"

using namespace levelgen;

namespace {

// A level scene and the ids of its own objects: the puzzle's (its pieces, slots and answer
// panel, and the finish fade over them) and what the screen's layout added with them.
struct BuiltLevel {
    json scene;
    std::set<std::string> own;
};


BuiltLevel BuildLevel(const LevelPlan& plan) {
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
    AddBonuses(s, YardOf(plan));
    AddAmbience(s, plan);
    const size_t puzzleFrom = s.Document()["objects"].size();
    AddPuzzle(s, plan);
    std::set<std::string> own;
    for (size_t i = puzzleFrom; i < s.Objects().size(); ++i) own.insert(s.Objects()[i].value("id", ""));
    std::set<std::string> before;
    for (const json& o : s.Objects()) before.insert(o.value("id", ""));
    LayOutScreen(s);
    // What the layout added belongs to the level when it hangs under one of the level's objects,
    // or beside them (the board's empty slots, one a puzzle slot).
    std::set<std::string> ownParents;
    for (const json& o : s.Objects())
        if (own.count(o.value("id", ""))) ownParents.insert(o.value("parent", ""));
    for (const json& o : s.Objects()) {
        const std::string id = o.value("id", ""), parent = o.value("parent", "");
        if (!before.count(id) && (own.count(parent) || ownParents.count(parent))) own.insert(id);
    }
    return {s.Document(), own};
}

// A level on a shared yard: the yard's objects (the level scene without its floor pieces and
// puzzle) and the level's own (those two).
struct SplitLevel {
    json yard = json::array();
    json own = json::array();
};

SplitLevel Split(const BuiltLevel& level, const LevelPlan& plan) {
    SplitLevel split;
    std::set<std::string> ownHere;
    const json& objects = level.scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        json o = objects[i];
        if (o.value("id", "") == "piece") {
            UseGridForm(o, FloorPieces(plan));
            split.own.push_back(std::move(o));
        } else {
            // The level's own objects, and everything under them (parents come first).
            const std::string id = o.value("id", "");
            const bool own = (!id.empty() && level.own.count(id)) || ownHere.count(o.value("parent", ""));
            if (own && !id.empty()) ownHere.insert(id);
            (own ? split.own : split.yard).push_back(std::move(o));
        }
    }
    return split;
}

std::string Who(int level, const json& o) {
    return "level " + std::to_string(level) + ": object " + o.value("id", "") + " (" + o.value("name", "") + ")";
}

// What makes `own` (a level's yard objects) differ from `yard` (the shared ones), as edits by
// id of names, tags, active flags and component fields. Anything else must be the same.
json EditsOf(const json& yard, const json& own, int level) {
    if (yard.size() != own.size()) {
        std::set<std::string> ids, shared;
        for (const json& o : own) ids.insert(o.value("id", ""));
        for (const json& o : yard) shared.insert(o.value("id", ""));
        std::string odd;  // an object in one and not the other
        for (const std::string& id : ids)
            if (!shared.count(id)) odd = id;
        for (const std::string& id : shared)
            if (!ids.count(id)) odd = id;
        throw LevelToolError("level " + std::to_string(level) + ": its yard has " + std::to_string(own.size()) +
                             " objects, the shared one " + std::to_string(yard.size()) + " (" + odd + " differs)");
    }
    json edits = json::array();
    for (size_t i = 0; i < yard.size(); ++i) {
        const json &a = yard[i], &b = own[i];
        if (a == b) continue;
        if (!a.contains("id") || a["id"] != b.value("id", json()))
            throw LevelToolError(Who(level, b) + " differs from the shared yard's and has no id to edit it by");
        json edit = {{"id", a["id"]}};
        for (const auto& [key, value] : b.items()) {
            if (key == "components" || (a.contains(key) && a[key] == value)) continue;
            if (key != "name" && key != "tag" && key != "active")
                throw LevelToolError(Who(level, b) + ": its " + key + " differs from the shared yard's");
            edit[key] = value;
        }
        const json none = json::array();
        const json &ca = a.value("components", none), &cb = b.value("components", none);
        if (ca.size() != cb.size()) throw LevelToolError(Who(level, b) + ": its components differ from the shared yard's");
        for (size_t k = 0; k < ca.size(); ++k) {
            if (ca[k] == cb[k]) continue;
            const std::string type = cb[k].value("type", "");
            const size_t sameType = static_cast<size_t>(
                std::count_if(cb.begin(), cb.end(), [&](const json& c) { return c.value("type", "") == type; }));
            if (ca[k].value("type", "") != type || sameType > 1 || ca[k].value("enabled", true) != cb[k].value("enabled", true))
                throw LevelToolError(Who(level, b) + ": its " + type + " component differs from the shared yard's");
            const json fa = ca[k].value("fields", json::object()), fb = cb[k].value("fields", json::object());
            for (const auto& [field, value] : fa.items())
                if (!fb.contains(field)) throw LevelToolError(Who(level, b) + ": " + type + " field " + field + " is the yard's only");
            for (const auto& [field, value] : fb.items())
                if (!fa.contains(field) || fa[field] != value) edit["components"][type][field] = value;
        }
        edits.push_back(std::move(edit));
    }
    return edits;
}

// The yards the later levels share, each fenced round the largest floor of its levels.
void FitYards(std::vector<LevelPlan>& plans) {
    std::map<std::string, Bounds> yards;
    for (const LevelPlan& plan : plans) {
        if (!plan.yard) continue;
        const Bounds b = BoundsOf(FloorPieces(plan));
        auto [it, fresh] = yards.emplace(plan.yard, b);
        if (fresh) continue;
        it->second = {std::min(it->second.minX, b.minX), std::max(it->second.maxX, b.maxX),
                      std::min(it->second.minZ, b.minZ), std::max(it->second.maxZ, b.maxZ)};
    }
    for (LevelPlan& plan : plans)
        if (plan.yard) plan.yardBounds = yards[plan.yard];
}

void WriteLevels(const std::string& dir, const std::vector<LevelPlan>& plans) {
    std::map<std::string, json> yards;  // name -> the shared yard's objects
    for (const LevelPlan& plan : plans) {
        const std::string file = "level" + std::to_string(plan.number) + ".json";
        const BuiltLevel level = BuildLevel(plan);
        if (!plan.yard) {
            WriteSceneFile(dir + "/" + file, level.scene);
            continue;
        }
        SplitLevel split = Split(level, plan);
        const std::string yard = std::string(plan.yard) + ".json";
        auto [it, fresh] = yards.emplace(yard, split.yard);
        if (fresh) WriteSceneFile(dir + "/" + yard, {{"objects", split.yard}});
        WriteSceneFile(dir + "/" + file,
                       {{"base", yard}, {"edits", EditsOf(it->second, split.yard, plan.number)}, {"objects", split.own}});
    }
}

}  // namespace

// A level cut from `shape` (a grid of columns x rows without one) with every hardEvery-th piece hard.
LevelPlan Plan(int number, int columns, int rows, int hardEvery, const char* shape, int priceStep) {
    LevelPlan plan{};
    plan.number = number;
    plan.columns = columns;
    plan.rows = rows;
    plan.hardEvery = hardEvery;
    plan.holeEvery = 0;
    plan.shape = shape;
    plan.priceStep = priceStep;
    return plan;
}

// The columns that cut `shape` into about `pieces` floor pieces (its picture is square).
int ColumnsFor(const char* shape, int pieces) {
    int best = 20;
    size_t bestMiss = SIZE_MAX;
    for (int columns = 20; columns <= 160; ++columns) {
        const size_t n = FloorPieces(Plan(0, columns, 0, 0, shape, 1)).size();
        const size_t miss = n > size_t(pieces) ? n - size_t(pieces) : size_t(pieces) - n;
        if (miss < bestMiss) best = columns, bestMiss = miss;
        if (n > size_t(pieces) + bestMiss) break;
    }
    return best;
}

// Levels 3 and up: each a picture cut into a floor of `pieces` pieces, sharing a yard.
struct ShapedLevel {
    const char* shape;
    int pieces;
    int priceStep;
    const char* yard;
};

std::vector<LevelPlan> Plans() {
    // The first two levels are whole scenes of their own: the scripted inputs in tools/ drive
    // over their front rows.
    std::vector<LevelPlan> plans = {Plan(1, 20, 36, 9, nullptr, 1), Plan(2, 50, 0, 0, "drop", 2)};
    const ShapedLevel shaped[] = {
        {"moon", 1180, 3, "yard_a"},     {"heart", 1410, 4, "yard_a"},     {"star", 1370, 5, "yard_a"},
        {"ring", 1470, 6, "yard_a"},     {"cross", 1640, 7, "yard_a"},     {"ell", 1640, 8, "yard_a"},
        {"diamond", 1690, 9, "yard_a"},  {"wave", 1760, 10, "yard_a"},     {"fish", 1750, 10, "yard_b"},
        {"cat", 1930, 10, "yard_b"},     {"letter_s", 1970, 10, "yard_b"}, {"house", 2190, 10, "yard_b"},
        {"bird", 2240, 10, "yard_b"},    {"key", 2300, 10, "yard_b"},      {"turtle", 2350, 10, "yard_b"},
        {"letter_c", 2390, 10, "yard_b"}, {"tree", 2620, 10, "yard_b"},    {"bell", 2880, 10, "yard_b"},
        {"rabbit", 2850, 10, "yard_c"},  {"letter_r", 2940, 10, "yard_c"}, {"cup", 2920, 10, "yard_c"},
        {"butterfly", 3300, 10, "yard_c"}, {"car", 3200, 10, "yard_c"},    {"letter_a", 3090, 10, "yard_c"},
        {"umbrella", 3360, 10, "yard_c"}, {"rocket", 3490, 10, "yard_c"},  {"apple", 4030, 10, "yard_c"},
        {"letter_e", 3960, 10, "yard_c"},
    };
    int number = 3;
    for (const ShapedLevel& l : shaped) {
        LevelPlan plan = Plan(number++, ColumnsFor(l.shape, l.pieces), 0, 0, l.shape, l.priceStep);
        plan.yard = l.yard;
        plans.push_back(plan);
    }
    FitYards(plans);
    return plans;
}

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/scenes";
    // Sizes and price steps are tuned with scripts/balance: the autoplay bot, a player who banks
    // and upgrades, clears the first level in about a minute and each later one a little slower,
    // none in more than three minutes.
    try {
        const std::vector<LevelPlan> plans = Plans();
        WriteLevels(dir, plans);
        std::string list = R"({"scenes": ["boot.json", "loader.json")";
        for (const LevelPlan& plan : plans) list += ", \"level" + std::to_string(plan.number) + ".json\"";
        std::ofstream(dir + "/list.json") << list << "]}\n";
    } catch (const LevelToolError& e) {
        std::fprintf(stderr, "make_levels: %s\n", e.what());
        return 1;
    }
    return 0;
}
