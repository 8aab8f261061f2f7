#pragma once
// Registers the engine's own component types (colliders, UI, rendering, ...) and its
// transform kinds, so that scene files can name them.

namespace platform {

class ComponentRegistry;

void RegisterPlatformComponents(ComponentRegistry& r);

}  // namespace platform
