/*
 * Hands one registry to the four publisher registration functions in turn, so a caller needs just
 * this single call.
 */
#include "publisher/PublisherComponents.h"

#include "publisher/ApplovinManager.h"
#include "publisher/PublisherStartup.h"
#include "publisher/RateUsView.h"
#include "publisher/RemoteConfigManager.h"

namespace game {

void RegisterPublisherComponents(platform::ComponentRegistry& r) {
    RegisterApplovinManager(r);
    RegisterRemoteConfigManager(r);
    RegisterRateUsView(r);
    RegisterPublisherStartup(r);
}

}  // namespace game
