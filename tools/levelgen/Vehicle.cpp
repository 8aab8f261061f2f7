/*
 * Describes the player's vehicle as JSON scene objects. AddVehicle adds the working ones
 * (movement, body, roller, load, markers) and ties them together by string ids. DressVehicle then
 * hangs the visible parts under those ids and turns the plain full marker into a lettered sign. It
 * has to run second, because it looks up maxArrow and relies on the body's scale. Both functions
 * work on the same SceneWriter, so the scene document is their shared state.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {

// Each parent is added before its children, while component references may point forward: player
// names body and roller, which follow. Ids such as joystick, fade and floor are not added here, so
// the rest of the scene has to supply them.
void AddVehicle(SceneWriter& s) {
    // The mover's centre at 0.8 is half its height of 1.6, so it spans from the object's origin
    // upwards. Wheels and roller are placed from that same origin.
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
                          {"fields", {{"moneyParents", Ref("moneyPoint")}, {"sound", CRef("sound", "SoundPlay")}}}},
                         {{"type", "EngineSound"},
                          {"fields", {{"move", CRef("player", "PlayerMove")}, {"idleSound", "engine_idle.wav"},
                                      {"driveSound", "engine_drive.wav"}, {"volume", 0.3f}}}}})}});
    // Whatever is parented to body inherits this uneven scale. DressVehicle repeats the three
    // numbers to cancel it, so change both together.
    s.Add({{"id", "body"}, {"name", "Body"}, {"parent", "player"},
           {"transform", Xf(Vec(0, 0.6f, 0), Vec(0, 0, 0), Vec(1.4f, 0.8f, 1.8f))},
           {"components", json::array({Mesh("roundedCube", Mat("Vehicle", 1.0f, 0.75f, 0.1f)),
                                       {{"type", "Oscillator"}, {"enabled", false},
                                        {"fields", {{"movementVector", Vec(0, 0.05f, 0)}, {"positionPeriod", 0.4f}}}},
                                       {{"type", "Animator"}, {"enabled", false},
                                        {"fields", {{"states", json::array({"Idle", "Change"})}}}}})}});
    s.Add({{"id", "moneyPoint"}, {"name", "Money Point"}, {"parent", "player"}, {"transform", Xf(Vec(0, 1.2f, -0.4f))}});
    // pos and parents are parallel lists with one entry per load slot; power has one entry per
    // power level.
    json pos = json::array(), parents = json::array(), power = json::array();
    for (int i = 0; i < kLoadSlots; ++i) {
        // Slots lie 0.25 apart from x = -0.5: slot 0 at -0.5, slot 2 at 0, slot 4 at 0.5. The row
        // is centred on its parent only while kLoadSlots is 5.
        pos.push_back(Vec(-0.5f + 0.25f * static_cast<float>(i), 0.0f, 0.0f));
        parents.push_back(Ref("load"));
    }
    // These ids are meant for the grid copies of the power object below, which is why both use
    // kPowerLevels.
    for (int i = 0; i < kPowerLevels; ++i) power.push_back(Ref("power." + std::to_string(i)));
    // The trigger box is 0.9 deep around z = 1.3, so it reaches from 0.85 to 1.75: from just
    // inside the body's front at 0.9 to well ahead of it.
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
    // The quarter turn about z lays the cylinder's own y axis across the vehicle, so the middle
    // scale value is the drum's length and the outer two its thickness.
    s.Add({{"id", "rollerDrum"}, {"name", "Drum"}, {"parent", "roller"},
           {"transform", Xf(Vec(0, 0, 0), Vec(0, 0, 90), Vec(0.5f, 1.0f, 0.5f))},
           {"components", json::array({Mesh("cylinder", Mat("Drum", 0.5f, 0.5f, 0.55f)),
                                       {{"type", "Animator"}, {"enabled", false},
                                        {"fields", {{"states", json::array({"Idle", "Change"})}}}}})}});
    // Parented to player, not body, so the body's uneven scale does not stretch the load.
    s.Add({{"id", "load"}, {"name", "Load"}, {"parent", "player"}, {"transform", Xf(Vec(0, 1.05f, -0.3f))}});
    // Starts inactive. DressVehicle replaces the transform and the components but leaves the id
    // and the active flag alone.
    s.Add({{"id", "maxArrow"}, {"name", "Full Marker"}, {"parent", "player"}, {"active", false},
           {"transform", Xf(Vec(0, 2.6f, 0), Vec(0, 0, 0), Vec(0.4f, 0.4f, 0.4f))},
           {"components", json::array({Mesh("sphere", Mat("Full", 1.0f, 0.2f, 0.2f))})}});
    s.Add({{"id", "power"}, {"name", "Power Light"}, {"parent", "roller"}, {"active", false},
           {"transform", {{"scale", Vec(0.08f, 0.08f, 0.08f)}}},
           {"grid", {{"origin", Vec(-0.72f, 0.3f, 0)}, {"count", json::array({kPowerLevels, 1})},
                     {"step", json::array({0.12f, 1})}}},
           {"components", json::array({Mesh("sphere", Mat("Power", 0.2f, 0.9f, 1.0f))})}});
    // The arrow sits one unit ahead of this pivot, so turning the pivot about y swings the arrow
    // round the vehicle.
    s.Add({{"id", "arrowPivot"}, {"name", "Arrow Pivot"}, {"parent", "player"}, {"transform", Xf(Vec(0, 2.2f, 0))},
           {"components", json::array({{{"type", "ParticleArrowManager"}, {"fields", {{"arrow", Ref("arrow")}}}}})}});
    s.Add({{"id", "arrow"}, {"name", "Arrow"}, {"parent", "arrowPivot"}, {"active", false},
           {"transform", Xf(Vec(0, 0, 1.0f), Vec(0, 0, 0), Vec(0.2f, 0.1f, 0.8f))},
           {"components", json::array({Mesh("cube", Mat("Arrow", 0.2f, 1.0f, 0.4f))})}});
}

void DressVehicle(SceneWriter& s) {
    // Must equal the scale given to the body object in AddVehicle.
    const glm::vec3 body(1.4f, 0.8f, 1.8f);  // the body's scale: its children are placed in world units through it
    // Divides position and size by the body's scale so that the inherited scale multiplies them
    // back. The cab's height of 0.72 becomes 0.72 / 0.8 = 0.9 locally, which is again 0.72 above
    // the body's centre.
    auto onBody = [&](const std::string& name, const std::string& mesh, json m, glm::vec3 pos, glm::vec3 size) {
        Part(s, "body", name, mesh, std::move(m), Vec(pos.x / body.x, pos.y / body.y, pos.z / body.z),
             Vec(size.x / body.x, size.y / body.y, size.z / body.z));
    };
    const float yellow[] = {1.0f, 0.74f, 0.12f};
    onBody("Cab", "roundedCube", Tinted("Cab", yellow[0], yellow[1], yellow[2]), {0, 0.72f, 0.42f}, {1.2f, 0.75f, 0.8f});
    // The roof's underside at 1.08 dips below the cab's top at 1.095, so no gap shows between
    // them.
    onBody("Roof", "roundedCube", Tinted("Roof", 0.95f, 0.95f, 0.92f), {0, 1.12f, 0.42f}, {1.28f, 0.08f, 0.9f});
    // The cab's front face is at z = 0.82; the glass spans 0.81 to 0.85 and so stands slightly
    // proud of it. The side windows do the same at x = 0.6.
    onBody("Windscreen", "cube", Tinted("Glass", 0.2f, 0.35f, 0.5f), {0, 0.8f, 0.83f}, {1.0f, 0.42f, 0.04f});
    onBody("Side Window", "cube", Tinted("Glass", 0.2f, 0.35f, 0.5f), {0.61f, 0.8f, 0.42f}, {0.04f, 0.4f, 0.6f});
    onBody("Side Window", "cube", Tinted("Glass", 0.2f, 0.35f, 0.5f), {-0.61f, 0.8f, 0.42f}, {0.04f, 0.4f, 0.6f});
    onBody("Beacon", "cube", Glow("Beacon", 1.0f, 0.45f, 0.1f), {0, 1.22f, 0.42f}, {0.25f, 0.14f, 0.25f});
    onBody("Bed Wall", "cube", Tinted("Bed", 0.3f, 0.32f, 0.36f), {0.66f, 0.5f, -0.5f}, {0.08f, 0.22f, 0.8f});
    onBody("Bed Wall", "cube", Tinted("Bed", 0.3f, 0.32f, 0.36f), {-0.66f, 0.5f, -0.5f}, {0.08f, 0.22f, 0.8f});
    onBody("Bed Wall", "cube", Tinted("Bed", 0.3f, 0.32f, 0.36f), {0, 0.5f, -0.88f}, {1.4f, 0.22f, 0.08f});
    // Larger than the body by 0.01 on each side, so the faces do not coincide and flicker.
    onBody("Stripe", "cube", Tinted("Stripe", 0.15f, 0.15f, 0.17f), {0, -0.1f, 0}, {1.42f, 0.12f, 1.82f});
    // Chunky wheels, standing out past the body: the vehicle reads at a glance from the camera.
    for (float x : {-0.82f, 0.82f})
        for (float z : {-0.6f, 0.6f}) {
            // The centre's height of 0.4 is half the 0.8 diameter, so the tyre touches the
            // player's y = 0.
            Part(s, "player", "Wheel", "cylinder", Tinted("Tyre", 0.12f, 0.12f, 0.13f), Vec(x, 0.4f, z), Vec(0.8f, 0.18f, 0.8f),
                 Vec(0, 0, 90));
            // Multiplying x by 1.06 moves the hub outwards on either side, because the factor
            // keeps the sign: 0.82 becomes about 0.87.
            Part(s, "player", "Hub", "cylinder", Tinted("Hub", 0.75f, 0.75f, 0.78f), Vec(x * 1.06f, 0.4f, z),
                 Vec(0.4f, 0.16f, 0.4f), Vec(0, 0, 90));
        }
    // The inner faces at 1.02 clear the trigger box, which ends at 1.0.
    for (float x : {-1.08f, 1.08f})
        Part(s, "player", "Roller Arm", "cube", Tinted("Arm", 0.3f, 0.32f, 0.36f), Vec(x, 0.32f, 1.02f), Vec(0.12f, 0.14f, 0.75f));
    // The spinner is on this child, so rollerDrum's own transform stays still. At 1.06 it is
    // thicker than the plain drum and hides its curved side.
    s.Add({{"name", "Drum Surface"}, {"parent", "rollerDrum"}, {"transform", Xf(Vec(0, 0, 0), Vec(0, 0, 0), Vec(1.06f, 0.98f, 1.06f))},
           {"components", json::array({Mesh("cylinder", Tinted("Drum", 0.95f, 0.55f, 0.15f, "stripes")), Spinner(-420)})}});
    // The FULL sign: a red board with white block letters, raised over the cab while the load
    // is full. It faces the camera whichever way the vehicle turns: the marker looks at the
    // camera, and the board under it is turned half round, so its back face, which carries the
    // letters, is the one the camera sees, the right way round.
    const float boardW = 3.3f, boardH = 1.4f, k = boardW / 1.9f;  // letters drawn for a 1.9-wide board, scaled by k
    // Replacing the whole transform also drops the 0.4 scale from AddVehicle, which would
    // otherwise shrink the board and its letters.
    s.Find("maxArrow")["transform"] = Xf(Vec(0, 3.3f, 0));
    s.Find("maxArrow")["components"] = json::array({{{"type", "LookAtCamera"}}});
    s.Add({{"id", "fullBoard"}, {"name", "Board"}, {"parent", "maxArrow"},
           {"transform", Xf(Vec(0, 0, 0), Vec(0, 180, 0), Vec(boardW, boardH, 0.12f))},
           {"components", json::array({Mesh("cube", Glow("Full", 0.9f, 0.12f, 0.1f))})}});
    // u and v turn letter units into fractions of the board, whose scale the letters inherit. A
    // letter 0.5 high becomes 0.5 * v = 0.62 of the board, about 0.87 units.
    const float u = k / boardW, v = k / boardH;
    // In depth a bar spans -0.8 to -0.4 of the board while the back face is at -0.5, so it is sunk
    // in and still stands out.
    auto bar = [&](float x, float y, float w, float h) {
        Part(s, "fullBoard", "Letter", "cube", Glow("Letter", 1, 1, 1), Vec(x * u, y * v, -0.6f), Vec(w * u, h * v, 0.4f));
    };
    // Letter height and stroke thickness. Horizontal bars are offset by h / 2 - t / 2 = 0.2 so
    // that their outer edges end level with the stems at 0.25.
    const float h = 0.5f, t = 0.1f;
    float x = -0.66f;  // F
    bar(x, 0, t, h); bar(x + 0.12f, h / 2 - t / 2, 0.25f, t); bar(x + 0.1f, 0, 0.2f, t);
    x = -0.24f;  // U
    // The bottom bar is 0.32 wide, exactly the distance between the outer edges of the two stems.
    bar(x - 0.11f, 0, t, h); bar(x + 0.11f, 0, t, h); bar(x, -h / 2 + t / 2, 0.32f, t);
    x = 0.2f;  // L
    bar(x - 0.1f, 0, t, h); bar(x + 0.03f, -h / 2 + t / 2, 0.26f, t);
    x = 0.58f;  // L
    bar(x - 0.1f, 0, t, h); bar(x + 0.03f, -h / 2 + t / 2, 0.26f, t);
}

}  // namespace levelgen
