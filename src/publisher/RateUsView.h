#pragma once
// RateUsView: the small rate-us panel the publisher SDK opens on request. A full-screen dimmer
// with a card: a title, a line of text, "RATE US" and "LATER". Either button closes the view;
// "RATE US" first counts a rating request (the store page itself is the platform's to open).

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
class Scene;
}  // namespace platform

namespace game {

class RateUsView : public platform::Component {
public:
    void Rate();
    void Close();
    int rateRequests() const { return rateRequests_; }

private:
    int rateRequests_ = 0;
};

// The view's object name, as it appears in the scene.
inline constexpr char kRateUsViewName[] = "RateUsView";

// Builds one view at the origin of `scene` (above the scene's own UI) and returns it.
RateUsView& SpawnRateUsView(platform::Scene& scene);

void RegisterRateUsView(platform::ComponentRegistry& r);

}  // namespace game
