#pragma once
// Registers every component type of the engine and the game, so that scene files can name them.
// The one place that names every game folder: each folder registers its own components.

namespace game {

// Safe to call more than once.
void RegisterAllComponents();

}  // namespace game
