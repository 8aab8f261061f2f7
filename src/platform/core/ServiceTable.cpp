/*
 * Hands out increasing slot numbers, unique across threads, and turns a missing service type into
 * a thrown logic_error.
 */
#include "platform/core/ServiceTable.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace platform {

std::size_t ServiceTable::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

void ServiceTable::Missing(const char* type) {
    throw std::logic_error(std::string("no engine service of type ") + type + " in this world");
}

}  // namespace platform
