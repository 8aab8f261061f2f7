#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "bonuses/MoneyBonus.h"
#include "bonuses/RewardedBonusController.h"
#include "bonuses/RewardedConfirmation.h"
#include "exchange/MoneySpawn.h"
#include "exchange/ShredderCollectManager.h"
#include "game/Tags.h"
#include "game/Level.h"
#include "platform/ads/LocalAdOverlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRaycast.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/World.h"
#include "progress/MoneyBankManager.h"
#include "puzzles/PuzzleContacted.h"
#include "puzzles/PuzzleUIManager.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/RollerCollectManager.h"
#include "vehicle/PlayerMove.h"
#include "upgrades/CapacityUpgrade.h"
#include "upgrades/PowerUpgrade.h"
#include "upgrades/SpeedUpgrade.h"
#include "upgrades/UpgradeOpen.h"

namespace game {
namespace {

constexpr double kAdPause = 20.0;        // seconds between two rewarded ads the bot asks for, for
                                         // bonuses and for free upgrades each
constexpr double kStuckSeconds = 0.6;    // no progress this long: step aside
constexpr double kSideStepSeconds = 0.5;
constexpr float kTooClose = 0.9f;        // a target nearer the vehicle's centre than the roller
constexpr double kBackOffSeconds = 0.35;
constexpr double kSampleEvery = 5.0;     // money samples in the report, game seconds
constexpr float kAtShredder = 4.0f;      // the roller this near the shredder is at it
constexpr double kCasualReaction = 0.3;   // the casual player looks afresh this often, seconds
constexpr float kCasualSwing = 0.35f;    // and its stick swings this far (radians) to either side
constexpr double kCasualAdPause = 15.0;  // and it asks for the next ad this soon
// The bot's reckoning of an upgrade's worth.
constexpr double kUnloadSeconds = 2.5;   // at the shredder and the stack, a trip
constexpr double kSlowSeconds = 0.05;    // a too-hard piece slows the vehicle this long
constexpr float kCapacityStep = 20.0f;   // what a level of capacity adds (after the first ones)
constexpr float kSpeedStep = 0.5f;       // and a level of speed
constexpr int kTopPower = 13;            // power that does for every level from the 14th on
constexpr double kWorthSeconds = 3.0;    // an upgrade that saves less is not worth its money
constexpr double kFloorLookSeconds = 0.5;

bool Shown(const platform::GameObject* o) { return o && o->activeInHierarchy(); }

bool ColliderOn(const platform::GameObject& o) {
    const auto* c = o.GetComponent<platform::Collider>();
    return c && c->enabled() && o.activeInHierarchy();
}

glm::vec3 Position(const platform::GameObject& o) { return o.transform().position(); }

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The right answer's button: the one whose CheckAnswer entry passes true.
const platform::GameObject* RightAnswer(const platform::GameObject& panel, const platform::Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->transform().parent() != &panel.transform()) continue;
        const auto* button = o->GetComponent<platform::Button>();
        if (!button) continue;
        for (const auto& e : button->onClick.entries())
            if (const bool* right = std::get_if<bool>(&e.arg); right && *right) return o.get();
    }
    return nullptr;
}

}  // namespace

std::optional<Autoplay::Profile> Autoplay::ProfileNamed(const std::string& name) {
    if (name == "best") return Profile::Best;
    if (name == "casual") return Profile::Casual;
    if (name == "thrifty") return Profile::Thrifty;
    return std::nullopt;
}

const char* Autoplay::NameOf(Profile profile) {
    switch (profile) {
        case Profile::Casual: return "casual";
        case Profile::Thrifty: return "thrifty";
        case Profile::Best: break;
    }
    return "best";
}

double Autoplay::AdPause() const { return profile_ == Profile::Casual ? kCasualAdPause : kAdPause; }

template <class T>
T* Autoplay::One() {
    platform::Ref<platform::Component>& kept = found_[std::type_index(typeid(T))];
    if (platform::Component* c = kept.Get(); c && c->gameObject().activeInHierarchy()) return static_cast<T*>(c);
    T* found = world_->scene().FindObjectOfType<T>();
    kept.Reset(found);
    return found;
}

Autoplay::Autoplay(unsigned long long seed, std::ostream* report, Profile profile)
    : report_(report), seed_(seed), profile_(profile) {
    // The seed only chooses which way the bot first steps round an obstacle.
    sideSign_ = (seed_ % 2 == 0) ? -1.0f : 1.0f;
}

void Autoplay::Sample(platform::InputState& state, double time, long long) {
    state.stickAxes = glm::vec2(0.0f);
    state.pointerHeld = false;
    if (!world_) {
        state.pointerPressed = false;
        return;
    }
    now_ = time;
    Observe(time);
    // The casual player notices buttons and makes plans only now and then.
    const bool thinks = profile_ != Profile::Casual || time >= nextThought_;
    if (thinks && profile_ == Profile::Casual) {
        nextThought_ = time + kCasualReaction;
        heldDir_.reset();
    }
    if (tap_ || (thinks && PlanTap(time))) {
        // A tap: one frame up, one down on the button, one up again; then the drag restarts.
        dragging_ = false;
        state.pointerPosition = tap_->at;
        state.pointerHeld = tap_->step == 1;
        if (++tap_->step > 2) tap_.reset();
    } else {
        Drive(state, time);
    }
    state.pointerPressed = state.pointerHeld && !held_;
    held_ = state.pointerHeld;
}

void Autoplay::Observe(double time) {
    platform::Scene& scene = world_->scene();
    const int index = scene.buildIndex();
    if (&scene != seenScene_) {
        found_.clear();
        seenScene_ = &scene;
    }
    if (index != scene_) {
        // A level scene gives way to the next scene: the level is done when its floor is.
        if (scene_ >= kFirstLevelIndex && index != scene_) FinishLevel(time, index);
        if (index >= kFirstLevelIndex) {
            if (firstLevel_ < 0) firstLevel_ = index;
            level_ = LevelFigures{};
            level_.scene = index;
            level_.startTime = time;
            loadWasFull_ = false;
            lastMoney_ = -1;
            goal_ = Goal::Collect;
            stations_.clear();
            bonusRunning_.clear();
            moneyBonusOffered_ = false;
            floorSeen_ = FloorSeen{};
        }
        scene_ = index;
    }
    if (scene_ < kFirstLevelIndex) return;
    const int moneyBefore = lastMoney_;
    // The bank loads the saved balance in its first frame (after this sample): it is read from
    // the level's second frame on, so that the balance carried in is not taken for income.
    const auto* bank = One<MoneyBankManager>();
    if (bank && time - level_.startTime > 0.0) {
        if (level_.startBalance < 0) level_.startBalance = bank->money;
        level_.endBalance = bank->money;
        if (lastMoney_ >= 0 && bank->money > lastMoney_) level_.earned += bank->money - lastMoney_;
        if (lastMoney_ >= 0 && bank->money < lastMoney_) level_.spent += lastMoney_ - bank->money;
        lastMoney_ = bank->money;
        if (report_ && time - lastSample_ >= kSampleEvery) {
            lastSample_ = time;
            *report_ << nlohmann::json{{"kind", "money"}, {"time", std::round(time * 100) / 100}, {"money", bank->money}}
                            .dump()
                     << "\n";
        }
    }
    // The stations draw their saved levels in their first frames: counting starts after those.
    if (time - level_.startTime > 0.5) CountUpgrades();
    CountBonuses(moneyBefore);
    // Ads: counted when one comes on the screen.
    const auto* overlay = world_->persistentScene().FindObjectOfType<platform::LocalAdOverlay>(true);
    const bool adNow = overlay && Shown(overlay->panel.Get());
    if (adNow && !adShown_) ++level_.ads;
    adShown_ = adNow;
    // Trips: a load that reaches the shredder and empties there (while the free send bonus
    // pulls pieces from across the level, the load empties on the floor: no trip).
    if (const auto* roller = One<RollerCollectManager>()) {
        const auto* shredder = One<ShredderCollectManager>();
        if (!roller->empty()) loadWasFull_ = true;
        else if (loadWasFull_) {
            if (shredder && FlatDistance(Position(roller->gameObject()), Position(shredder->gameObject())) < kAtShredder)
                ++level_.trips;
            loadWasFull_ = false;
        }
    }
}

// Upgrades: counted as the stations' levels go up; a purchase raises the price with the level.
void Autoplay::CountUpgrades() {
    const auto* zone = One<UpgradeOpen>();
    if (!zone) return;
    const std::pair<const char*, const UpgradeStation*> stations[] = {
        {"capacity", zone->capacity.Get()}, {"speed", zone->speed.Get()}, {"power", zone->power.Get()}};
    for (const auto& [kind, station] : stations) {
        if (!station) continue;
        const StationSeen now{station->level(), station->price};
        auto [seen, fresh] = stations_.try_emplace(kind, now);
        if (!fresh && now.level > seen->second.level)
            (now.price != seen->second.price ? level_.upgrades : level_.freeUpgrades)[kind] += now.level - seen->second.level;
        seen->second = now;
    }
}

// Bonuses: a timed bonus when it starts running, the money bonus when it is withdrawn as the
// bank grows (its reward; a bonus that sinks away unpaid does not count).
void Autoplay::CountBonuses(int moneyBefore) {
    platform::Scene& scene = world_->scene();
    for (const RewardedBonusController* b : scene.FindObjectsOfType<RewardedBonusController>()) {
        const std::string kind = b->gameObject().name().find("Speed") != std::string::npos ? "speed" : "send";
        bool& was = bonusRunning_[kind];
        if (b->isRunning() && !was) ++level_.bonuses[kind];
        was = b->isRunning();
    }
    if (const auto* bonus = One<MoneyBonus>()) {
        if (moneyBonusOffered_ && !bonus->isOffered() && moneyBefore >= 0 && lastMoney_ > moneyBefore) ++level_.bonuses["money"];
        moneyBonusOffered_ = bonus->isOffered();
    }
}

void Autoplay::FinishLevel(double time, int nextScene) {
    ++cleared_;
    if (report_) {
        nlohmann::json upgrades = nlohmann::json::object(), freeUpgrades = nlohmann::json::object();
        for (const char* kind : {"power", "speed", "capacity"}) {
            upgrades[kind] = level_.upgrades[kind];
            freeUpgrades[kind] = level_.freeUpgrades[kind];
        }
        nlohmann::json bonuses = nlohmann::json::object();
        for (const char* kind : {"money", "speed", "send"}) bonuses[kind] = level_.bonuses[kind];
        *report_ << nlohmann::json{{"kind", "level"},
                                   {"scene", level_.scene},
                                   {"level", LevelNumber(level_.scene)},
                                   {"profile", NameOf(profile_)},
                                   {"seconds", std::round((time - level_.startTime) * 100) / 100},
                                   {"trips", level_.trips},
                                   {"startBalance", std::max(level_.startBalance, 0LL)},
                                   {"earned", level_.earned},
                                   {"spent", level_.spent},
                                   {"endBalance", level_.endBalance},
                                   {"upgrades", upgrades},
                                   {"freeUpgrades", freeUpgrades},
                                   {"ads", level_.ads},
                                   {"bonuses", bonuses},
                                   {"time", std::round(time * 100) / 100}}
                        .dump()
                 << std::endl;
    }
    // After the last level the game starts again at the first one (through the loader).
    if (nextScene < level_.scene) wrapped_ = true;
}

bool Autoplay::TapObject(const platform::GameObject* object) {
    if (!Shown(object)) return false;
    const auto* rect = dynamic_cast<const platform::RectTransform*>(&object->transform());
    if (!rect) return false;
    tap_ = Tap{rect->screenRect().center(), 0};
    return true;
}

bool Autoplay::PlanTap(double time) {
    platform::Scene& scene = world_->scene();
    // An ad on the screen: wait for its close button.
    if (const auto* overlay = world_->persistentScene().FindObjectOfType<platform::LocalAdOverlay>(true);
        overlay && Shown(overlay->panel.Get()))
        return TapObject(overlay->closeButton.Get());
    if (scene_ < kFirstLevelIndex) {
        for (const auto& o : scene.objects())
            if (o->name() == "Agree Button" && Shown(o.get())) return TapObject(o.get());
        return false;
    }
    if (const auto* board = One<PuzzleUIManager>(); board && Shown(board->answerPanel.Get()))
        if (const platform::GameObject* right = RightAnswer(*board->answerPanel, scene)) return TapObject(right);
    // A timed bonus's panel, popped open (it takes taps outside only while open): watch the ad.
    if (const auto* confirm = One<RewardedConfirmation>();
        confirm && confirm->panel && confirm->confirmationButton && confirm->pointerClickImage &&
        confirm->pointerClickImage->enabled() && Shown(&confirm->panel->gameObject()) &&
        confirm->panel->localScale().x > 0.99f)
        return TapObject(&confirm->confirmationButton->gameObject());
    const auto* zone = One<UpgradeOpen>();
    if (!zone || !Shown(zone->upgradeMenu.Get())) return PlanBonusTap(time);
    const auto* bank = One<MoneyBankManager>();
    const std::pair<const char*, UpgradeStation*> stations[] = {
        {"capacity", zone->capacity.Get()}, {"speed", zone->speed.Get()}, {"power", zone->power.Get()}};
    // The best value for money among the upgrades it can afford.
    const platform::GameObject* best = nullptr;
    double bestValue = 0.0;
    (void)bank;
    for (const auto& [kind, station] : stations) {
        if (!station || !WorthBuying(kind, *station)) continue;
        const platform::GameObject* buy = station->buttonType[UpgradeStation::kBuyButton].Get();
        if (!Shown(buy)) continue;
        const double value = ValueForMoney(kind, *station);
        if (!best || value > bestValue) best = buy, bestValue = value;
    }
    if (best && TapObject(best)) return true;
    if (profile_ != Profile::Thrifty)
        for (const auto& [kind, station] : stations) {
            (void)kind;
            if (!station || station->buttonType.size() < 2) continue;
            const platform::GameObject* free = station->buttonType[UpgradeStation::kRewardedButton].Get();
            if (Shown(free) && time - lastFreeUpgradeTime_ >= AdPause() && TapObject(free)) {
                lastFreeUpgradeTime_ = time;
                return true;
            }
        }
    return PlanBonusTap(time);
}

double Autoplay::SecondsSaved(const char* kind, const UpgradeStation& station) {
    platform::Scene& scene = world_->scene();
    const auto* roller = One<RollerCollectManager>();
    const auto* shredder = One<ShredderCollectManager>();
    const platform::GameObject* player = scene.FindWithTag(tags::kPlayer);
    const auto* move = player ? player->GetComponent<PlayerMove>() : nullptr;
    if (!roller || !shredder || !move || station.price <= 0) return 0.0;
    // What is left of the floor (and as much again: a next level is no smaller), and how far
    // its pieces lie from the shredder on the average.
    if (now_ - floorSeen_.time >= kFloorLookSeconds) {
        floorSeen_ = FloorSeen{now_, 0.0, 0.0, 0.0};
        for (platform::GameObject* piece : scene.FindGameObjectsWithTag(tags::kBrokeFloor)) {
            if (!ColliderOn(*piece)) continue;
            floorSeen_.left += 1.0;
            if (const auto* p = piece->GetComponent<ParticleBeforeCollected>(); p && p->lowPower()) floorSeen_.tooHard += 1.0;
            floorSeen_.distance += FlatDistance(Position(*piece), Position(shredder->gameObject()));
        }
        if (floorSeen_.left > 0.0) floorSeen_.distance /= floorSeen_.left;
    }
    if (floorSeen_.left == 0.0) return 0.0;
    const double left = 2.0 * floorSeen_.left, tooHard = 2.0 * floorSeen_.tooHard, distance = floorSeen_.distance;
    const double speed = std::max(1.0f, move->normalSpeed()), capacity = std::max(1, roller->maxCollect);
    const double trip = 2.0 * distance / speed + kUnloadSeconds;
    double saved = 0.0;
    if (std::string(kind) == "capacity") {
        saved = (left / capacity - left / (capacity + kCapacityStep)) * trip;
    } else if (std::string(kind) == "speed") {
        // The road: to and from the shredder each trip, and from piece to piece.
        const double road = left / capacity * 2.0 * distance + left * 0.6;
        saved = road / speed - road / (speed + kSpeedStep);
    } else {
        const int need = std::min(LevelNumber(scene.buildIndex()) + 1, kTopPower);
        const int missing = need - roller->powerLevel();
        if (missing > 0) saved = tooHard * kSlowSeconds / missing;
    }
    return saved;
}

double Autoplay::ValueForMoney(const char* kind, const UpgradeStation& station) {
    return station.price > 0 ? SecondsSaved(kind, station) / station.price : 0.0;
}

bool Autoplay::WorthBuying(const char* kind, const UpgradeStation& station) {
    const auto* bank = One<MoneyBankManager>();
    if (station.buttonType.size() != 2 || !bank || bank->money < station.price) return false;
    const platform::GameObject* buy = station.buttonType[UpgradeStation::kBuyButton].Get();
    return buy && buy->activeSelf() && SecondsSaved(kind, station) >= kWorthSeconds;
}

// The money bonus while it drifts down, else a timed bonus whose offer has slid in.
bool Autoplay::PlanBonusTap(double time) {
    if (profile_ == Profile::Thrifty || time - lastAdTime_ < AdPause()) return false;
    platform::Scene& scene = world_->scene();
    if (const auto* bonus = One<MoneyBonus>(); bonus && bonus->isOffered() && TapObject(bonus->button.Get())) {
        lastAdTime_ = time;
        return true;
    }
    for (const RewardedBonusController* b : scene.FindObjectsOfType<RewardedBonusController>()) {
        const auto* rect = platform::RectOf(b->gameObject());
        if (b->isRunning() || !rect || std::abs(rect->anchoredPosition().x - b->buttonInScreenX) > 1.0f) continue;
        if (TapObject(b->enabledHolder.Get())) {
            lastAdTime_ = time;
            return true;
        }
    }
    return false;
}

std::optional<glm::vec3> Autoplay::Target(const glm::vec3& from) {
    platform::Scene& scene = world_->scene();
    const auto* roller = One<RollerCollectManager>();
    const auto* shredder = One<ShredderCollectManager>();
    const auto* stack = One<MoneySpawn>();
    const auto* zone = One<UpgradeOpen>();
    const auto* bank = One<MoneyBankManager>();
    if (!roller) return std::nullopt;
    // The piece it is driving to, while that is still on the floor; else the nearest piece
    // still there, or the nearest puzzle piece still to reveal. Keeping to one piece matters:
    // with two pieces equally far on either side, the nearest flips each time the vehicle
    // turns to one of them, and the vehicle would turn on the spot for ever.
    std::optional<glm::vec3> nearest;
    const platform::GameObject* chosen = piece_.Get();
    if (chosen && (!ColliderOn(*chosen) || (roller->full() && chosen->GetComponent<PuzzleContacted>()))) chosen = nullptr;
    if (!chosen) {
        float best = std::numeric_limits<float>::max();
        const auto consider = [&](const platform::GameObject& o) {
            if (!ColliderOn(o)) return;
            const float d = FlatDistance(Position(o), from);
            if (d < best) {
                best = d;
                chosen = &o;
            }
        };
        for (platform::GameObject* piece : scene.FindGameObjectsWithTag(tags::kBrokeFloor)) consider(*piece);
        if (!roller->full())
            for (PuzzleContacted* p : scene.FindObjectsOfType<PuzzleContacted>()) consider(p->gameObject());
    }
    piece_.Reset(const_cast<platform::GameObject*>(chosen));
    if (chosen) nearest = Position(*chosen);
    // An upgrade to buy, or (on the pad, once the pause between ads is over) one to take free.
    bool affordable = false;
    if (zone && bank)
        for (const auto& [kind, st] : {std::pair<const char*, const UpgradeStation*>{"capacity", zone->capacity.Get()},
                                       {"speed", zone->speed.Get()}, {"power", zone->power.Get()}}) {
            if (!st || st->buttonType.size() != 2) continue;
            const platform::GameObject* free = st->buttonType[UpgradeStation::kRewardedButton].Get();
            if (WorthBuying(kind, *st)) affordable = true;
            if (goal_ == Goal::Upgrade && profile_ != Profile::Thrifty && Shown(free) && now_ - lastFreeUpgradeTime_ >= AdPause())
                affordable = true;
        }
    const bool billsWaiting = stack && !stack->moneys.empty();
    // Each errand lasts until it is done, so that the first piece shredded does not turn the
    // bot back to the floor.
    if (goal_ == Goal::Shred && roller->empty()) goal_ = billsWaiting ? Goal::Bank : Goal::Collect;
    if (goal_ == Goal::Bank && !billsWaiting) goal_ = affordable ? Goal::Upgrade : Goal::Collect;
    if (goal_ == Goal::Upgrade && !affordable) goal_ = Goal::Collect;
    if (goal_ == Goal::Collect) {
        if (!roller->empty() && (roller->full() || !nearest)) goal_ = Goal::Shred;
        else if (roller->empty() && billsWaiting && !nearest) goal_ = Goal::Bank;
    }
    if (goal_ == Goal::Shred && shredder) return Position(shredder->gameObject());
    if (goal_ == Goal::Bank && stack) return Position(stack->gameObject());
    if (goal_ == Goal::Upgrade && zone) return Position(zone->gameObject());
    return nearest;
}

void Autoplay::Drive(platform::InputState& state, double time) {
    platform::Scene& scene = world_->scene();
    const platform::GameObject* player = scene.FindWithTag(tags::kPlayer);
    const auto* stick = One<platform::Joystick>();
    if (scene_ < kFirstLevelIndex || !player || !stick) return;
    const glm::vec3 at = Position(*player);
    now_ = time;
    // The casual player keeps its way until it looks again.
    if (heldDir_ && time >= sideStepUntil_ && time >= backOffUntil_) {
        Steer(state, *stick, *heldDir_);
        return;
    }
    const std::optional<glm::vec3> target = Target(at);
    if (!target) {
        dragging_ = false;
        return;
    }
    glm::vec2 dir(target->x - at.x, target->z - at.z);
    // Under the vehicle, behind the roller: back off and come at it again, roller first.
    if (glm::length(dir) < kTooClose && time > backOffUntil_) backOffUntil_ = time + kBackOffSeconds;
    if (glm::length(dir) < 0.05f) {
        const glm::vec3 f = player->transform().forward();
        dir = glm::vec2(f.x, f.z);
    }
    dir = glm::normalize(dir);
    if (time < backOffUntil_) dir = -dir;
    // Stuck against a wall or a station: step to the side for a moment. Progress is the
    // ground gained since the last mark, so rocking to and fro does not count as moving.
    if (FlatDistance(at, lastPos_) > 0.5f) {
        lastPos_ = at;
        lastMoveTime_ = time;
    } else if (time - lastMoveTime_ > kStuckSeconds && time > sideStepUntil_) {
        sideStepUntil_ = time + kSideStepSeconds;
        sideSign_ = -sideSign_;
        lastMoveTime_ = time;
        piece_.Reset();  // after the step, the nearest piece from there
    }
    if (time < sideStepUntil_) dir = glm::vec2(-dir.y, dir.x) * sideSign_;
    if (profile_ == Profile::Casual) {
        // Less straight: the way swings to either side, slowly, a different swing each seed.
        const float swing = kCasualSwing * static_cast<float>(std::sin(time * 1.7 + static_cast<double>(seed_ % 7)));
        const float c = std::cos(swing), s = std::sin(swing);
        dir = glm::vec2(c * dir.x - s * dir.y, s * dir.x + c * dir.y);
        heldDir_ = dir;
    }
    Steer(state, *stick, dir);
}

void Autoplay::Steer(platform::InputState& state, const platform::Joystick& stick, glm::vec2 dir) {
    // A person's drag: press where the stick may start, then pull the finger that way. A press
    // the stick did not take (the scene was still coming in) is lifted and made again.
    if (dragging_ && !stick.isPressed()) {
        dragging_ = false;
        return;
    }
    // A new press goes down only on the stick's own area: with a panel over it (a bonus's
    // confirmation popping in or out) it would press the panel's buttons instead.
    if (!dragging_ && platform::RaycastTopmost(world_->ui(), anchor_) != &stick.gameObject()) return;
    const float range = stick.handleRange * stick.transform().lossyScale().x;
    state.pointerHeld = true;
    state.pointerPosition = dragging_ ? anchor_ + dir * range : anchor_;
    dragging_ = true;
}

}  // namespace game
