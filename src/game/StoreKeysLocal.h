#pragma once
// The store keys the vehicle and the feedback components use, until the game's single key
// list is in the tree; then this file goes and its users include that list instead.

namespace game::keys {

inline constexpr char kSpeed[] = "Speed";                      // float: the vehicle's base speed
inline constexpr char kLevelSpeed[] = "LevelSpeed";            // int: level of the speed station
inline constexpr char kVibrationStatus[] = "VibrationStatus";  // string: kVibrationOn or kVibrationOff
inline constexpr char kVibrationOn[] = "On";
inline constexpr char kVibrationOff[] = "Off";

}  // namespace game::keys
