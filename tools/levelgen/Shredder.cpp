/*
 * Builds the place where collected material becomes money: the shredder with its trigger zone and
 * rolls, the belt in front, the money stack beside it, and the bill and puff templates.
 * AddShredder lays down working objects and joins them by id: the station points at the intake,
 * the rolls, its puff and the stack's MoneySpawn, which in turn points at the bill. DressShredder
 * then adds decoration and swaps materials, and must run afterwards because it finds those objects
 * by id. It leaves the station, trigger and spawn components as they are.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {

// The shredder, the stack and the belt are placed in the world, and the parts under the first two
// are placed relative to them. Neither parent is scaled, so the children's offsets and sizes are
// plain world units.
void AddShredder(SceneWriter& s, const LevelPlan& plan) {
    // The trigger is 3 wide and the body 2.4, so the zone reaches 0.3 beyond the body on each
    // side. That margin is what a vehicle stopped by the solid body can still touch; a body as
    // wide as the trigger would close it off.
    s.Add({{"id", "shredder"}, {"name", "Shredder"}, {"transform", Xf(Vec(-3, 0, -5))},
           {"components", json::array({{{"type", "BoxCollider"},
                                        {"fields", {{"isTrigger", true}, {"size", Vec(3, 2, 3)}, {"center", Vec(0, 1, 0)}}}},
                                       {{"type", "ShredderCollectManager"},
                                        {"fields", {{"inParent", Ref("shredderIn")},
                                                    {"moneySpawn", CRef("stack", "MoneySpawn")},
                                                    {"oscillators", json::array({CRef("shredderRollA", "Oscillator"),
                                                                                 CRef("shredderRollB", "Oscillator")})},
                                                    {"puffFX", Ref("shredderPuff")},
                                                    {"workSound", "shred.wav"}}}}})}});
    s.Add({{"id", "shredderBody"}, {"name", "Body"}, {"parent", "shredder"},
           {"transform", Xf(Vec(0, 0.75f, 0), Vec(0, 0, 0), Vec(2.4f, 1.5f, 2.4f))},
           // Solid: the vehicle slides along the body; the station's wider trigger zone still
           // reaches the roller in front of it.
           {"components", json::array({Mesh("roundedCube", Mat("Shredder", 0.8f, 0.25f, 0.2f)), {{"type", "BoxCollider"}}})}});
    // An empty object that only marks a point 0.1 above the top of the body, which is at 1.5.
    s.Add({{"id", "shredderIn"}, {"name", "Intake"}, {"parent", "shredder"}, {"transform", Xf(Vec(0, 1.6f, 0))}});
    for (const char* id : {"shredderRollA", "shredderRollB"}) {
        // The id is a plain character pointer, so it is turned into a string to compare the text
        // and not the address.
        const float x = std::string(id) == "shredderRollA" ? -0.5f : 0.5f;
        // The Oscillator is written disabled, so the rolls stand still when the level opens; the
        // station holds references to both of them. Turning the cylinder 90 degrees about z lays
        // it along x.
        s.Add({{"id", id}, {"name", "Roll"}, {"parent", "shredder"},
               {"transform", Xf(Vec(x, 1.55f, 0), Vec(0, 0, 90), Vec(0.4f, 1.0f, 0.4f))},
               {"components", json::array({Mesh("cylinder", Mat("Roll", 0.3f, 0.3f, 0.32f)),
                                           {{"type", "Oscillator"}, {"enabled", false},
                                            {"fields", {{"enableTranslation", false}, {"enableRotation", true},
                                                        {"rotationVector", Vec(0, 120, 0)}, {"rotaionSpeed", 3.0f}}}}})}});
    }
    // Inactive at the start although playOnAwake is set, so nothing plays until the object is
    // activated.
    s.Add({{"id", "shredderPuff"}, {"name", "Working"}, {"parent", "shredder"}, {"active", false},
           {"transform", Xf(Vec(0, 1.8f, 0))},
           {"components", json::array({{{"type", "ParticleEffect"},
                                        {"fields", {{"playOnAwake", true}, {"burstCount", 12}, {"duration", 0.6f}}}}})}});
    // The belt covers z from -3.7 to -1.5 and ends 0.1 short of the body. It has two materials,
    // the frame first and the belt second; DressShredder writes the list again and has to keep
    // that order.
    s.Add({{"id", "belt"}, {"name", "Belt"}, {"transform", Xf(Vec(-3, 0.05f, -2.6f), Vec(0, 0, 0), Vec(1.6f, 0.1f, 2.2f))},
           {"components", json::array({{{"type", "MeshRenderer"},
                                        {"fields", {{"mesh", "cube"},
                                                    {"materials", json::array({Mat("Frame", 0.2f, 0.2f, 0.22f),
                                                                               {{"name", "Belt"}, {"texture", "belt"}}})}}}},
                                       {{"type", "BeltAnimation"}, {"fields", {{"speed", 2.0f}}}}})}});
    // The money stack beside the shredder.
    json pos = json::array(), parents = json::array();
    // Fills two lists in step: entry row * kStackColumns + col of each belongs to the same spot,
    // so every push to one needs a push to the other.
    for (int row = 0; row < kStackRows; ++row)
        for (int col = 0; col < kStackColumns; ++col) {
            // Row 0, column 1 gives (0.3, 0.06, -0.6). The starting offsets are fixed, so the grid
            // is centred on the pad only with two columns and five rows; other counts need new
            // offsets. The steps of 0.6 and 0.3 leave gaps around a bill of 0.5 by 0.25.
            pos.push_back(Vec(-0.3f + 0.6f * static_cast<float>(col), 0.06f, -0.6f + 0.3f * static_cast<float>(row)));
            parents.push_back(Ref("stack"));
        }
    // The trigger covers x from -0.1 to 2.1, clear of the shredder's zone, which ends at -1.5, so
    // a vehicle's centre is never in both. The spawner name carries the level number,
    // Level3Shredder for level 3, which keeps the stacks of different levels apart by name.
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
    // A template that the stack's MoneySpawn names as its money. Its size has to stay below the
    // grid steps above, or neighbouring bills would overlap.
    s.Add({{"id", "bill"}, {"name", "Bill"}, {"template", true},
           {"transform", {{"scale", Vec(0.5f, 0.1f, 0.25f)}}},
           {"components", json::array({Mesh("cube", Mat("Bill", 0.3f, 0.75f, 0.35f))})}});
    s.Add({{"id", "puff"}, {"name", "Puff"}, {"template", true},
           {"components", json::array({{{"type", "ParticleEffect"},
                                        {"fields", {{"playOnAwake", true}, {"burstCount", 8}, {"duration", 0.5f}}}}})}});
}

// Adds decoration around the working parts and replaces materials. Components that others refer
// to, such as the rolls' Oscillators, must survive this, so those lists are edited entry by entry
// and not overwritten.
void DressShredder(SceneWriter& s) {
    const json metal = Tinted("Metal", 0.62f, 0.64f, 0.68f);
    // The plate's top is at 1.515, just above the body's top at 1.5, so the dark mouth shows and
    // does not flicker against the body.
    Part(s, "shredder", "Mouth", "cube", Tinted("Mouth", 0.06f, 0.06f, 0.07f), Vec(0, 1.505f, 0), Vec(2.1f, 0.02f, 2.1f));
    // Four walls form the hopper rim, standing on the body from 1.5 to 2.0. Each is 2.6 long and
    // so reaches 1.3 to either side, the outer face of its neighbours, which closes the corners.
    Part(s, "shredder", "Hopper", "cube", metal, Vec(0, 1.75f, 1.22f), Vec(2.6f, 0.5f, 0.16f));
    Part(s, "shredder", "Hopper", "cube", metal, Vec(0, 1.75f, -1.22f), Vec(2.6f, 0.5f, 0.16f));
    Part(s, "shredder", "Hopper", "cube", metal, Vec(1.22f, 1.75f, 0), Vec(0.16f, 0.5f, 2.6f));
    Part(s, "shredder", "Hopper", "cube", metal, Vec(-1.22f, 1.75f, 0), Vec(0.16f, 0.5f, 2.6f));
    // At 2.44 the band is 0.02 wider than the body on every side, which keeps its stripes in front
    // of the body's faces.
    Part(s, "shredder", "Hazard Band", "cube", Tinted("Hazard", 0.98f, 0.8f, 0.1f, "stripes"), Vec(0, 1.22f, 0), Vec(2.44f, 0.18f, 2.44f));
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            Part(s, "shredder", "Foot", "cube", Tinted("Foot", 0.2f, 0.2f, 0.22f), Vec(x, 0.08f, z), Vec(0.5f, 0.16f, 0.5f));
    // Only the material list of the MeshRenderer changes; the Oscillator beside it stays, because
    // the station refers to it.
    for (const char* id : {"shredderRollA", "shredderRollB"})
        for (json& c : s.Find(id)["components"])
            if (c["type"] == "MeshRenderer") c["fields"]["materials"] = json::array({Tinted("Roll", 0.7f, 0.72f, 0.75f, "stripes")});
    // The belt (its own object, scrolled) between the stack side and the mouth.
    for (json& c : s.Find("belt")["components"])
        if (c["type"] == "MeshRenderer")
            c["fields"]["materials"] = json::array({Mat("Frame", 0.2f, 0.2f, 0.22f),
                                                    {{"name", "Belt"}, {"texture", "belt"}, {"color", json::array({0.5f, 0.5f, 0.55f, 1})}}});
    // Rails and rollers get no parent and are placed in world coordinates: the belt object is
    // scaled by 1.6, 0.1 and 2.2, and children of it would be stretched too. The numbers therefore
    // repeat the belt's position and must move with it.
    for (float x : {-3.9f, -2.1f})
        Part(s, "", "Belt Rail", "cube", Tinted("Rail", 0.98f, 0.8f, 0.1f), Vec(x, 0.14f, -2.6f), Vec(0.16f, 0.26f, 2.3f));
    // One roller at each end of the belt: -2.6 minus and plus half its length of 2.2.
    for (float z : {-3.7f, -1.5f})
        Part(s, "", "Belt Roller", "cylinder", metal, Vec(-3, 0.12f, z), Vec(0.24f, 0.85f, 0.24f), Vec(0, 0, 90));
    // The pad: a border and a coin on a post.
    for (float z : {-1.05f, 1.05f}) Part(s, "stack", "Pad Border", "cube", Tinted("Border", 1, 0.85f, 0.2f), Vec(0, 0.05f, z), Vec(2.2f, 0.1f, 0.12f));
    for (float x : {-1.05f, 1.05f}) Part(s, "stack", "Pad Border", "cube", Tinted("Border", 1, 0.85f, 0.2f), Vec(x, 0.05f, 0), Vec(0.12f, 0.1f, 2.2f));
    Part(s, "stack", "Sign Post", "cylinder", metal, Vec(1.3f, 0.7f, 1.0f), Vec(0.1f, 0.7f, 0.1f));
    // The disc is tipped by -60 degrees about x, which turns its flat face towards the play camera
    // on the -z side.
    Part(s, "stack", "Coin Sign", "cylinder", Glow("Coin", 1.0f, 0.78f, 0.15f), Vec(1.3f, 1.7f, 1.0f), Vec(0.8f, 0.06f, 0.8f), Vec(-60, 0, 0));
    // The pad has nothing but its mesh, so the whole component list can be replaced.
    s.Find("stackPad")["components"] = json::array({Mesh("roundedCube", Tinted("Pad", 0.25f, 0.55f, 0.3f))});
    // Bills: a printed note.
    s.Find("bill")["components"] = json::array({Mesh("cube", Tinted("Bill", 0.55f, 0.9f, 0.5f, "bill"))});
    // Thinner than in AddShredder, and at 0.26 still narrower than the 0.3 between rows.
    s.Find("bill")["transform"]["scale"] = Vec(0.5f, 0.06f, 0.26f);
}

}  // namespace levelgen
