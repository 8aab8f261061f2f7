/*
 * Passes the registry on to RegisterAdsManager, its single registration step.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsManager.h"

namespace game {

void RegisterAdsComponents(platform::ComponentRegistry& r) {
    RegisterAdsManager(r);
}

}  // namespace game
