#pragma once
// The render check scene (scraper --demo): built in code, it shows what the window draws
// before the level scenes exist: a floor of `pieces` cube pieces (some hard, darker), a
// vehicle-like box with its roller, a shredder with a scrolling belt and a money stack, the
// camera following the vehicle, a light, a particle burst, and a canvas with the level bar,
// the level label, the money counter, a button and the floating joystick. The joystick
// (mouse, finger, keys) drives the vehicle.

namespace platform {
class Scene;
}

namespace game {

void BuildDemoScene(platform::Scene& scene, int pieces = 400);

}  // namespace game
