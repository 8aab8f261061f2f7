#include "vehicle/VehicleComponents.h"

#include "vehicle/PlayerMove.h"
#include "vehicle/PlayerRotate.h"

namespace game {

void RegisterVehicleComponents(platform::ComponentRegistry& r) {
    RegisterPlayerMove(r);
    RegisterPlayerRotate(r);
}

}  // namespace game
