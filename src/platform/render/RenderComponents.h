#pragma once
// Registers every render-side component type with its scene fields.

namespace platform {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& r);

}  // namespace platform
