#pragma once
// Registers every UI component type with its scene fields.

namespace platform {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& r);

}  // namespace platform
