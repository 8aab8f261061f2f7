/*
 * Adds the ad-backed offers to the scene as JSON objects: a money button, two timed bonuses and
 * the confirmation panel, plus the trigger box over the yard. AddBonuses is the way in, and its
 * helpers append to the SceneWriter in drawing order. The objects are tied together by id strings
 * passed to Ref, CRef and Call, so a renamed id must be changed at each use. LayOutScreen in
 * Layout.cpp looks up several of these ids without checking and replaces their rects, so it has to
 * run after AddBonuses.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {
namespace {

// The bonus offers: the money bonus drifting down in the interstitial countdown's windows, and
// two timed rewarded bonuses at the left edge (the vehicle's extra speed and the shredder's free
// send) with their play area over the ground and the shared confirmation panel, drawn last.
// The timed bonuses sit low enough that the puzzle board at rest (top left) clears them.
constexpr float kTimedBonusSeconds = 60.0f;

// The MoneyBonus component sits on an object of its own because the button starts inactive, and a
// component on the button would be inactive with it. Ref gets nothing but an id, so
// moneyBonusButton can be named here before it is added below.
void AddMoneyBonus(SceneWriter& s) {
    s.Add({{"id", "moneyBonus"}, {"name", "Money Bonus"},
           {"components", json::array({{{"type", "MoneyBonus"},
                                        {"fields", {{"button", Ref("moneyBonusButton")},
                                                    {"bonusList", json::array({100, 150, 200, 300})}}}}})}});
    // LayOutScreen replaces this rect with one hung 400 below the top edge. On the 1920-high
    // layout both give the same height: the centre is at 960, and 960 - 560 = 400. On a taller
    // screen they differ, so a change of place has to be made in ClearBannerStrip as well.
    s.Add({{"id", "moneyBonusButton"}, {"name", "Money Bonus Button"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 560), V2(190, 190))},
           {"components", json::array({Image("coin", json::array({1.0f, 0.8f, 0.15f, 1})),
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({Call("moneyBonus", "MoneyBonus", "RewardMoney")})}}}}})}});
    s.Add({{"id", "moneyBonusAd"}, {"name", "Ad Badge"}, {"parent", "moneyBonusButton"},
           {"rect", Rect(V2(1, 1), V2(1, 1), V2(-12, -12), V2(64, 64))},
           {"components", json::array({Image("ad_badge", json::array({0.95f, 0.3f, 0.25f, 1}), false)})}});
}

// One timed bonus button: `y` its anchored height at the left edge, `look` the icon's colour.
void AddTimedBonus(SceneWriter& s, const std::string& id, const std::string& name, float y, const std::string& icon,
                   const std::string& label, json look, json onActivate, json onDeactivate) {
    // The root holds the controller and stays active, while its children Offer and Running are the
    // two looks to swap. The rect's x repeats offScreenX, so the button starts hidden: with a
    // centred pivot and a width of 190, its right edge is at -130 + 95 = -35. The details picture
    // is picked by icon name, and any icon but bonus_speed gets send_details, so a third bonus
    // needs a case of its own here.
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
    // The label and the badge are children of the Offer, so they disappear together with it when
    // the Running look takes over.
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
    // The text is kTimedBonusSeconds (60) written out by hand. Change the two together, or the
    // strip starts out with the wrong time.
    s.Add({{"id", id + "Timer"}, {"name", "Timer"}, {"parent", id + "Strip"}, {"rect", Fill()},
           {"components", json::array({Label("01:00", 40, json::array({1, 1, 1, 1}))})}});
}

// The root "confirm" is active from the start and fills the canvas, while the panel under it
// starts inactive. RewardedConfirmation gets the root's own Image and the panel as separate
// references, so it can switch each without the other. The ids are fixed, unlike the prefixed ones
// of AddTimedBonus, so a scene can hold one such panel.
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
    // The starting picture is one of the two names AddTimedBonus hands out as details; the same
    // Image serves both bonuses.
    s.Add({{"id", "confirmDetails"}, {"name", "Details"}, {"parent", "confirmPanel"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, 70), V2(720, 540))},
           {"components", json::array({Image("speed_details", json::array({1, 1, 1, 1}), false)})}});
    // The button is tied to the panel's component twice: RewardedConfirmation holds it as
    // confirmationButton, and a press also calls Toggle with false.
    s.Add({{"id", "confirmButton"}, {"name", "Watch Ad"}, {"parent", "confirmPanel"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, 150), V2(600, 150))},
           {"components", json::array({Image("rounded", json::array({0.2f, 0.7f, 0.3f, 1})),
                                       {{"type", "Button"},
                                        {"fields", {{"onClick", json::array({Call("confirm", "RewardedConfirmation",
                                                                                  "Toggle", false)})}}}}})}});
    s.Add({{"id", "confirmButtonBadge"}, {"name", "Ad Badge"}, {"parent", "confirmButton"},
           {"rect", Rect(V2(0, 0.5f), V2(0, 0.5f), V2(80, 0), V2(84, 84))},
           {"components", json::array({Image("ad_badge", json::array({1, 1, 1, 1}), false)})}});
    // The label leaves room for the badge at the left: stretched over the 600-wide button, it is
    // 80 narrower and shifted right by 40, so its box runs from 80 to 600.
    s.Add({{"id", "confirmButtonLabel"}, {"name", "Label"}, {"parent", "confirmButton"},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(40, 0), V2(-80, 0))},
           {"components", json::array({Label("WATCH AD", 60, json::array({1, 1, 1, 1}))})}});
    // Anchored 60 below the panel's bottom edge, the hint lies on the dark backdrop, where the tap
    // it describes has to land.
    s.Add({{"id", "confirmHint"}, {"name", "Hint"}, {"parent", "confirmPanel"},
           {"rect", Rect(V2(0.5f, 0), V2(0.5f, 0), V2(0, -60), V2(860, 60))},
           {"components", json::array({Label("tap outside to close", 44, json::array({1, 1, 1, 0.8f}))})}});
}

}  // namespace

// The trigger's centre is the middle of the bounds and its size their span: minX -10 and maxX 14
// give a centre of 2 and a width of 24. Centre 1 and height 2 cover y from 0 to 2. As a trigger it
// only detects; the fence does the blocking.
void AddBonuses(SceneWriter& s, const Bounds& b) {
    // The play area: the yard inside the fence, a little higher than the vehicle.
    s.Add({{"id", "playArea"}, {"name", "Play Area"},
           {"transform", Xf(Vec(0.5f * (b.minX + b.maxX), 1, 0.5f * (b.minZ + b.maxZ)))},
           {"components", json::array({{{"type", "BoxCollider"},
                                        {"fields", {{"isTrigger", true}, {"size", Vec(b.maxX - b.minX, 2, b.maxZ - b.minZ)}}}},
                                       {{"type", "PlayAreaChecker"}}})}});
    AddMoneyBonus(s);
    // Activate and deactivate call the same method with true and false, so the pair must stay
    // matched or the effect would outlast its timer. FrameTheYard later moves the two buttons to
    // heights 295 and 35, so these heights hold only until LayOutScreen runs.
    AddTimedBonus(s, "speedBonus", "Speed Bonus", 255, "bonus_speed", "SPEED", json::array({0.2f, 0.55f, 0.95f, 1}),
                  json::array({Call("player", "PlayerMove", "ToggleExtraSpeed", true)}),
                  json::array({Call("player", "PlayerMove", "ToggleExtraSpeed", false)}));
    AddTimedBonus(s, "sendBonus", "Free Send Bonus", -25, "bonus_send", "AUTO SEND", json::array({0.95f, 0.55f, 0.15f, 1}),
                  json::array({Call("shredder", "ShredderCollectManager", "ToggleFreeSend", true)}),
                  json::array({Call("shredder", "ShredderCollectManager", "ToggleFreeSend", false)}));
    AddConfirmation(s);
}

}  // namespace levelgen
