// soak_ads [FRAMES] [SEED]: runs the ad soak (default 1,000,000 frames, seed 1), prints its
// counts and exits 1 if any fault was seen.
#include <cstdlib>
#include <iostream>

#include "AdSoak.h"

int main(int argc, char** argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const testing_support::AdSoakCounts c = testing_support::RunAdSoak(frames, seed);
    testing_support::PrintAdSoakCounts(c, std::cout);
    const bool ok = c.callbacksTwice == 0 && c.callbacksWithoutReward == 0 && c.offThreadCalls == 0 &&
                    c.maxRegisteredHandlers <= 4 && c.maxPendingReward <= 1 && c.maxRemoteSubscribers <= 1;
    std::cout << (ok ? "ok" : "FAULTS SEEN") << std::endl;
    return ok ? 0 : 1;
}
