#pragma once
// FieldFault: what a component type's scene check found wrong, as the scene field to blame and
// why. The scene loader adds the file and the object; see TypeBuilder::Check.

#include <string>

namespace platform {

struct FieldFault {
    std::string field;  // the scene field name, e.g. "posIndex"
    std::string what;   // e.g. "10 is outside pos (slots 0 to 9)"
};

}  // namespace platform
