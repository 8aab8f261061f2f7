#pragma once
// LocalSecondAdNetwork: the second ad network as it runs on this machine. It serves no ads of
// its own; it answers the readiness queries with the answer it was given (the --ads key
// `second`), so that the adapter's second-network paths can be played and tested.

#include "platform/ads/SecondAdNetwork.h"

namespace platform {

class LocalSecondAdNetwork : public SecondAdNetwork {
public:
    explicit LocalSecondAdNetwork(bool ready = false) : interstitialReady_(ready), rewardedReady_(ready) {}

    bool IsInterstitialReady() override { return interstitialReady_; }
    bool IsRewardedVideoAvailable() override { return rewardedReady_; }

    void SetInterstitialReady(bool ready) { interstitialReady_ = ready; }
    void SetRewardedVideoAvailable(bool ready) { rewardedReady_ = ready; }

private:
    bool interstitialReady_;
    bool rewardedReady_;
};

}  // namespace platform
