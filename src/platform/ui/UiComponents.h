#pragma once
// Registers every UI component type with its scene fields, and the "rect" transform kind of
// scene files (a rect transform, read by MakeRectTransform).

namespace platform {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& r);

}  // namespace platform
