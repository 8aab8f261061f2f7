#pragma once
// Wall-clock time stamps of event lines (they never feed back into the game).

#include <chrono>

namespace platform {

// Milliseconds since 1970-01-01 UTC.
inline long long UnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
