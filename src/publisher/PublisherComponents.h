#pragma once
// Registers the publisher components: the ad layer, remote values, the rating view and the start-up.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterPublisherComponents(platform::ComponentRegistry& r);

}  // namespace game
