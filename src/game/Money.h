#pragma once
// What one bill is worth in the bank, written once for every game folder.

namespace game {

// Banked for each bill the vehicle takes from a money stack (or a full stack pays in itself).
inline constexpr int kBillValue = 1;

}  // namespace game
