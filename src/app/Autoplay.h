#pragma once
// Autoplay: a bot that plays the game through the same input a person gives it. Every frame it
// fills the pointer and stick state (as a script would): it drags the on-screen stick towards
// what it wants and taps buttons where they are on the screen. It only reads the scene to
// decide (where the pieces, stations and buttons are, what the load holds); it never moves or
// changes anything itself.
//
// What it does, most urgent first: agree to consent; close an ad once its close button shows;
// answer the puzzle right; confirm a timed bonus on its panel; buy every upgrade it can afford
// while on the upgrade pad, or take a free one through a rewarded ad; take the money bonus and
// the timed bonuses (speed, free send) through their buttons, one rewarded ad at a time and
// with a pause between two; then drive: to the shredder with a full load (or when the
// floor is empty), to the money stack while bills lie on it, to the upgrade pad when an
// upgrade is affordable, else to the nearest piece (puzzle pieces included).
//
// Upgrades go by value for money: for each station it can buy, the bot reckons the game seconds
// the next level of the station would save over the rest of this level and one more of its size
// (capacity: fewer trips to the shredder; speed: less time on the road; power: no slow-downs on
// the hard pieces once the power is high enough for the level, a share of that for each level
// still missing), divides by the price and buys the best of those it can afford.
//
// Profiles (the kind of player): best plays as above; casual reacts slower (it makes a new plan
// and notices buttons only every kCasualReaction seconds), drives less straight (its stick swings
// to either side of the way) and takes every offer (bonuses and free upgrades, with half the
// a shorter pause between two ads than the best player); thrifty never watches an ad (no bonus, no free upgrade).
//
// It also keeps per-level figures (game time, trips, the balance at the start and the end, money
// earned in the level and spent, upgrades by kind
// bought with money and taken free for an ad, ads watched, bonuses taken) and writes one JSON
// line per cleared level, and money samples, to a report.

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <typeindex>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace platform {
class GameObject;
class Scene;
class Joystick;
class World;
}  // namespace platform

namespace game {

class Autoplay : public platform::InputSource {
public:
    enum class Profile { Best, Casual, Thrifty };
    // "best", "casual", "thrifty"; nothing for another name.
    static std::optional<Profile> ProfileNamed(const std::string& name);
    static const char* NameOf(Profile profile);

    // The figures of one level, from its start to the load of the next scene.
    struct LevelFigures {
        int scene = 0;           // scene list index
        double startTime = 0.0;  // game seconds
        int trips = 0;           // loads taken to the shredder
        long long startBalance = -1;  // the bank at the level's start (the balance carried in)
        long long endBalance = 0;     // the bank when the level gave way
        long long earned = 0;         // money the level paid in (the carried-in balance is not income)
        long long spent = 0;
        std::map<std::string, int> upgrades;      // "power", "speed", "capacity": bought with money
        std::map<std::string, int> freeUpgrades;  // the same kinds, given for a rewarded ad
        int ads = 0;                              // rewarded and interstitial ads shown
        std::map<std::string, int> bonuses;       // "money", "speed", "send": taken
    };

    // `report`: where the JSON lines go (may be null).
    explicit Autoplay(unsigned long long seed, std::ostream* report = nullptr, Profile profile = Profile::Best);

    // The world the bot reads; set once it exists, before the first frame.
    void Attach(platform::World& world) { world_ = &world; }
    void Sample(platform::InputState& state, double time, long long frame) override;

    // Levels cleared so far, and whether the run has come back to the first level after the last.
    int levelsCleared() const { return cleared_; }
    bool wrapped() const { return wrapped_; }

private:
    enum class Goal { Collect, Shred, Bank, Upgrade };
    struct Tap {
        glm::vec2 at{0.0f};
        int step = 0;  // 0: pointer up, 1: down on the button, 2: up again
    };

    void Observe(double time);
    void FinishLevel(double time, int nextScene);
    bool PlanTap(double time);
    bool PlanBonusTap(double time);
    void CountUpgrades();
    void CountBonuses(int moneyBefore);
    void Drive(platform::InputState& state, double time);
    // Drags the stick from its anchor towards `dir` (a unit vector on the ground).
    void Steer(platform::InputState& state, const platform::Joystick& stick, glm::vec2 dir);
    std::optional<glm::vec3> Target(const glm::vec3& from);
    bool TapObject(const platform::GameObject* object);
    // The level's one active component of type T: found once and kept while it stays there and
    // active (a search walks every kind of component, and the bot asks many times a frame).
    template <class T>
    T* One();
    // Game seconds the next level of `station` would save; per coin of its price.
    double SecondsSaved(const char* kind, const class UpgradeStation& station);
    double ValueForMoney(const char* kind, const class UpgradeStation& station);
    // An upgrade the bot would buy now: offered, affordable and worth at least kWorthSeconds.
    bool WorthBuying(const char* kind, const class UpgradeStation& station);
    // The pause between two rewarded ads the bot asks for (shorter for the casual player).
    double AdPause() const;

    platform::World* world_ = nullptr;
    std::ostream* report_ = nullptr;
    unsigned long long seed_ = 1;
    Profile profile_ = Profile::Best;
    double nextThought_ = 0.0;           // casual: when it next looks at the screen afresh
    std::optional<glm::vec2> heldDir_;   // casual: the way it steers until then
    std::optional<Tap> tap_;
    bool dragging_ = false;
    Goal goal_ = Goal::Collect;
    bool held_ = false;  // the pointer was down in the previous frame
    glm::vec2 anchor_{540.0f, 900.0f};  // where the drag starts, screen pixels
    int scene_ = -1;
    const platform::Scene* seenScene_ = nullptr;  // the scene found_ belongs to
    int firstLevel_ = -1;
    int cleared_ = 0;
    bool wrapped_ = false;
    bool loadWasFull_ = false;  // the load was on its way to the shredder
    int lastMoney_ = 0;
    bool adShown_ = false;
    double lastAdTime_ = -1000.0;           // the last bonus asked for
    double lastFreeUpgradeTime_ = -1000.0;  // the last free upgrade asked for
    double now_ = 0.0;  // game time of the frame being planned
    double lastSample_ = -1000.0;
    // Getting unstuck: where the vehicle was, when, and a side step in progress.
    glm::vec3 lastPos_{0.0f};
    double lastMoveTime_ = 0.0;
    double sideStepUntil_ = -1.0;
    double backOffUntil_ = -1.0;
    float sideSign_ = 1.0f;
    platform::Ref<platform::GameObject> piece_;  // the piece being driven to
    std::map<std::type_index, platform::Ref<platform::Component>> found_;  // for One, this scene's
    LevelFigures level_;
    // Each station's level and price when last seen: a level that rises with the price was
    // bought, one that rises alone was given for an ad.
    struct StationSeen {
        int level = 0;
        int price = 0;
    };
    std::map<std::string, StationSeen> stations_;
    std::map<std::string, bool> bonusRunning_;  // each timed bonus, when last seen
    // The floor as the bot last reckoned it (pieces left, too hard ones, their mean distance
    // from the shredder), looked at again every kFloorLookSeconds.
    struct FloorSeen {
        double time = -1000.0, left = 0.0, tooHard = 0.0, distance = 0.0;
    } floorSeen_;
    bool moneyBonusOffered_ = false;
};

}  // namespace game
