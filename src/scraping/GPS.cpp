#include "scraping/GPS.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "game/GroundLook.h"

namespace game {

void GPS::LookToGarbage() {
    if (!lookObject) return;
    LookAlongGround(transform(), lookObject->transform().position());
}

void RegisterGPS(platform::ComponentRegistry& r) {
    r.Register<GPS>("GPS").Required("lookObject", &GPS::lookObject);
}

}  // namespace game
