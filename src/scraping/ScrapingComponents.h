#pragma once
// Registers the scraping components: the roller's load, the floor pieces, the arrows, the level counter
// and the level's authoring data.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterScrapingComponents(platform::ComponentRegistry& r);

}  // namespace game
