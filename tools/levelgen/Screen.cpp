/*
 * Writes a level's cameras, light, sounds, money bank and on-screen interface into a SceneWriter
 * as JSON objects, then restyles them. The Add functions create plain objects with ids, parents
 * and component fields; the Dress functions look objects up by id and change their looks, so they
 * have to run after those objects are added. Objects point at one another by id, through Ref for
 * an object and CRef for a component on it, so a renamed id must change wherever it is named.
 * DressParticles works on effects that AddShredder creates, and DressScreen also hangs the
 * level-complete banner and confetti under the fade.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {

void AddWorld(SceneWriter& s) {
    // The ids given here are what other objects refer to: the upgrade stations, for example, take
    // their sound from the SoundPlay component on "sound".
    s.Add({{"id", "level"}, {"name", "Level"}, {"components", json::array({{{"type", "NextLevelManager"}}})}});
    s.Add({{"id", "light"}, {"name", "Sun"}, {"transform", Xf(Vec(0, 10, 0), Vec(50, -30, 0))},
           {"components", json::array({{{"type", "Light"}}})}});
    // The tilt matches the offset: 20 up and 14 back gives atan(20/14), about 55 degrees, so the
    // view is centred on the ground at the origin. Change height or distance and the tilt has to
    // follow. FollowTarget needs an object with the id "player" in the scene.
    s.Add({{"id", "playCam"}, {"name", "Play Camera"}, {"tag", "MainCamera"},
           {"transform", Xf(Vec(0, 20, -14), Vec(55, 0, 0))},
           {"components", json::array({{{"type", "Camera"}},
                                       {{"type", "FollowTarget"}, {"fields", {{"target", Ref("player")}}}}})}});
    // Starts inactive, so the play camera is the one in use when the level opens. At 45 degrees
    // from 26 up and 18 back, its centre line meets the ground at z = 8, further up the level than
    // the play camera's.
    s.Add({{"id", "finishCam"}, {"name", "Finish Camera"}, {"active", false},
           {"transform", Xf(Vec(0, 26, -18), Vec(45, 0, 0))}, {"components", json::array({{{"type", "Camera"}}})}});
    s.Add({{"id", "sound"}, {"name", "Sound"},
           {"components", json::array({{{"type", "SoundPlay"},
                                        {"fields", {{"collectSound", "collect.wav"}, {"sendSound", "send.wav"},
                                                    {"openSound", "open.wav"}, {"failSound", "fail.wav"},
                                                    {"fanfareSound", "fanfare.wav"}, {"coinSound", "coin.wav"},
                                                    {"tapSound", "tap.wav"}, {"music", "music.json"}}}}})}});
    // The ad facade: the banner, the per-frame interstitial request, rewarded ads on request.
    s.Add({{"id", "ads"}, {"name", "Ads"}, {"components", json::array({{{"type", "AdsManager"}}})}});
}

// Adds the canvas and what sits on it with plain colours and placeholder texts. DressScreen later
// finds most of these objects by id and relies on the components given here.
void AddScreen(SceneWriter& s) {
    s.Add({{"id", "canvas"}, {"name", "Canvas"}, {"rect", json::object()},
           {"components", json::array({{{"type", "Canvas"}}, {{"type", "UiInput"}}})}});
    // The joystick takes the play area below the top strip (money and bar).
    s.Add({{"id", "joystick"}, {"name", "Joystick"}, {"parent", "canvas"},
           {"rect", Rect(V2(0, 0), V2(1, 0.85f), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0, 0, 0, 0})}}}},
                                       {{"type", "Joystick"},
                                        {"fields", {{"ring", Ref("ring")}, {"knob", Ref("knob")}}}}})}});
    // The ring hangs under the joystick and the knob under the ring, so moving the ring carries
    // the knob along. Both have raycastTarget off, which leaves touches to the transparent Image
    // of the joystick area behind them.
    s.Add({{"id", "ring"}, {"name", "Ring"}, {"parent", "joystick"}, {"rect", Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(300, 300))},
           {"components", json::array({{{"type", "Image"},
                                        {"fields", {{"color", json::array({1, 1, 1, 0.3f})}, {"raycastTarget", false}}}}})}});
    s.Add({{"id", "knob"}, {"name", "Knob"}, {"parent", "ring"}, {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 0), V2(120, 120))},
           {"components", json::array({{{"type", "Image"},
                                        {"fields", {{"color", json::array({1, 1, 1, 0.7f})}, {"raycastTarget", false}}}}})}});
    // FillBar is handed the Image of the child "barFill", not the bar's own Image, which stays as
    // the dark background.
    s.Add({{"id", "bar"}, {"name", "Level Bar"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 1), V2(0.5f, 1), V2(0, -120), V2(700, 40))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0.15f, 0.15f, 0.18f, 1})}}}},
                                       {{"type", "FillBar"}, {"fields", {{"fillImage", CRef("barFill", "Image")}}}}})}});
    // Anchored from corner to corner with no extra size, so it covers the bar exactly and follows
    // any change of the bar's size, such as the one DressScreen makes.
    s.Add({{"id", "barFill"}, {"name", "Fill"}, {"parent", "bar"}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0.3f, 0.85f, 0.35f, 1})}}}}})}});
    // The "1" is a placeholder; DressScreen writes the real level number over it.
    s.Add({{"id", "levelLabel"}, {"name", "Level Label"}, {"parent", "canvas"},
           {"rect", Rect(V2(0.5f, 1), V2(0.5f, 1), V2(-400, -120), V2(90, 60))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "1"}, {"fontSize", 44}}}}})}});
    s.Add({{"id", "moneyCounter"}, {"name", "Money Counter"}, {"parent", "canvas"},
           {"rect", Rect(V2(1, 1), V2(1, 1), V2(-160, -50), V2(240, 64))},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "0"}, {"fontSize", 48}}}}})}});
    // The bank has no parent or rect because it draws nothing itself; it is given the Text of the
    // money counter to show its total in.
    s.Add({{"id", "bank"}, {"name", "Bank"},
           {"components", json::array({{{"type", "MoneyBankManager"},
                                        {"fields", {{"startMoneys", 0}, {"moneyText", CRef("moneyCounter", "Text")}}}}})}});
    json icons = json::array();
    // The names run icon.0, icon.1 and on to kMoneyIcons - 1, while a single "icon" object is
    // written further down with a grid count from the same constant. The list and the grid must
    // keep the same count, or a reference would name an icon that does not exist.
    for (int i = 0; i < kMoneyIcons; ++i) icons.push_back(CRef("icon." + std::to_string(i), "Image"));
    s.Add({{"id", "icons"}, {"name", "Money Icons"}, {"parent", "canvas"}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "AddMoneyAnimation"},
                                        {"fields", {{"moneyDestination", Ref("moneyCounter")}, {"moneyImages", icons}}}}})}});
    s.Add({{"id", "icon"}, {"name", "Icon"}, {"parent", "icons"}, {"rect", Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(64, 64))},
           {"grid", {{"count", json::array({kMoneyIcons, 1})}}},
           {"components", json::array({{{"type", "Image"},
                                        {"fields", {{"color", json::array({0.3f, 0.85f, 0.35f, 1})}, {"raycastTarget", false}}}}})}});
    // Added after the rest of the canvas content in this function and stretched over the whole
    // canvas. It starts inactive, and DressScreen uses it as the parent of the level-complete
    // display.
    s.Add({{"id", "fade"}, {"name", "Fade Out"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Image"}, {"fields", {{"color", json::array({0, 0, 0, 0.85f})}}}}})}});
}

// Gives the three effects their final burst, timing and colours in place of the sparse values from
// AddShredder; the stack's burst, for instance, goes from 6 to 24 particles. AddShredder has to
// run first, since the effects are found by id.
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

// Moves and recolours what AddScreen made and adds the panels behind it, so it needs that
// function's objects in place. Where a rect or a fields object is assigned directly, the old one
// is replaced whole and anything still wanted has to be written again.
void DressScreen(SceneWriter& s, const LevelPlan& plan) {
    const json top = V2(0.5f, 1), topRight = V2(1, 1), centre = V2(0.5f, 0.5f);
    const json outline = Color(0.05f, 0.07f, 0.15f, 0.9f);
    // Each insert names the object inserted before it, so the two panels, the coin and the caption
    // end up in that order straight after the canvas. That puts them ahead of the bar and the
    // texts from AddScreen; with Add they would come after them.
    s.InsertAfter("canvas", {{"id", "levelPanel"}, {"name", "Level Panel"}, {"parent", "canvas"},
                             {"rect", Rect(top, top, V2(-60, -130), V2(760, 190))},
                             {"components", json::array({UiImage("panel", Color(0.08f, 0.1f, 0.2f, 0.55f))})}});
    s.InsertAfter("levelPanel", {{"id", "moneyPanel"}, {"name", "Money Panel"}, {"parent", "canvas"},
                                 {"rect", Rect(topRight, topRight, V2(-150, -95), V2(270, 120))},
                                 {"components", json::array({UiImage("panel", Color(0.08f, 0.1f, 0.2f, 0.55f))})}});
    s.InsertAfter("moneyPanel", {{"id", "coin"}, {"name", "Coin"}, {"parent", "canvas"},
                                 {"rect", Rect(topRight, topRight, V2(-235, -95), V2(92, 92))},
                                 {"components", json::array({UiImage("coin", Color(1, 0.8f, 0.15f))})}});
    // The caption is 300 wide around x = -150, so its right-aligned text ends at x = 0. The
    // number's box is 110 wide around x = 80 and starts at 25, which leaves a gap of 25 between
    // the word and the number.
    s.InsertAfter("coin", {{"id", "levelCaption"}, {"name", "Level Caption"}, {"parent", "canvas"},
                           {"rect", Rect(top, top, V2(-150, -85), V2(300, 80))},
                           {"components", json::array({{{"type", "Text"},
                                                        {"fields", {{"text", "Level"}, {"fontSize", 64},
                                                                    {"alignment", "MiddleRight"}, {"outlineColor", outline}}}}})}});
    s.Find("levelLabel")["rect"] = Rect(top, top, V2(80, -85), V2(110, 80));  // a space after "Level"
    // Index 0 is the Text, the only component AddScreen gives this object; a component put in
    // front of it there would receive these fields instead.
    s.Find("levelLabel")["components"][0]["fields"] = {{"text", std::to_string(plan.number)}, {"fontSize", 64},
                                                       {"alignment", "MiddleLeft"}, {"outlineColor", outline}};
    // The level panel spans y from -225 to -35; the bar takes -193 to -147 and the caption above
    // it -125 to -45, so both fit inside without touching.
    s.Find("bar")["rect"] = Rect(top, top, V2(-60, -170), V2(640, 46));
    SetFields(s, "bar", "Image", {{"color", Color(0.1f, 0.1f, 0.14f, 0.85f)}});
    SetFields(s, "barFill", "Image", {{"color", Color(0.35f, 0.9f, 0.35f)}});
    s.Find("moneyCounter")["rect"] = Rect(topRight, topRight, V2(-110, -95), V2(190, 90));
    s.Find("moneyCounter")["components"][0]["fields"] = {{"text", "0"}, {"fontSize", 64}, {"alignment", "MiddleLeft"},
                                                         {"outlineColor", outline}};
    // The fields are replaced as a whole, so raycastTarget has to be repeated here to keep the
    // flying coins from catching touches.
    for (json& o : s.Find("icon")["components"])
        if (o["type"] == "Image") o["fields"] = {{"sprite", "coin"}, {"color", Color(1, 0.8f, 0.15f)}, {"raycastTarget", false}};
    s.Find("icon")["rect"] = Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(90, 90));
    // The joystick: a ring and a knob.
    s.Find("ring")["rect"] = Rect(V2(0, 0), V2(0, 0), V2(0, 0), V2(320, 320));
    SetFields(s, "ring", "Image", {{"sprite", "ring"}, {"color", Color(1, 1, 1, 0.6f)}});
    s.Find("knob")["rect"] = Rect(centre, centre, V2(0, 0), V2(140, 140));
    SetFields(s, "knob", "Image", {{"sprite", "circle"}, {"color", Color(1, 1, 1, 0.85f)}});
    // Level complete: a lighter fade with a banner and falling, turning confetti.
    SetFields(s, "fade", "Image", {{"color", Color(0.05f, 0.05f, 0.15f, 0.45f)}});
    // Banner and confetti are children of the fade, which starts inactive, so they appear together
    // with it and need no switch of their own.
    s.Add({{"id", "completeBanner"}, {"name", "Complete Banner"}, {"parent", "fade"},
           {"rect", Rect(centre, centre, V2(0, 280), V2(940, 230))},
           {"components", json::array({UiImage("panel", Color(0.98f, 0.55f, 0.12f, 0.95f))})}});
    s.Add({{"id", "completeLabel"}, {"name", "Complete Label"}, {"parent", "completeBanner"}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({{{"type", "Text"},
                                        {"fields", {{"text", "Level " + std::to_string(plan.number) + " complete!"},
                                                    {"fontSize", 96}, {"outlineColor", Color(0.45f, 0.15f, 0.0f, 0.95f)}}}}})}});
    const json colours[] = {Color(1, 0.3f, 0.3f), Color(0.3f, 0.8f, 1), Color(1, 0.85f, 0.2f), Color(0.4f, 0.95f, 0.4f),
                            Color(0.9f, 0.4f, 1)};
    unsigned seed = 777;
    // Returns a number from 0 to 1, both included, and advances the seed. The unsigned
    // multiplication wraps on overflow, which the generator depends on. The result is taken from
    // 16 middle bits: from seed 777 the first call gets 58425, and 58425 / 65535 is about 0.89.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    // The fixed seed gives the same sequence of numbers on every run. One more or one fewer call
    // of next() in the loop shifts the values of all pieces after it.
    for (int i = 0; i < 48; ++i) {
        // Starting points spread over x from 0 to 1080 and y from 900 to 1900, so the pieces do
        // not come down in one line; the first x is 1080 * 0.89, about 963.
        const float x = 1080 * next(), y = 900 + 1000 * next();
        // The pieces have no id because nothing refers to them. Each drifts sideways by at most 30
        // either way while moving 700 down, with a period from 3 to 5 and a turning speed from 150
        // to 400, so neighbours soon fall out of step.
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

}  // namespace levelgen
