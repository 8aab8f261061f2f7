#include "app/HeadlessRunner.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/SceneStart.h"
#include "game/GameRegistry.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/Log.h"
#include "platform/store/ProgressStore.h"
#include "publisher/PublisherServices.h"

namespace game {
namespace {

// Everything a headless run needs, set up before the first frame; throws one-line errors.
struct HeadlessSession {
    platform::StderrLog log;
    platform::ScriptedInput input;
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    std::unique_ptr<platform::ProgressStore> store;
    std::unique_ptr<PublisherServices> publisher;  // outlives the world, which sends to it
    std::unique_ptr<platform::World> world;

    explicit HeadlessSession(const CommandLine& line) {
        if (line.assetsGiven && !std::filesystem::is_directory(line.assetsDir))
            throw std::runtime_error("assets directory " + line.assetsDir + " does not exist");
        if (!line.inputFile.empty()) input = platform::ScriptedInput::Load(line.inputFile);
        store = platform::OpenSqliteStore(line.dataDir, log);
        publisher = InstallPublisherServices(line.dataDir, log);
        RegisterAllComponents();
        platform::WorldServices s;
        s.store = store.get();
        s.input = &input;
        s.audio = &audio;
        s.haptics = &haptics;
        s.log = &log;
        s.assetsDir = line.assetsDir;
        s.seed = line.seed;
        world = std::make_unique<platform::World>(s);
        StartRunScene(*world, line);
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
        for (long long i = 0; i < frames; ++i) session->world->Frame(platform::GameTime::kFixedFrameTime);
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        status = kExitRunFailed;
    }
    ReportPlayer(*session->world, err);
    session->world->Shutdown();
    session->store->Flush();
    if (line.dumpStore) out << session->store->ToJson().dump(2) << std::endl;
    return status;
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
