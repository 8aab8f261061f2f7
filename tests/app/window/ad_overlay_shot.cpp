// ad_overlay_shot: a screenshot of the local ad network's full-screen ad over the first level,
// in the real window and renderer. A check for tests and for the eye, built with the tests only:
//   xvfb-run -a -s "-screen 0 1080x1920x24" build/default/tests/ad_overlay_shot rewarded out.png 6
// shows a rewarded (or "interstitial") ad as soon as one has loaded and writes the frame
// SECONDS (default 2) of game time after the show request; "banner" shows the bottom banner
// over the level instead and writes the frame SECONDS after it was asked for.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>

#include "game/GameRegistry.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalAdOverlay.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/render/Font.h"
#include "platform/render/RenderBatcher.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiBatcher.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GlRenderDevice.h"
#include "platform/window/SdlWindow.h"

namespace {

enum class Shot { Interstitial, Rewarded, Banner };

int Shoot(Shot shot, const std::string& out, double seconds) {
    const bool rewarded = shot == Shot::Rewarded;
    game::RegisterAllComponents();
    platform::StderrLog log;
    platform::LocalAdNetworkSettings settings;
    settings.latency = 0.2;
    settings.initLatency = 0.2;
    platform::LocalAdNetwork net(settings);
    auto store = platform::MakeMemoryStore();
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    auto font = platform::Font::Load();
    platform::SdlWindow window("Scraper", {540, 960});
    platform::GlRenderDevice device(std::string(SCRAPER_SOURCE_ASSETS) + "/sprites", font.get(), log);
    platform::RenderBatcher batcher;
    platform::UiBatcher uiBatcher(font.get());
    platform::RenderFrame frame;

    platform::WorldServices s;
    s.store = store.get();
    s.input = &window.input();
    s.audio = &audio;
    s.haptics = &haptics;
    s.log = &log;
    s.ads = &net;
    s.assetsDir = SCRAPER_SOURCE_ASSETS;
    auto world = std::make_unique<platform::World>(s);
    world->ui().SetScreenSize(glm::vec2(window.drawableSize()));
    platform::CreateLocalAdOverlay(world->persistentScene(), net);
    world->scenes().LoadSceneNow(2);
    world->SetRenderHook([&] {
        frame.screenSize = window.drawableSize();
        frame.uiScreenSize = world->ui().screenSize();
        batcher.Build(*world, frame);
        uiBatcher.Build(*world, frame);
        device.Draw(frame);
    });

    const std::string unit = rewarded ? "rewarded" : "interstitial";
    net.InitializeSdk();
    std::optional<double> shownAt;
    for (int i = 0; i < 60 * 60; ++i) {
        window.PollEvents();
        world->Frame(platform::GameTime::kFixedFrameTime);
        if (shownAt && world->time().time >= *shownAt + seconds) break;
        window.SwapBuffers();
        if (i == 30 && shot == Shot::Banner) {
            net.CreateBanner("banner", platform::BannerPosition::BottomCenter);
            net.ShowBanner("banner");
            shownAt = net.now();
        }
        if (shot == Shot::Banner) continue;
        if (i == 30) rewarded ? net.LoadRewardedAd(unit) : net.LoadInterstitial(unit);
        const bool ready = rewarded ? net.IsRewardedAdReady(unit) : net.IsInterstitialReady(unit);
        if (!shownAt && ready) {
            rewarded ? net.ShowRewardedAd(unit) : net.ShowInterstitial(unit);
            shownAt = net.now();
        }
    }
    const glm::ivec2 size = window.drawableSize();
    platform::WritePng(out, size.x, size.y, device.ReadPixels(size.x, size.y), true);
    world.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    if (argc < 3 || (kind != "rewarded" && kind != "interstitial" && kind != "banner")) {
        std::fprintf(stderr, "usage: ad_overlay_shot rewarded|interstitial|banner OUT.png [SECONDS]\n");
        return 2;
    }
    const Shot shot = kind == "rewarded" ? Shot::Rewarded : kind == "banner" ? Shot::Banner : Shot::Interstitial;
    try {
        const int status = Shoot(shot, argv[2], argc > 3 ? std::atof(argv[3]) : 2.0);
        SDL_Quit();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ad_overlay_shot: %s\n", e.what());
        return 1;
    }
}
