/*
 * Fills the one shared component registry for the whole game. The first call registers the
 * platform's components and then the game's, passing the same registry to one register function
 * after another; later calls return at once. Nothing is handed from one step to the next except
 * that registry. A component added to this list needs both its header above and its call below.
 */
#include "game/GameRegistry.h"

#include "ads/AdsManager.h"
#include "bonuses/MoneyBonus.h"
#include "bonuses/PlayAreaChecker.h"
#include "bonuses/RewardedBonusController.h"
#include "bonuses/RewardedConfirmation.h"
#include "exchange/BeltAnimation.h"
#include "exchange/MoneySpawn.h"
#include "exchange/PlayerMoneyManager.h"
#include "exchange/ShredderCollectManager.h"
#include "feedback/AmbientComponents.h"
#include "feedback/Oscillator.h"
#include "feedback/SoundPlay.h"
#include "feedback/VibrationOnOff.h"
#include "levels/LevelComponents.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/scenes/PlatformComponents.h"
#include "progress/AddMoneyAnimation.h"
#include "progress/MoneyBankManager.h"
#include "publisher/ApplovinManager.h"
#include "publisher/PublisherStartup.h"
#include "publisher/RateUsView.h"
#include "publisher/RemoteConfigManager.h"
#include "puzzles/PuzzleContacted.h"
#include "puzzles/PuzzleParticleSetup.h"
#include "puzzles/PuzzleUIManager.h"
#include "puzzles/PuzzleUISetup.h"
#include "scraping/GPS.h"
#include "scraping/LevelAuthoring.h"
#include "scraping/LevelCompleteView.h"
#include "scraping/LevelCounter.h"
#include "scraping/ParticleArrowManager.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"
#include "upgrades/CapacityUpgrade.h"
#include "upgrades/PowerUpgrade.h"
#include "upgrades/SpeedUpgrade.h"
#include "upgrades/UpgradeOpen.h"
#include "vehicle/PlayerMove.h"
#include "vehicle/PlayerRotate.h"

namespace game {

void RegisterAllComponents() {
    // The flag lives as long as the process, so loading another scene doesn't reset it, and a
    // caller may call this without knowing whether someone else already has.
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call made during registration would return at once
    // instead of registering everything again. It also means that a first run cut short is not
    // repeated by a later call.
    done = true;
    // The registry comes from Get and not from a parameter, so the flag above guards exactly one
    // registry.
    platform::ComponentRegistry& r = platform::ComponentRegistry::Get();
    platform::RegisterPlatformComponents(r);
    RegisterOscillator(r);
    RegisterSoundPlay(r);
    RegisterVibrationOnOff(r);
    RegisterAmbientComponents(r);
    RegisterPlayerMove(r);
    RegisterPlayerRotate(r);
    RegisterParticleArrowManager(r);
    RegisterGPS(r);
    RegisterLevelComponents(r);
    RegisterMoneyBankManager(r);
    RegisterAddMoneyAnimation(r);
    RegisterMoneySpawn(r);
    RegisterPlayerMoneyManager(r);
    RegisterShredderCollectManager(r);
    RegisterBeltAnimation(r);
    RegisterParticleBeforeCollected(r);
    RegisterScrapeFloorsManager(r);
    RegisterLevelCounter(r);
    RegisterLevelCompleteView(r);
    RegisterLevelAuthoring(r);
    RegisterRollerCollectManager(r);
    RegisterPuzzleUIManager(r);
    RegisterPuzzleUISetup(r);
    RegisterPuzzleContacted(r);
    RegisterPuzzleParticleSetup(r);
    RegisterPowerUpgrade(r);
    RegisterSpeedUpgrade(r);
    RegisterCapacityUpgrade(r);
    RegisterUpgradeOpen(r);
    RegisterAdsManager(r);
    RegisterMoneyBonus(r);
    RegisterRewardedBonusController(r);
    RegisterRewardedConfirmation(r);
    RegisterPlayAreaChecker(r);
    RegisterApplovinManager(r);
    RegisterRemoteConfigManager(r);
    RegisterRateUsView(r);
    RegisterPublisherStartup(r);
}

}  // namespace game
