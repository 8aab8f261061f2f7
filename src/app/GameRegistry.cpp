/*
 * Fills the process-wide ComponentRegistry on the first call: the engine's component types go in
 * first, then those of the game folders, one call each. A static flag turns later calls into
 * no-ops, so a second GameSession in the same process can call it again.
 */
#include "app/GameRegistry.h"

#include "ads/AdsComponents.h"
#include "bonuses/BonusComponents.h"
#include "exchange/ExchangeComponents.h"
#include "feedback/FeedbackComponents.h"
#include "levels/LevelComponents.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/scenes/PlatformComponents.h"
#include "progress/ProgressComponents.h"
#include "publisher/PublisherComponents.h"
#include "puzzles/PuzzleComponents.h"
#include "scraping/ScrapingComponents.h"
#include "upgrades/UpgradeComponents.h"
#include "vehicle/VehicleComponents.h"

namespace game {

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call would return at once.
    done = true;
    platform::ComponentRegistry& r = platform::ComponentRegistry::Get();
    platform::RegisterPlatformComponents(r);
    RegisterFeedbackComponents(r);
    RegisterVehicleComponents(r);
    RegisterScrapingComponents(r);
    RegisterLevelComponents(r);
    RegisterProgressComponents(r);
    RegisterExchangeComponents(r);
    RegisterPuzzleComponents(r);
    RegisterUpgradeComponents(r);
    RegisterAdsComponents(r);
    RegisterBonusComponents(r);
    RegisterPublisherComponents(r);
}

}  // namespace game
