/*
 * Fills a level scene with everything around the play area by handing JSON objects to a
 * SceneWriter. AddAmbience adds the sea, the station labels and the screen overlay with its
 * settings panel. AddSurroundings works outward from the ground object already in the scene,
 * laying grass, a kerb and scattered trees around its edges. The objects are tied together by id
 * strings, as parents and as button targets, so renaming an id means changing each place that
 * names it.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {

// Everything on the screen hangs from "canvas", which is not added here, so the scene has to get
// an object of that id elsewhere. The plan is used only for its number: it goes into the banner
// text, and level 1 gets the driving hint as well.
void AddAmbience(SceneWriter& s, const LevelPlan& plan) {
    const json water = {{"name", "Water"}, {"color", json::array({0.25f, 0.55f, 0.85f, 1})}, {"texture", "water"}};
    // The grid repeats one tile 5 by 5 times, 30 apart, from x -60 to 60 and z -55 to 65. The step
    // belongs with the tile's scale of 3: change one without the other and the tiles gap or
    // overlap. The height of -0.4 keeps the water below the grass, whose top is at -0.07.
    s.Add({{"id", "sea"}, {"name", "Sea"}, {"transform", {{"scale", Vec(3, 1, 3)}}},
           {"grid", {{"origin", Vec(-60, -0.4f, -55)}, {"count", json::array({5, 5})}, {"step", json::array({30, 30})}}},
           {"components", json::array({FlatMesh("plane", water), {{"type", "SeaAnimation"}, {"fields", {{"speed", 12.0f}}}}})}});
    // Two objects make one label: the outer one carries LookAtCamera, the plate below it carries
    // the fixed half turn and the mirroring. Kept apart, the turning towards the camera does not
    // overwrite the plate's own rotation. The plate's id is derived from the label's, as in
    // "shredderLabelPlate".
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
        // The hand starts at x -90, half of the 180 in movementVector, so that a sweep of that
        // width is centred on the guide. raycastTarget is off because the hand is only a picture
        // and must not take the pointer from the drag it demonstrates.
        s.Add({{"id", "hand"}, {"name", "Hand"}, {"parent", "guide"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-90, 40), V2(160, 200))},
               {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "hand"}, {"raycastTarget", false}}}},
                                           {{"type", "Oscillator"},
                                            {"fields", {{"movementVector", Vec(180, 0, 0)}, {"positionPeriod", 1.6f}}}}})}});
        s.Add({{"id", "guideText"}, {"name", "Hint"}, {"parent", "guide"},
               {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, 20), V2(600, 80))},
               {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "drag to drive"}, {"fontSize", 60}}}}})}});
    }
    // The settings panel holds the music, sound and haptics toggles, the bug report button and a
    // close button. It is
    // written before the gear, whose SettingsPanel closes it before the first frame: the toggles
    // in it restore the saved choices first.
    s.Add({{"id", "settings"}, {"name", "Settings Panel"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 100), V2(760, 840))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "rounded"}, {"border", 48},
                                                                        {"color", json::array({0.12f, 0.14f, 0.2f, 0.96f})}}}}})}});
    // Adds one row of the panel: a text on the left and a picture button on the right, whose click
    // calls StatusChange on its own object. `kind` gives both the component's field and the sprite
    // names, so "sound" needs sprites sound_on and sound_off, whatever the id is. Inside this body
    // the parameter `label` hides the label lambda above.
    const auto soundToggle = [&](const std::string& id, const std::string& kind, const std::string& label, float y) {
        s.Add({{"id", id + "Label"}, {"name", label + " Label"}, {"parent", "settings"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-130, y), V2(340, 80))},
               {"components", json::array({{{"type", "Text"}, {"fields", {{"text", label}, {"fontSize", 60}, {"alignment", "MiddleLeft"}}}}})}});
        s.Add({{"id", id}, {"name", label + " Button"}, {"parent", "settings"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(180, y), V2(128, 128))},
               {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", kind + "_on"}}}},
                                           {{"type", "SoundOnOff"},
                                            {"fields", {{"kind", kind}, {"statusSprites", json::array({kind + "_on", kind + "_off"})}}}},
                                           {{"type", "Button"},
                                            {"fields", {{"onClick", json::array({{{"target", Ref(id)}, {"component", "SoundOnOff"},
                                                                                   {"method", "StatusChange"}}})}}}}})}});
    };
    // The toggle rows are 150 apart (190, 40, then -110 for haptics) and the buttons 128 high,
    // which leaves 22 between them. A further row would not fit without moving the lower buttons
    // or making the panel taller.
    soundToggle("music", "music", "Music", 190);
    soundToggle("soundEffects", "sound", "Sound", 40);
    s.Add({{"id", "settingsTitle"}, {"name", "Title"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 1), V2(0.5f, 1), V2(0, -70), V2(600, 90))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "SETTINGS"}, {"fontSize", 70}}}}})}});
    s.Add({{"id", "hapticsLabel"}, {"name", "Haptics Label"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(-130, -110), V2(340, 80))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "Haptics"}, {"fontSize", 60}, {"alignment", "MiddleLeft"}}}}})}});
    // Written out instead of going through soundToggle, because the component, its sprite field
    // and its method have other names and it takes no kind.
    s.Add({{"id", "haptics"}, {"name", "Haptics Button"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(180, -110), V2(128, 128))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "haptics_on"}}}},
                                       {{"type", "VibrationOnOff"},
                                        {"fields", {{"hapticStatusSprites", json::array({"haptics_on", "haptics_off"})}}}},
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({{{"target", Ref("haptics")}, {"component", "VibrationOnOff"},
                                                                               {"method", "VibrationStatusChange"}}})}}}}})}});
    // Taking positions as centres, this button spans -194 to -266: 20 below the haptics button,
    // which ends at -174, and 14 above the close button, whose top is at -280. The label reference
    // names an object that is added only afterwards, so the id must match the one below.
    s.Add({{"id", "bugReport"}, {"name", "Bug Report Button"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -230), V2(620, 72))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "rounded"}, {"border", 30},
                                                                    {"color", json::array({0.25f, 0.3f, 0.45f, 1})}}}},
                                       {{"type", "BugReportButton"}, {"fields", {{"label", Ref("bugReportText")}}}},
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({{{"target", Ref("bugReport")}, {"component", "BugReportButton"},
                                                                               {"method", "Write"}}})}}}}})}});
    // Anchors from (0, 0) to (1, 1) with no extra size stretch the text over its whole parent, so
    // it follows the button if that is resized.
    s.Add({{"id", "bugReportText"}, {"name", "Label"}, {"parent", "bugReport"},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "BUG REPORT"}, {"fontSize", 40}}}}})}});
    // The click goes to the gear, not to the panel, since the SettingsPanel component sits there.
    // Close and the gear's Toggle thus act on the same component.
    s.Add({{"id", "settingsClose"}, {"name", "Close Button"}, {"parent", "settings"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, 90), V2(320, 100))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"sprite", "rounded"}, {"border", 36},
                                                                    {"color", json::array({0.3f, 0.75f, 0.4f, 1})}}}},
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

// Needs an object "ground" with a position and a scale in the scene beforehand; all the rest is
// measured from it. Its numbers are copied into floats before the first Add and the reference is
// not used after that, so nothing depends on it staying valid while the scene grows.
void AddSurroundings(SceneWriter& s) {
    json& ground = s.Find("ground");
    // Replaces the whole component list, so anything put on the ground earlier is dropped.
    ground["components"] = json::array({FlatMesh("cube", Tinted("Ground", 0.58f, 0.59f, 0.62f, "yard"))});
    // The scale is taken as the full width, so half of it on each side of the centre gives the
    // edges: centre 5 and scale 20 make x0 = -5 and x1 = 15.
    const float cx = ground["transform"]["position"][0], cz = ground["transform"]["position"][2];
    const float hx = 0.5f * float(ground["transform"]["scale"][0]), hz = 0.5f * float(ground["transform"]["scale"][2]);
    const float x0 = cx - hx, x1 = cx + hx, z0 = cz - hz, z1 = cz + hz;
    constexpr float kFar = 200.0f;  // the grass reaches this far every way, well into the fog
    // Mottled grass, its picture repeated about every 6 m along the longer side of a field.
    json grassLook = Tinted("Grass", 0.42f, 0.66f, 0.3f, "grass");
    // Takes the low corner first, then the high one; swapped corners would give a negative size.
    // The yard must therefore lie within kFar of the origin.
    const auto grass = [&](float ax, float az, float bx, float bz) {
        // The one look object is reused, so the repeat has to be set before each Add. A field 400
        // long gets round(400 / 6) = 67 repeats.
        grassLook["textureRepeat"] = std::round(std::max(bx - ax, bz - az) / 6.0f);
        s.Add({{"name", "Grass"}, {"transform", Xf(Vec(0.5f * (ax + bx), -0.12f, 0.5f * (az + bz)), Vec(0, 0, 0),
                                                   Vec(bx - ax, 0.1f, bz - az))},
               {"components", json::array({FlatMesh("cube", grassLook)})}});
    };
    grass(-kFar, -kFar, kFar, z0);  // behind the camera's side
    grass(-kFar, z1, kFar, kFar);   // beyond the far side
    // The two side fields stop at z0 and z1 because the first two already cover the corners.
    // Overlapping fields would have their tops at the same height and flicker.
    grass(-kFar, z0, x0, z1);
    grass(x1, z0, kFar, z1);
    // The kerb runs along the yard's edges and the trees stand beyond them, however big the level's yard.
    const float kerb = 0.35f;
    const json kerbLook = Tinted("Kerb", 0.85f, 0.83f, 0.78f);
    // Each kerb is shifted out by half its width, so its inner face lies on the yard's edge. These
    // two are longer by a kerb width at both ends to close the corners: a yard 20 wide gets 20.7.
    // Their undersides, at -0.08, reach just below the grass top, leaving no slit.
    Part(s, "", "Kerb", "cube", kerbLook, Vec(cx, 0.02f, z0 - kerb / 2), Vec(x1 - x0 + 2 * kerb, 0.2f, kerb));
    Part(s, "", "Kerb", "cube", kerbLook, Vec(cx, 0.02f, z1 + kerb / 2), Vec(x1 - x0 + 2 * kerb, 0.2f, kerb));
    Part(s, "", "Kerb", "cube", kerbLook, Vec(x0 - kerb / 2, 0.02f, cz), Vec(kerb, 0.2f, z1 - z0));
    Part(s, "", "Kerb", "cube", kerbLook, Vec(x1 + kerb / 2, 0.02f, cz), Vec(kerb, 0.2f, z1 - z0));
    // Trees on a jittered grid outside the yard, the same every time the tool runs.
    unsigned seed = 12345;
    // A linear congruential generator giving 0 to 1, both ends included. The unsigned product
    // wraps by definition, and the shift drops the lowest bits, which repeat soonest. The first
    // draw is about 0.86.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    // Jitter moves a tree at most 1.5 either way, so neighbours 5.5 apart on the grid stay at
    // least 2.5 apart. The grid reaches further on the far side, 49 against 27.
    for (float z = z0 - 27; z <= z1 + 49; z += 5.5f)
        for (float x = x0 - 30; x <= x1 + 30; x += 5.5f) {
            // Centimetres are fine enough for a tree and keep the scene file short.
            const auto cm = [](float v) { return std::round(v * 100.0f) / 100.0f; };
            // Each cell makes its four draws in a fixed order, and before the test that may skip
            // it. Adding, dropping or reordering a draw changes every later tree, while altering
            // the skipped area leaves the others as they are.
            const float px = cm(x + 3 * (next() - 0.5f)), pz = cm(z + 3 * (next() - 0.5f));
            const float size = cm(1.6f + 1.4f * next());
            const float pick = next();
            if (px > x0 - 2.5f && px < x1 + 2.5f && pz > z0 - 11 && pz < z1 + 3) continue;  // the yard, and the strip under the camera
            // About 15 in 100 of the places get a rock, centred at height 0 so that its lower half
            // is buried.
            if (pick < 0.15f) {
                Part(s, "", "Rock", "sphere", Tinted("Rock", 0.6f, 0.6f, 0.58f, "", 0.3f), Vec(px, 0, pz),
                     Vec(size, 0.6f * size, 0.8f * size));
                continue;
            }
            // Trunk and crown are all multiples of `size`, so they stay joined at every size. At
            // size 2 the trunk is centred at height 1 and the crown at 3.
            Part(s, "", "Trunk", "cylinder", Tinted("Trunk", 0.45f, 0.3f, 0.18f), Vec(px, 0.5f * size, pz),
                 Vec(0.35f * size, 0.5f * size, 0.35f * size));
            Part(s, "", "Crown", "sphere", Tinted("Crown", 0.25f, 0.55f, 0.22f, "", 0.4f), Vec(px, 1.5f * size, pz),
                 Vec(1.5f * size, 1.6f * size, 1.5f * size));
        }
}

}  // namespace levelgen
