#include "game/GameRegistry.h"

#include "feedback/Oscillator.h"
#include "feedback/SoundPlay.h"
#include "feedback/VibrationOnOff.h"
#include "levels/LevelComponents.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/scenes/PlatformComponents.h"
#include "scraping/GPS.h"
#include "scraping/ParticleArrowManager.h"
#include "vehicle/PlayerMove.h"
#include "vehicle/PlayerRotate.h"

namespace game {

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::ComponentRegistry& r = platform::ComponentRegistry::Get();
    platform::RegisterPlatformComponents(r);
    RegisterOscillator(r);
    RegisterSoundPlay(r);
    RegisterVibrationOnOff(r);
    RegisterPlayerMove(r);
    RegisterPlayerRotate(r);
    RegisterParticleArrowManager(r);
    RegisterGPS(r);
    RegisterLevelComponents(r);
}

}  // namespace game
