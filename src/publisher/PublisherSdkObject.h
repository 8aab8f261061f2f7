#pragma once
// The publisher SDK object: one object that lives across every scene change and carries the
// ad adapter (ApplovinManager) and the remote-configuration stand-in. The app makes it once,
// when its world starts; its components run from the next frame on.

#include <filesystem>

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace game {

inline constexpr char kPublisherSdkObjectName[] = "BrindleSDK";

// Creates the object in the world's persistent scene; the override file of the remote
// configuration is RemoteConfig's file in `dataDir` (empty: none). Also points BrindleSDK's
// rate-us screen at `world`.
platform::GameObject& CreatePublisherSdkObject(platform::World& world, const std::filesystem::path& dataDir);

}  // namespace game
