#pragma once
// Every key the game keeps in the progress store, in one place. Each key carries the type it
// holds (platform::Key<T>), so it is always written and read with that type. Nothing deletes a
// single key; the only removal is the clear-all after the last level.

#include <optional>
#include <string>

#include "platform/store/StoreKey.h"

namespace platform {
class Log;
class ProgressStore;
}  // namespace platform

namespace game::keys {

using platform::Key;

// Fixed keys.
inline const Key<int> kMoney{"Money"};                      // the bank balance
inline const Key<int> kLevel{"Level"};                      // list index of the level scene last started
inline const Key<int> kPower{"Power"};                      // the roller's power
inline const Key<int> kMaxCollect{"MaxCollect"};            // roller capacity
inline const Key<float> kSpeed{"Speed"};                    // the vehicle's base speed
inline const Key<int> kLevelPower{"LevelPower"};            // level shown on the power station
inline const Key<int> kLevelSpeed{"LevelSpeed"};            // level of the speed station
inline const Key<int> kLevelCapacity{"LevelCapacity"};      // level of the capacity station
inline const Key<int> kPowerPrice{"PowerPrice"};            // price of the next power upgrade
inline const Key<int> kSpeedPrice{"SpeedPrice"};            // price of the next speed upgrade
inline const Key<int> kMaxCollectPrice{"MaxCollectPrice"};  // price of the next capacity upgrade
inline const Key<std::string> kVibrationStatus{"VibrationStatus"};  // kVibrationOn or kVibrationOff
inline const Key<std::string> kGuide{"Guide"};              // kGuideDone once the tutorial was tapped
inline const Key<int> kGDPR{"GDPR"};                        // 1 once the player agreed to consent
// 1 once the player said no thanks on the consent panel (ads are then not personalised). Kept
// apart from "GDPR", whose 0 means "not asked yet".
inline const Key<int> kConsentRefused{"ConsentRefused"};
inline const Key<std::string> kMusicStatus{"MusicStatus"};  // kSoundOn or kSoundOff; written only when switched
inline const Key<std::string> kSoundStatus{"SoundStatus"};  // the effects: kSoundOn or kSoundOff, likewise

// Values of the string keys.
inline constexpr char kVibrationOn[] = "On";
inline constexpr char kVibrationOff[] = "Off";
inline constexpr char kGuideDone[] = "OK";
inline constexpr char kSoundOn[] = "On";
inline constexpr char kSoundOff[] = "Off";
inline constexpr char kDestroyedMark[] = "Destroy";  // value of a destroyed-piece mark
inline constexpr char kRevealedMark[] = "OK";        // value of a puzzle-piece mark

// Keys built at run time; the parts are joined without separators, numbers in plain decimal.

// kDestroyedMark: a floor piece fed into the shredder. A space, the level scene's list index,
// the piece's sibling index, the list index again (child 45 in scene 3: " 3453").
Key<std::string> DestroyedPieceKey(int sceneIndex, int siblingIndex);
// kRevealedMark: a revealed puzzle piece. Its 0-based position in its set-up's list, then the
// set-up's puzzleName.
Key<std::string> PuzzlePieceKey(int indexInSetup, const std::string& puzzleName);
// The bills lying on a money stack. The stack's spawnerName, then "MoneySpawner".
Key<int> MoneyStackKey(const std::string& spawnerName);

// The saved int under `key` when it is one the game itself could have written: from `lo` to
// `hi`. Anything else reads as absent, with one warning line naming `who` (the reader) and the
// key: a value out of that range, or an entry of another type. An entry saved as a whole-valued
// float within the range keeps its value (also with a warning); the next write puts it back as
// an int.
std::optional<int> ReadSaved(const platform::ProgressStore& store, const Key<int>& key, int lo, int hi,
                             platform::Log& log, const std::string& who);

}  // namespace game::keys
