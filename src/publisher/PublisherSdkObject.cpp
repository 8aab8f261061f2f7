/*
 * Builds the SDK object in the persistent scene, gives its remote configuration a file path and
 * tells BrindleSDK which world to use.
 */
#include "publisher/PublisherSdkObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "publisher/ApplovinManager.h"
#include "publisher/BrindleSDK.h"
#include "publisher/RemoteConfigManager.h"

namespace game {

platform::GameObject& CreatePublisherSdkObject(platform::World& world, const std::filesystem::path& dataDir) {
    platform::GameObject& sdk = world.persistentScene().CreateObject(kPublisherSdkObjectName);
    sdk.AddComponent<ApplovinManager>();
    auto& remote = sdk.AddComponent<RemoteConfigManager>();
    // An empty `dataDir` leaves `overrideFile` unset; "data" gives "data/remote_config.json".
    if (!dataDir.empty()) remote.overrideFile = (dataDir / kRemoteConfigFile).string();
    BrindleSDK::SetWorld(&world);
    return sdk;
}

}  // namespace game
