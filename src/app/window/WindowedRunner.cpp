#include "app/window/WindowedRunner.h"

#include <chrono>
#include <memory>
#include <ostream>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/LevelWatch.h"
#include "app/SessionRecording.h"
#include "app/window/ScreenRenderer.h"
#include "platform/replay/SessionReplay.h"
#include "platform/world/World.h"
#include "platform/render/Font.h"
#include "platform/render/Screenshot.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/SdlAudio.h"
#include "platform/window/SdlHaptics.h"
#include "platform/window/SdlWindow.h"

#include <SDL.h>

namespace game {
namespace {

constexpr glm::ivec2 kWindowSize{540, 960};

struct WindowSession {
    const CommandLine& line;
    ReplayStart* replay;  // --replay: the recording played, else null (the session is recorded)
    std::unique_ptr<platform::Font> font;
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<platform::SdlAudio> audio;
    std::unique_ptr<platform::SdlHaptics> haptics;
    std::unique_ptr<ScreenRenderer> renderer;
    std::unique_ptr<GameSession> game;  // last: its world goes before the window and sound it uses
    platform::World* world = nullptr;
    std::unique_ptr<LevelWatch> watch;  // --watch

    WindowSession(const CommandLine& l, ReplayStart* r) : line(l), replay(r) {
        auto session = std::make_unique<GameSession>(line);  // files and store first: no window on a bad setup
        if (replay) session->PlayReplay(*replay->replay);
        else session->RecordSession();
        font = platform::Font::Load();
        window = std::make_unique<platform::SdlWindow>("Scraper", kWindowSize);
        audio = std::make_unique<platform::SdlAudio>(line.assetsDir + "/sounds", session->log());
        haptics = std::make_unique<platform::SdlHaptics>(*window);
        renderer = std::make_unique<ScreenRenderer>(line.assetsDir + "/sprites", font.get(), session->log());
        game = std::move(session);
        game->StartWorld(&window->input(), *audio, *haptics,
                         replay ? replay->clock
                         : scripted() ? platform::FrameClock::Fixed : platform::FrameClock::Real);
        world = &game->world();
        if (line.watch) watch = std::make_unique<LevelWatch>(*world);
        UpdateUiScreen();
        world->SetRenderHook([this] { renderer->Draw(*world, window->drawableSize()); });
    }

    // The UI is laid out for the window's pixels; a scripted run keeps the headless screen
    // (1080 x 1920), so its pointer positions mean the same in both and the UI is scaled to fit.
    void UpdateUiScreen() {
        if (!game->scripted()) world->ui().SetScreenSize(glm::vec2(window->drawableSize()));
    }

    long long played = 0;  // frames run

    // Scripted and screenshot runs play on the fixed clock, so they repeat exactly.
    bool scripted() const { return game->scripted() || !line.screenshot.empty(); }
};

// Whether the window may close: the progress is on disk, or the player was told it cannot be
// saved and asked to quit again. A first quit that cannot save keeps the game running with the
// fault in the title bar.
bool MayQuit(WindowSession& s, bool& warned) {
    platform::ProgressStore& store = s.game->store();
    store.Flush();
    const std::string fault = store.SaveFault();
    if (fault.empty() || warned) return true;
    warned = true;
    s.game->log().Error("the progress cannot be saved (" + fault + "); the game goes on, quit again to lose it");
    s.window->SetTitle("scraper - progress NOT saved: " + fault + " - quit again to lose it");
    s.window->CancelQuit();
    return false;
}

// A replay repeats the session's focus changes where they came.
void ReplayFocus(WindowSession& s) {
    while (const std::uint32_t focus = s.replay->replay->Take(platform::OutsideChannel::Focus, 0))
        s.game->FocusChanged(focus == kFocusLost);
}

// Plays until the window closes or the given number of frames has run.
void Play(WindowSession& s) {
    bool warned = false;
    const bool limited = s.line.frames || s.line.seconds;
    const long long frames = s.replay ? ReplayFrames(*s.replay) : limited ? FramesToRun(s.line) : -1;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool paused = false;
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        s.window->PollEvents();
        while (!s.window->quitRequested() && s.window->focusLost() && !s.scripted() && !s.replay) {
            if (!paused) s.game->FocusChanged(true);
            paused = true;
            s.window->PollEvents(100);
        }
        if (paused) s.game->FocusChanged(false);
        if (s.window->quitRequested() && MayQuit(s, warned)) return;
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (paused || i == 0) dt = platform::GameTime::kFixedFrameTime;  // no jump after a pause
        paused = false;
        if (s.scripted()) dt = platform::GameTime::kFixedFrameTime;
        if (s.replay) dt = s.replay->replay->NextDeltaTime();
        s.UpdateUiScreen();
        s.world->Frame(dt);
        s.game->AfterFrame();
        if (s.replay) ReplayFocus(s);
        if (s.watch) s.watch->AfterFrame();
        ++s.played;
        if (!s.line.screenshot.empty() && i + 1 == frames) break;  // keep the last frame in the back buffer
        s.window->SwapBuffers();
    }
}

}  // namespace

int RunWindowed(const CommandLine& given, std::ostream& out, std::ostream& err) {
    std::unique_ptr<ReplayStart> replay;
    std::unique_ptr<WindowSession> session;
    try {
        if (!given.replayFile.empty()) replay = PrepareReplay(given);
        session = std::make_unique<WindowSession>(replay ? replay->line : given, replay.get());
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        return kExitBadSetup;
    }
    const CommandLine& line = session->line;
    int status = kExitOk;
    try {
        Play(*session);
        if (!line.screenshot.empty()) {
            const glm::ivec2 size = session->window->drawableSize();
            platform::WritePng(line.screenshot, size.x, size.y, session->renderer->device().ReadPixels(size.x, size.y), true);
        }
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        status = kExitRunFailed;
    }
    const std::optional<glm::vec3> player = PlayerPosition(*session->world);
    ReportPlayer(*session->world, err);
    status = session->game->Finish(out, status);
    if (replay) status = CheckReplayEnd(*replay, session->played, player, session->game->store(), err, status);
    session.reset();
    replay.reset();
    SDL_Quit();  // also closes what SDL opened on the side (D-Bus)
    return status;
}

}  // namespace game
