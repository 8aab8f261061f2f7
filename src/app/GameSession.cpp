#include "app/GameSession.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "app/HeadlessRunner.h"
#include "app/SceneStart.h"
#include "game/GameRegistry.h"
#include "platform/core/World.h"
#include "platform/store/ProgressStore.h"
#include "publisher/PublisherServices.h"

namespace game {

GameSession::GameSession(const CommandLine& line) : line_(line) {
    if (line.assetsGiven && !std::filesystem::is_directory(line.assetsDir))
        throw std::runtime_error("assets directory " + line.assetsDir + " does not exist");
    if (!line.inputFile.empty())
        script_ = std::make_unique<platform::ScriptedInput>(platform::ScriptedInput::Load(line.inputFile));
    store_ = platform::OpenSqliteStore(line.dataDir, log_);
    publisher_ = InstallPublisherServices(line.dataDir, log_);
    RegisterAllComponents();
}

GameSession::~GameSession() {
    if (world_) world_->Shutdown();
    world_.reset();
}

void GameSession::StartWorld(platform::InputSource* liveInput, platform::AudioBackend& audio,
                             platform::HapticsBackend& haptics, platform::FrameClock clock) {
    platform::WorldServices s;
    s.store = store_.get();
    s.input = script_ ? script_.get() : liveInput;
    s.audio = &audio;
    s.haptics = &haptics;
    s.log = &log_;
    s.assetsDir = line_.assetsDir;
    s.seed = line_.seed;
    s.clock = clock;
    world_ = std::make_unique<platform::World>(s);
    StartRunScene(*world_, line_);
}

int GameSession::Finish(std::ostream& out, int status) {
    if (world_) world_->Shutdown();
    store_->Flush();
    if (line_.dumpStore) out << store_->ToJson().dump(2) << std::endl;
    if (const std::string fault = store_->SaveFault(); !fault.empty()) {
        log_.Error("the progress of this session is not saved: " + fault);
        if (status == 0) status = kExitSaveFailed;
    }
    return status;
}

}  // namespace game
