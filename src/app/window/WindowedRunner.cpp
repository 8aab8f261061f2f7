#include "app/window/WindowedRunner.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/HeadlessRunner.h"
#include "app/SceneStart.h"
#include "game/GameRegistry.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/Log.h"
#include "platform/render/Font.h"
#include "platform/render/RenderBatcher.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiBatcher.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GlRenderDevice.h"
#include "platform/window/SdlAudio.h"
#include "platform/window/SdlHaptics.h"
#include "platform/window/SdlWindow.h"

#include <SDL.h>

namespace game {
namespace {

constexpr glm::ivec2 kWindowSize{540, 960};

struct WindowSession {
    const CommandLine& line;
    platform::StderrLog log;
    std::unique_ptr<platform::ScriptedInput> script;
    std::unique_ptr<platform::Font> font;
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<platform::SdlAudio> audio;
    std::unique_ptr<platform::SdlHaptics> haptics;
    std::unique_ptr<platform::GlRenderDevice> device;
    std::unique_ptr<platform::ProgressStore> store;
    std::unique_ptr<platform::World> world;
    platform::RenderBatcher batcher;
    std::unique_ptr<platform::UiBatcher> uiBatcher;
    platform::RenderFrame frame;

    explicit WindowSession(const CommandLine& l) : line(l) {
        if (line.assetsGiven && !std::filesystem::is_directory(line.assetsDir))
            throw std::runtime_error("assets directory " + line.assetsDir + " does not exist");
        if (!line.inputFile.empty())
            script = std::make_unique<platform::ScriptedInput>(platform::ScriptedInput::Load(line.inputFile));
        font = platform::Font::Load();
        store = platform::OpenSqliteStore(line.dataDir, log);
        window = std::make_unique<platform::SdlWindow>("Scraper", kWindowSize);
        audio = std::make_unique<platform::SdlAudio>(line.assetsDir + "/sounds", log);
        haptics = std::make_unique<platform::SdlHaptics>(*window);
        device = std::make_unique<platform::GlRenderDevice>(line.assetsDir + "/sprites", font.get(), log);
        uiBatcher = std::make_unique<platform::UiBatcher>(font.get());
        RegisterAllComponents();
        platform::WorldServices s;
        s.store = store.get();
        s.input = script ? static_cast<platform::InputSource*>(script.get()) : &window->input();
        s.audio = audio.get();
        s.haptics = haptics.get();
        s.log = &log;
        s.assetsDir = line.assetsDir;
        s.seed = line.seed;
        world = std::make_unique<platform::World>(s);
        UpdateUiScreen();
        world->SetRenderHook([this] { Render(); });
        StartRunScene(*world, line);
    }

    ~WindowSession() {
        if (world) world->Shutdown();  // the scenes go before the window and sound they use
        world.reset();
    }

    void Render() {
        frame.screenSize = window->drawableSize();
        frame.uiScreenSize = world->ui().screenSize();
        batcher.Build(*world, frame);
        uiBatcher->Build(*world, frame);
        device->Draw(frame);
    }

    // The UI is laid out for the window's pixels; a scripted run keeps the headless screen
    // (1080 x 1920), so its pointer positions mean the same in both and the UI is scaled to fit.
    void UpdateUiScreen() {
        if (!script) world->ui().SetScreenSize(glm::vec2(window->drawableSize()));
    }

    bool scripted() const { return script || !line.screenshot.empty(); }
};

// Plays until the window closes or the given number of frames has run.
void Play(WindowSession& s) {
    const bool limited = s.line.frames || s.line.seconds;
    const long long frames = limited ? FramesToRun(s.line) : -1;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool paused = false;
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        s.window->PollEvents();
        while (!s.window->quitRequested() && s.window->focusLost() && !s.scripted()) {
            if (!paused) s.world->store().Commit();
            paused = true;
            s.window->PollEvents(100);
        }
        if (s.window->quitRequested()) return;
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (paused || i == 0) dt = platform::GameTime::kFixedFrameTime;  // no jump after a pause
        paused = false;
        if (s.scripted()) dt = platform::GameTime::kFixedFrameTime;
        s.UpdateUiScreen();
        s.world->Frame(dt);
        if (!s.line.screenshot.empty() && i + 1 == frames) break;  // keep the last frame in the back buffer
        s.window->SwapBuffers();
    }
}

}  // namespace

int RunWindowed(const CommandLine& line, std::ostream& out, std::ostream& err) {
    std::unique_ptr<WindowSession> session;
    try {
        session = std::make_unique<WindowSession>(line);
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        return kExitBadSetup;
    }
    int status = kExitOk;
    try {
        Play(*session);
        if (!line.screenshot.empty()) {
            const glm::ivec2 size = session->window->drawableSize();
            platform::WritePng(line.screenshot, size.x, size.y, session->device->ReadPixels(size.x, size.y), true);
        }
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        status = kExitRunFailed;
    }
    session->world->Shutdown();
    session->store->Flush();
    if (line.dumpStore) out << session->store->ToJson().dump(2) << std::endl;
    session.reset();
    SDL_Quit();  // also closes what SDL opened on the side (D-Bus)
    return status;
}

}  // namespace game
