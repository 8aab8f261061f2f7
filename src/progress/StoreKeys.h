#pragma once
// Every key the game keeps in the progress store, in one place. Each key holds one type and is
// always written and read with that type. Nothing deletes a single key; the only removal is the
// clear-all after the last level.

#include <string>

namespace game::keys {

// Fixed keys.
inline constexpr char kMoney[] = "Money";                  // int: the bank balance
inline constexpr char kLevel[] = "Level";                  // int: list index of the level scene last started
inline constexpr char kPower[] = "Power";                  // int: the roller's power
inline constexpr char kMaxCollect[] = "MaxCollect";        // int: roller capacity
inline constexpr char kSpeed[] = "Speed";                  // float: the vehicle's base speed
inline constexpr char kLevelPower[] = "LevelPower";        // int: level shown on the power station
inline constexpr char kLevelSpeed[] = "LevelSpeed";        // int: level of the speed station
inline constexpr char kLevelCapacity[] = "LevelCapacity";  // int: level of the capacity station
inline constexpr char kPowerPrice[] = "PowerPrice";        // int: price of the next power upgrade
inline constexpr char kSpeedPrice[] = "SpeedPrice";        // int: price of the next speed upgrade
inline constexpr char kMaxCollectPrice[] = "MaxCollectPrice";  // int: price of the next capacity upgrade
inline constexpr char kVibrationStatus[] = "VibrationStatus";  // string: kVibrationOn or kVibrationOff
inline constexpr char kGuide[] = "Guide";                  // string: kGuideDone once the tutorial was tapped
inline constexpr char kGDPR[] = "GDPR";                    // int: 1 once the player agreed to consent

// Values of the string keys.
inline constexpr char kVibrationOn[] = "On";
inline constexpr char kVibrationOff[] = "Off";
inline constexpr char kGuideDone[] = "OK";
inline constexpr char kDestroyedMark[] = "Destroy";  // value of a destroyed-piece mark
inline constexpr char kRevealedMark[] = "OK";        // value of a puzzle-piece mark

// Keys built at run time; the parts are joined without separators, numbers in plain decimal.

// string kDestroyedMark: a floor piece fed into the shredder. A space, the level scene's list
// index, the piece's sibling index, the list index again (child 45 in scene 3: " 3453").
std::string DestroyedPieceKey(int sceneIndex, int siblingIndex);
// string kRevealedMark: a revealed puzzle piece. Its 0-based position in its set-up's list,
// then the set-up's puzzleName.
std::string PuzzlePieceKey(int indexInSetup, const std::string& puzzleName);
// int: the bills lying on a money stack. The stack's spawnerName, then "MoneySpawner".
std::string MoneyStackKey(const std::string& spawnerName);

}  // namespace game::keys
