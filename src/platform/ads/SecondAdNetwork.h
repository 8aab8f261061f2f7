#pragma once
// The second ad network's SDK: the adapter layer only asks it whether it has an ad ready.
// Game thread only; both queries return at once.

namespace platform {

class SecondAdNetwork {
public:
    virtual ~SecondAdNetwork() = default;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
};

// A second network with nothing to show; what runs when no second network is wired in.
class NoSecondAdNetwork : public SecondAdNetwork {
public:
    bool IsInterstitialReady() override { return false; }
    bool IsRewardedVideoAvailable() override { return false; }
};

}  // namespace platform
