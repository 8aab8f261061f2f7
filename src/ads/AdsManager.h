#pragma once
// AdsManager: stand-in for the game's ad facade until it lands; shows no ads, so a rewarded
// request never calls back.

#include <functional>

#include "platform/core/Component.h"

namespace game {

class AdsManager : public platform::Component {
public:
    void ShowRewardAd(std::function<void()> rewardCallback) {}
};

}  // namespace game
