/*
 * Gathers the registration of the scraping components into one call: each component's own register
 * function receives the same registry, so a new scraping component joins the others by adding its
 * function to this list.
 */
#include "scraping/ScrapingComponents.h"

#include "scraping/GPS.h"
#include "scraping/LevelAuthoring.h"
#include "scraping/LevelCompleteView.h"
#include "scraping/LevelCounter.h"
#include "scraping/ParticleArrowManager.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"

namespace game {

void RegisterScrapingComponents(platform::ComponentRegistry& r) {
    RegisterParticleArrowManager(r);
    RegisterGPS(r);
    RegisterParticleBeforeCollected(r);
    RegisterScrapeFloorsManager(r);
    RegisterLevelCounter(r);
    RegisterLevelCompleteView(r);
    RegisterLevelAuthoring(r);
    RegisterRollerCollectManager(r);
}

}  // namespace game
