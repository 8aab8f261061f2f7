#include "app/HeadlessRunner.h"

#include <cstdio>
#include <memory>
#include <ostream>

#include "app/GameSession.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/ScriptedInput.h"

namespace game {
namespace {

// The recording backends of a headless run: nothing is played, everything is kept.
struct HeadlessSession {
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    platform::ScriptedInput idle;  // no script: the pointer stays up
    GameSession game;

    explicit HeadlessSession(const CommandLine& line) : game(line) {
        game.StartWorld(&idle, audio, haptics, platform::FrameClock::Fixed);
    }
};

// Where the run left the vehicle, so that a scripted drive can be checked from the console.
void ReportPlayer(const platform::World& world, std::ostream& err) {
    const platform::GameObject* player = world.scene().FindWithTag("Player");
    if (!player) return;
    const glm::vec3 p = player->transform().position();
    char line[128];
    std::snprintf(line, sizeof line, "player at (%.3f, %.3f, %.3f)", p.x, p.y, p.z);
    err << line << std::endl;
}

}  // namespace

int RunHeadless(const CommandLine& line, std::ostream& out, std::ostream& err) {
    std::unique_ptr<HeadlessSession> session;
    try {
        session = std::make_unique<HeadlessSession>(line);
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        return kExitBadSetup;
    }
    int status = kExitOk;
    try {
        const long long frames = FramesToRun(line);
        for (long long i = 0; i < frames; ++i) session->game.world().Frame(platform::GameTime::kFixedFrameTime);
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        status = kExitRunFailed;
    }
    ReportPlayer(session->game.world(), err);
    return session->game.Finish(out, status);
}

int RunScraper(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, WindowedRun windowed) {
    CommandLine line;
    try {
        line = ParseCommandLine(args, DefaultsFromEnvironment());
    } catch (const CommandLineError& e) {
        err << "scraper: " << e.what() << " (see scraper --help)" << std::endl;
        return kExitBadSetup;
    }
    if (line.help) {
        out << Usage();
        return kExitOk;
    }
    if (!line.headless && windowed) return windowed(line, out, err);
    if (!line.headless) err << "scraper: built without the window; running headless" << std::endl;
    return RunHeadless(line, out, err);
}

}  // namespace game
