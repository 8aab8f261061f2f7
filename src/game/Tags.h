#pragma once
// The tags the game's objects carry in the scene files, written once for every game folder.

namespace game::tags {

inline constexpr char kPlayer[] = "Player";                // the vehicle
inline constexpr char kCollectRoller[] = "CollectRoller";  // the vehicle's roller
inline constexpr char kBrokeFloor[] = "BrokeFloor";        // a floor piece the roller can pick up

}  // namespace game::tags
