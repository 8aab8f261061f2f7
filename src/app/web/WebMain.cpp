// The browser build's entry point: the game in the page's canvas, one frame per animation
// callback of the browser (no loop of its own).
//   - The page's address holds what the command line holds on the desktop:
//       ?input=tools/core_loop_input.txt&frames=N&seed=S   (also seconds, scene, ads, autoplay, demo)
//     A run with frames or seconds ends by itself: the store is saved and its dump (what
//     --dump-store prints) goes into <pre id="store">, errors into <pre id="log">, and the
//     page's figures (first frame, frame times) into <pre id="timing">; <body data-done> then
//     holds the exit status. ?store reads the saved store back into <pre id="store">, and
//     ?recording the newest session recording (base64) into <pre id="recording">.
//   - Every session is recorded into /data/recordings (app/SessionRecording.h); the page
//     going to the background and coming back are its focus changes.
//   - One thread: the store's commits, the log and analytics files and the local ad network
//     do their work between frames (platform/core/BackgroundWork.h), so the page needs no
//     cross-origin isolation and plays from any static host.
//   - The progress store lives in /data, kept in the browser's IndexedDB: loaded before the
//     game starts, saved in the background after the store has committed.
//   - The start: the font and the window are made while IndexedDB reads the saved folder (most
//     often the page has read it while the wasm compiled, and the game starts in main()), the
//     first frame is played in the callback that builds the game, and the page is told then
//     (it registers its service worker); each step is marked on the page's timeline.
//   - Mouse and touch drive the joystick (the first finger down is the pointer: a second one
//     does not break its drag); sound starts on the first tap; the canvas fills the page's
//     screen, the viewport less the phone's safe areas (a 9:16 column of a landscape one).
//   - A page put in the background (another app, the phone locked) gets no frames: the store
//     is committed and saved to IndexedDB at once and the sound pauses; back in front, the
//     game goes on from the frame it was at.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include "app/GameRegistry.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/SessionRecording.h"
#include "app/window/ScreenRenderer.h"
#include "game/Level.h"
#include "platform/core/BackgroundWork.h"
#include "platform/log/SystemLog.h"
#include "platform/render/Font.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/PersistentFolder.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebPage.h"
#include "platform/window/SdlWindow.h"
#include "platform/world/World.h"

namespace game {
namespace {

constexpr char kDataDir[] = "/data";
constexpr char kAssetsDir[] = "/assets";
constexpr int kSaveEveryFrames = 30;  // how often the saved folder is brought up to date

// A path the page may name: relative, inside the packed files, no way up.
bool SafePackedPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/';
    });
}

struct PageRequest {
    std::vector<std::string> args;  // the command line the address stands for
    bool readStore = false;         // ?store: only read the saved store back
    bool readRecording = false;     // ?recording: only read the newest recording back
    std::string fault;              // a bad parameter, one line
};

// Turns the page's query parameters into scraper's command line.
PageRequest RequestFromPage() {
    PageRequest r;
    r.args = {"--data-dir", kDataDir, "--assets", kAssetsDir};
    bool ends = false;
    for (const auto& [name, value] : platform::web::QueryParameters()) {
        if (name == "store") {
            r.readStore = true;
        } else if (name == "recording") {
            r.readRecording = true;
        } else if (name == "input") {
            if (!SafePackedPath(value)) {
                r.fault = "page parameter input: " + value + " is not a packed file (e.g. tools/core_loop_input.txt)";
                return r;
            }
            r.args.insert(r.args.end(), {"--input", "/" + value});
        } else if (name == "frames" || name == "seconds" || name == "seed" || name == "scene" || name == "ads") {
            r.args.insert(r.args.end(), {"--" + name, value});
            ends = ends || name == "frames" || name == "seconds";
        } else if (name == "autoplay" || name == "demo") {
            r.args.push_back("--" + name);
        } else {
            r.fault = "page parameter " + name + " is not known (input, frames, seconds, seed, scene, ads, autoplay, "
                      "demo, store, recording)";
            return r;
        }
    }
    if (ends) r.args.push_back("--dump-store");
    return r;
}

// What the page reports about its frames.
struct FrameFigures {
    double startMs = 0;       // page time when the game began to build
    double firstFrameMs = -1; // page time at the end of the first drawn frame
    std::vector<double> levelWorkMs;      // per frame of the first level: all the frame callback did
    std::vector<double> levelDrawMs;      // per frame of the first level: the part of it drawing
    std::vector<double> levelIntervalMs;  // per frame of the first level: time since the last one
    double lastFrameMs = 0;

    nlohmann::json ToJson() const {
        auto mean = [](const std::vector<double>& v) {
            return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
        };
        auto p95 = [](std::vector<double> v) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
        };
        return {{"gameStartMs", startMs},
                {"firstFrameMs", firstFrameMs},
                {"levelFrames", levelWorkMs.size()},
                {"levelFrameWorkMeanMs", mean(levelWorkMs)},
                {"levelFrameWorkP95Ms", p95(levelWorkMs)},
                {"levelFrameDrawMeanMs", mean(levelDrawMs)},
                {"levelFrameIntervalMeanMs", mean(levelIntervalMs)}};
    }
};

// The canvas's size in CSS pixels: the screen's height and at most a 9:16 column of its width.
glm::ivec2 CanvasSize() {
    const glm::ivec2 view = platform::web::ViewportSize();
    return {std::max(1, std::min(view.x, view.y * 9 / 16)), std::max(1, view.y)};
}

// The font and the window with its WebGL context: what the game draws with, made while the
// saved folder is still coming in from IndexedDB (they need nothing from it).
struct WebScreen {
    std::unique_ptr<platform::Font> font;
    std::unique_ptr<platform::SdlWindow> window;

    WebScreen() {
        font = platform::Font::Load();
        platform::web::MarkPageTime("scraper: font baked");
        // Everything the game draws with is in WebGL 2's core: the context is made without
        // the runtime enabling each extension the browser offers (a call to the GPU process each).
        EM_ASM({ EGL.contextAttributes.enableExtensionsByDefault = false; });
        // At the canvas's size from the start: the drawing buffer is made once.
        window = std::make_unique<platform::SdlWindow>("Scraper", CanvasSize());
        platform::web::MarkPageTime("scraper: window and WebGL context");
    }
};

// The window, the backends and the game, as the desktop window has them.
struct WebSession {
    const CommandLine& line;
    std::unique_ptr<platform::Font> font;
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<platform::WebAudio> audio;
    platform::WebHaptics haptics;
    std::unique_ptr<ScreenRenderer> renderer;
    std::unique_ptr<GameSession> game;  // last: its world goes before the window and sound it uses
    platform::World* world = nullptr;
    double drawMs = 0;  // the last frame's drawing

    WebSession(const CommandLine& l, WebScreen screen)
        : line(l), font(std::move(screen.font)), window(std::move(screen.window)) {
        using platform::web::MarkPageTime;
        auto session = std::make_unique<GameSession>(line);
        session->RecordSession();
        MarkPageTime("scraper: store and log open");
        audio = std::make_unique<platform::WebAudio>(line.assetsDir + "/sounds", session->log());
        renderer = std::make_unique<ScreenRenderer>(line.assetsDir + "/sprites", font.get(), session->log());
        MarkPageTime("scraper: shaders and meshes");
        game = std::move(session);
        game->StartWorld(&window->input(), *audio, haptics,
                         game->scripted() ? platform::FrameClock::Fixed : platform::FrameClock::Real);
        MarkPageTime("scraper: world and first scene");
        world = &game->world();
        world->SetRenderHook([this] {
            const double begin = platform::web::PageTimeMs();
            renderer->Draw(*world, window->drawableSize());
            drawMs = platform::web::PageTimeMs() - begin;
        });
    }

    // The canvas fills the screen's height and at most a 9:16 column of its width; a
    // scripted run keeps the 1080 x 1920 UI, so its pointer positions mean what they do headless.
    void FitViewport() {
        window->Resize(CanvasSize());
        if (!game->scripted()) world->ui().SetScreenSize(glm::vec2(window->drawableSize()));
    }
};

enum class Phase { LoadingStore, Playing, Saving, Done };

struct WebApp {
    PageRequest request;
    CommandLine line;
    std::unique_ptr<platform::web::PersistentFolder> data;
    std::optional<WebScreen> screen;  // until the game takes it
    std::unique_ptr<WebSession> session;
    Phase phase = Phase::LoadingStore;
    long long frame = 0;
    long long frames = -1;  // -1: plays until the page closes
    int status = kExitOk;
    bool hidden = false;
    bool resumed = false;  // visible again: the next frame takes the fixed frame time, no jump
    bool finalSaveStarted = false;
    std::ostringstream out;
    std::ostringstream err;
    FrameFigures figures;
};

void Finish(WebApp& app) {
    platform::web::SetElementText("store", app.out.str());
    platform::web::SetElementText("log", app.err.str());
    platform::web::SetElementText("timing", app.figures.ToJson().dump(2));
    platform::web::SetBodyAttribute("data-done", std::to_string(app.status));
    platform::web::TellPageStarted();
    app.phase = Phase::Done;
    emscripten_cancel_main_loop();
}

void Fail(WebApp& app, int status, const std::string& message) {
    app.err << "scraper: " << message << std::endl;
    app.status = status;
    Finish(app);
}

// ?store: the store as it was saved, read back through the same code the game opens it with.
void ReadStoreBack(WebApp& app) {
    platform::SystemLog log(platform::SystemLog::Options{});
    try {
        std::unique_ptr<platform::ProgressStore> store = platform::OpenSqliteStore(kDataDir, log);
        app.out << store->ToJson().dump(2) << std::endl;
    } catch (const std::exception& e) {
        return Fail(app, kExitBadSetup, e.what());
    }
    Finish(app);
}

std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= std::uint8_t(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// ?recording: the newest session recording, for a replay on the desktop.
void ReadRecordingBack(WebApp& app) {
    const std::string path = NewestRecording(kDataDir);
    if (path.empty()) return Fail(app, kExitBadSetup, "no session recording in the browser's storage");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    platform::web::SetElementText("recording", Base64(bytes.str()));
    app.out << path << std::endl;
    Finish(app);
}

void StartGame(WebApp& app) {
    try {
        app.line = ParseCommandLine(app.request.args, {kDataDir, kAssetsDir});
        if (!app.screen) app.screen.emplace();
        WebScreen screen = std::move(*app.screen);
        app.screen.reset();
        app.session = std::make_unique<WebSession>(app.line, std::move(screen));
    } catch (const std::exception& e) {
        app.session.reset();
        return Fail(app, kExitBadSetup, e.what());
    }
    if (app.line.frames || app.line.seconds) app.frames = FramesToRun(app.line);
    app.phase = Phase::Playing;
}

// The page going to the background is the phone's pause. The browser stops the animation
// callbacks then, so this runs from the page's event: the store commits and the saved folder
// is written at once (timers, which a hidden page still runs slowly, try again while a save
// is running), and the sound pauses until the page is back.
constexpr int kHiddenSaveMs = 1000;

void SaveWhileHidden(void* arg) {
    WebApp& app = *static_cast<WebApp*>(arg);
    if (!app.hidden || app.phase != Phase::Playing) return;
    if (app.data->busy()) {
        emscripten_async_call(&SaveWhileHidden, &app, kHiddenSaveMs);
        return;
    }
    platform::RunBackgroundWork();
    app.data->Save();
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    WebApp& app = *static_cast<WebApp*>(arg);
    const bool wasHidden = app.hidden;
    app.hidden = event->hidden;
    if (app.phase != Phase::Playing || wasHidden == app.hidden) return EM_FALSE;
    app.session->game->FocusChanged(app.hidden);
    app.session->audio->Pause(app.hidden);
    if (!app.hidden) {
        app.resumed = true;
        return EM_FALSE;
    }
    app.session->game->store().Flush();
    SaveWhileHidden(&app);
    return EM_FALSE;
}

// A frame's work is everything the frame callback does on the page's thread, from its input
// to the saved folder's upkeep: what a frame costs the phone's main thread.
void PlayFrame(WebApp& app) {
    if (app.hidden) return;  // a browser that still calls: the game stays where it is
    const double begin = platform::web::PageTimeMs();
    WebSession& s = *app.session;
    s.window->PollEvents();
    if (!s.audio->started() && s.window->input().touched()) s.audio->Start();
    s.FitViewport();
    float dt = platform::GameTime::kFixedFrameTime;
    if (!s.game->scripted() && app.frame > 0 && !app.resumed)
        dt = float(std::clamp((begin - app.figures.lastFrameMs) / 1000.0, 0.0, 0.1));
    app.resumed = false;
    s.drawMs = 0;
    try {
        s.world->Frame(dt);
        s.game->AfterFrame();
    } catch (const std::exception& e) {
        app.err << "scraper: " << e.what() << std::endl;
        app.status = kExitRunFailed;
        app.frames = app.frame;  // ends the run
    }
    platform::RunBackgroundWork();
    const bool onFirstLevel = s.world->scenes().GetActiveSceneIndex() == kFirstLevelIndex;
    ++app.frame;
    platform::web::SetPageProgress(double(app.frame), s.world->now());
    if (app.frame % kSaveEveryFrames == 0) app.data->Save();
    const double end = platform::web::PageTimeMs();
    if (app.figures.firstFrameMs < 0) {
        app.figures.firstFrameMs = end;
        platform::web::MarkPageTime("scraper: first frame");
        platform::web::TellPageStarted();
    }
    if (onFirstLevel) {
        app.figures.levelWorkMs.push_back(end - begin);
        app.figures.levelDrawMs.push_back(s.drawMs);
        if (app.frame > 1) app.figures.levelIntervalMs.push_back(begin - app.figures.lastFrameMs);
    }
    app.figures.lastFrameMs = begin;
    if (app.frames >= 0 && app.frame >= app.frames) {
        app.status = s.game->Finish(app.out, app.status);
        app.session.reset();
        platform::RunBackgroundWork();
        app.phase = Phase::Saving;
    }
}

// The last save to IndexedDB, after any background one still running; then the results.
void SaveAndFinish(WebApp& app) {
    if (app.data->busy()) return;
    if (!app.finalSaveStarted) {
        app.data->Save();
        app.finalSaveStarted = true;
        return;
    }
    if (const std::string fault = app.data->fault(); !fault.empty()) {
        app.err << "scraper: the progress is not kept in the browser: " << fault << std::endl;
        if (app.status == kExitOk) app.status = kExitSaveFailed;
    }
    Finish(app);
}

void Tick(void* arg) {
    WebApp& app = *static_cast<WebApp*>(arg);
    switch (app.phase) {
        case Phase::LoadingStore:
            if (app.data->busy()) return;
            if (const std::string fault = app.data->fault(); !fault.empty())
                app.err << "scraper: the saved progress cannot be read (" << fault << "); starting fresh" << std::endl;
            if (app.request.readStore) return ReadStoreBack(app);
            if (app.request.readRecording) return ReadRecordingBack(app);
            app.figures.startMs = platform::web::PageTimeMs();
            platform::web::MarkPageTime("scraper: saved folder loaded");
            StartGame(app);
            // The first frame at once, not an animation frame later.
            if (app.phase == Phase::Playing) PlayFrame(app);
            return;
        case Phase::Playing: return PlayFrame(app);
        case Phase::Saving: return SaveAndFinish(app);
        case Phase::Done: return;
    }
}

}  // namespace
}  // namespace game

int main() {
    platform::web::MarkPageTime("scraper: main");
    auto* app = new game::WebApp;  // lives as long as the page
    app->request = game::RequestFromPage();
    app->data = std::make_unique<platform::web::PersistentFolder>(game::kDataDir);
    if (!app->request.fault.empty()) {
        game::Fail(*app, game::kExitBadSetup, app->request.fault);
        return 0;
    }
    app->data->Load();
    // A game to play: its screen is made, and the component types registered, while IndexedDB
    // reads the saved folder (neither needs anything from it).
    if (!app->request.readStore && !app->request.readRecording) {
        try {
            app->screen.emplace();
            game::RegisterAllComponents();
            platform::web::MarkPageTime("scraper: component types registered");
        } catch (const std::exception& e) {
            game::Fail(*app, game::kExitBadSetup, e.what());
            return 0;
        }
    }
    emscripten_set_visibilitychange_callback(app, EM_FALSE, &game::OnVisibilityChange);
    emscripten_set_main_loop_arg(&game::Tick, app, 0, 0);
    // The page usually has the saved folder read by now (index.html reads it while the wasm
    // compiles): the game starts and plays its first frame at once, not an animation frame later.
    if (!app->data->busy()) game::Tick(app);
    return 0;
}
