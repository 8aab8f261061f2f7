// ad_overlay_shot: a screenshot of the local ad network's full-screen ad over the first level,
// in the real window and renderer. A check for tests and for the eye, built with the tests only:
//   xvfb-run -a -s "-screen 0 1080x1920x24" build/default/tests/ad_overlay_shot rewarded out.png 6
// shows a rewarded (or "interstitial") ad as soon as one has loaded and writes the frame
// SECONDS (default 2) of game time after the show request; "banner" shows the bottom banner
// over the level instead and writes the frame SECONDS after it was asked for. "play" runs the
// game's own ad layer (publisher SDK object, remote values with a 2 s grace time, AdsManager in
// the second level, past the grace level) and writes the frame SECONDS after the interstitial
// it asks for has appeared.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>

#include "ads/AdsManager.h"
#include "app/GameRegistry.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalAdOverlay.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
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
#include "publisher/BrindleSDK.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/PublisherSdkObject.h"
#include "publisher/RemoteConfigManager.h"

namespace {

enum class Shot { Interstitial, Rewarded, Banner, Play };

// A data directory for the publisher's files, with remote values that end the grace time soon.
std::filesystem::path PlayDataDir() {
    const auto dir = std::filesystem::temp_directory_path() / ("ad_overlay_shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / game::kRemoteConfigFile) << R"({"int_grace_time": 2, "int_grace_level": 3})";
    return dir;
}

constexpr double kDrawnSeconds = 0.25;

int Shoot(Shot shot, const std::string& out, double seconds) {
    const bool rewarded = shot == Shot::Rewarded;
    game::RegisterAllComponents();
    platform::RecordingLog log;  // quiet: the game's ad layer logs every frame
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
    std::filesystem::path dataDir;
    if (shot == Shot::Play) {
        dataDir = PlayDataDir();
        const auto settingsFile = game::BrindleSDKSettingsFile(SCRAPER_SOURCE_ASSETS);
        game::InstallBrindleSDKSettings(game::LoadBrindleSDKSettings(settingsFile));
        game::CreatePublisherSdkObject(*world, dataDir);
        world->scenes().LoadSceneNow(3);
        world->scene().CreateObject("Ads").AddComponent<game::AdsManager>();
    } else {
        world->scenes().LoadSceneNow(2);
    }
    // Only the last kDrawnSeconds are drawn: the frames before it change nothing the shot shows,
    // and software GL makes each drawn frame cost tens of milliseconds.
    bool drawing = false;
    world->SetRenderHook([&] {
        if (!drawing) return;
        frame.screenSize = window.drawableSize();
        frame.uiScreenSize = world->ui().screenSize();
        batcher.Build(*world, frame);
        uiBatcher.Build(*world, frame);
        device.Draw(frame);
    });

    const std::string unit = rewarded ? "rewarded" : "interstitial";
    if (shot != Shot::Play) net.InitializeSdk();
    std::optional<double> shownAt;
    for (int i = 0; i < 60 * 60; ++i) {
        window.PollEvents();
        drawing = shownAt && world->time().time + kDrawnSeconds >= *shownAt + seconds;
        world->Frame(platform::GameTime::kFixedFrameTime);
        if (shownAt && world->time().time >= *shownAt + seconds) break;
        if (drawing) window.SwapBuffers();
        if (i == 30 && shot == Shot::Banner) {
            net.CreateBanner("banner", platform::BannerPosition::BottomCenter);
            net.ShowBanner("banner");
            shownAt = net.now();
        }
        if (shot == Shot::Play && !shownAt && net.fullScreenAd() && net.fullScreenAd()->displayed) shownAt = net.now();
        if (shot == Shot::Banner || shot == Shot::Play) continue;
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
    game::BrindleSDK::SetWorld(nullptr);
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
    if (!shownAt) {
        std::fprintf(stderr, "ad_overlay_shot: no ad appeared\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    if (argc < 3 || (kind != "rewarded" && kind != "interstitial" && kind != "banner" && kind != "play")) {
        std::fprintf(stderr, "usage: ad_overlay_shot rewarded|interstitial|banner|play OUT.png [SECONDS]\n");
        return 2;
    }
    const Shot shot = kind == "rewarded" ? Shot::Rewarded
                      : kind == "banner" ? Shot::Banner
                      : kind == "play"   ? Shot::Play
                                         : Shot::Interstitial;
    try {
        const int status = Shoot(shot, argv[2], argc > 3 ? std::atof(argv[3]) : 2.0);
        SDL_Quit();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ad_overlay_shot: %s\n", e.what());
        return 1;
    }
}
