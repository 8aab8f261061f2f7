/*
 * Passes one component registry on to the registration functions for the vehicle's movement,
 * turning and engine sound.
 */
#include "vehicle/VehicleComponents.h"

#include "vehicle/EngineSound.h"
#include "vehicle/PlayerMove.h"
#include "vehicle/PlayerRotate.h"

namespace game {

void RegisterVehicleComponents(platform::ComponentRegistry& r) {
    RegisterPlayerMove(r);
    RegisterPlayerRotate(r);
    RegisterEngineSound(r);
}

}  // namespace game
