#pragma once
// LocalAdOverlay: how the local ad network's ads look on the screen, as UI on a canvas drawn
// above every other (in the window and, as plain UI state, headless, so scripted taps work):
//   - a full-screen interstitial or rewarded ad while one is on screen: a title, the ad, a
//     countdown ("Close in 3" / "Reward in 3"), then, once the watch time has passed, a close
//     button in the upper right corner and, for a rewarded ad, "Reward earned";
//   - the banner along the bottom edge while it is on screen, in its background colour.
// A tap on the close button closes the ad; a tap elsewhere on the ad or on the banner is a
// click. Taps are taken in Update; the overlay changes its look in LateUpdate, so a tap that
// closes the ad never reaches the UI underneath in the same frame.
// On the 1080 x 1920 canvas the close button spans x 780..1040, y 1760..1880 (centre 910, 1820)
// and the banner the bottom 150 units.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;
class Image;
class LocalAdNetwork;
class Scene;
class Text;

class LocalAdOverlay : public Component {
public:
    LocalAdNetwork* network = nullptr;  // outlives the world
    Ref<GameObject> panel;              // the full-screen ad
    Ref<Text> title;
    Ref<Image> creativeImage;           // the ad itself, coloured by format
    Ref<Text> countdown;
    Ref<GameObject> closeButton;
    Ref<GameObject> banner;
    Ref<Image> bannerImage;

    void Update() override;
    void LateUpdate() override;
};

// The close button's centre on the 1080 x 1920 canvas, for scripts and tests.
inline constexpr float kAdCloseButtonX = 910.0f;
inline constexpr float kAdCloseButtonY = 1820.0f;
// The banner's height in canvas units: the strip along the bottom edge that no tappable
// element of the game may cover.
inline constexpr float kAdBannerHeight = 150.0f;

// Builds the overlay as a root object of `scene` (the persistent scene, so it lasts the run).
LocalAdOverlay& CreateLocalAdOverlay(Scene& scene, LocalAdNetwork& network);

}  // namespace platform
