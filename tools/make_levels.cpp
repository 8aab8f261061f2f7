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

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "levelgen/LevelParts.h"

using namespace levelgen;

namespace {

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
    LayOutScreen(s);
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
