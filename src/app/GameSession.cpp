/*
 * Builds one run of the game in two steps and takes it down again. The constructor checks paths
 * and opens what needs no world: log, input script or bot, store, publisher services. StartWorld
 * then settles on one input source, lends the session's services to the World as raw pointers and
 * starts the first scene. Finish shuts the world down before flushing the store, so anything the
 * scenes still write while unloading is included.
 */
#include "app/GameSession.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <ostream>
#include <stdexcept>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/BugReport.h"
#include "app/GameRegistry.h"
#include "app/HeadlessRunner.h"
#include "app/SceneStart.h"
#include "app/SessionRecording.h"
#include "levels/SceneLoading.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalAdOverlay.h"
#include "platform/ads/LocalSecondAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/replay/SessionReplay.h"
#include "platform/world/World.h"
#include "platform/store/ProgressStore.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/BrindleSDK.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/PublisherSdkObject.h"
#include "publisher/PublisherServices.h"
#include "publisher/RemoteConfigValues.h"

namespace game {

namespace {

std::unique_ptr<platform::SystemLog> OpenLog(const CommandLine& line) {
    platform::SystemLog::Options o;
    if (!line.dataDir.empty()) o.file = std::filesystem::path(line.dataDir) / platform::kLogFileName;
    o.terminalLevel = line.logLevel;
    return std::make_unique<platform::SystemLog>(o);
}

// An assets directory holds at least the scene list and the publisher's settings record.
void CheckAssetsDir(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // The error_code overloads answer false on a failed query instead of throwing, so an
    // unreadable path ends in one of the messages below.
    std::error_code ec;
    if (!fs::exists(dir, ec)) throw std::runtime_error("assets directory " + dir.string() + " does not exist");
    if (!fs::is_directory(dir, ec))
        throw std::runtime_error("assets directory " + dir.string() + " is a file, not a directory");
    std::string missing;
    // Should the settings path for an empty folder begin with a root, relative_path() strips it:
    // with an absolute right-hand side, dir / needed would discard dir.
    for (const fs::path& needed : {fs::path("scenes/list.json"), BrindleSDKSettingsFile("").relative_path()}) {
        if (fs::is_regular_file(dir / needed, ec)) continue;
        missing += (missing.empty() ? "" : ", ") + needed.string();
    }
    if (!missing.empty())
        throw std::runtime_error(dir.string() + " is not an assets directory: it has no " + missing);
}

// A screenshot is written after the last frame: its place is checked before the first.
void CheckScreenshotPath(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A bare name such as shot.png has no parent path, so the current directory is checked.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec))
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": the directory " + dir.string() +
                                 " does not exist");
    if (fs::is_directory(file, ec))
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": it is a directory");
    if (::access(dir.c_str(), W_OK) != 0)
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": the directory " + dir.string() +
                                 " is not writable");
}

// The process-wide publisher state starts fresh with every session.
void ResetPublisherState() {
    AdvertisementManager::ResetStaticState();
    RemoteConfigValues::Reset();
    InstallBrindleSDKSettings(BrindleSDKSettings{});
}

}  // namespace

// line_ only refers to the caller's CommandLine, which must outlive the session: StartWorld,
// Finish and the report thread still read it. The path checks run before the store is opened, so a
// wrong path throws early.
GameSession::GameSession(const CommandLine& line) : line_(line), log_(OpenLog(line)) {
    CheckAssetsDir(line.assetsDir);
    if (!line.screenshot.empty()) CheckScreenshotPath(line.screenshot);
    ResetPublisherState();
    InstallBrindleSDKSettings(LoadBrindleSDKSettings(BrindleSDKSettingsFile(line.assetsDir)));
    if (!line.inputFile.empty())
        script_ = std::make_unique<platform::ScriptedInput>(platform::ScriptedInput::Load(line.inputFile));
    if (line.autoplay) {
        if (!line.autoplayReport.empty()) {
            botReport_ = std::make_unique<std::ofstream>(line.autoplayReport);
            if (!*botReport_) throw std::runtime_error("cannot write the autoplay report " + line.autoplayReport);
        }
        // The bot gets a raw pointer to the report stream, null when none was asked for;
        // botReport_ is declared before bot_ and so is destroyed after it. An unknown profile name
        // falls back to Best.
        bot_ = std::make_unique<Autoplay>(line.seed, botReport_.get(),
                                          Autoplay::ProfileNamed(line.autoplayProfile).value_or(Autoplay::Profile::Best));
    }
    store_ = platform::OpenSqliteStore(line.dataDir, *log_);
    publisher_ = InstallPublisherServices(line.dataDir, *log_);
    RegisterAllComponents();
}

GameSession::~GameSession() {
    // The report thread uses recorder_, log_ and line_, so it must end before any of them goes.
    if (bugReport_.valid()) bugReport_.wait();
    // After Finish this is a second Shutdown call; world_ is null if StartWorld was never reached.
    if (world_) world_->Shutdown();
    BrindleSDK::SetWorld(nullptr);
    world_.reset();
    ResetPublisherState();
}

void GameSession::StartWorld(platform::InputSource* liveInput, platform::AudioBackend& audio,
                             platform::HapticsBackend& haptics, platform::FrameClock clock) {
    platform::LocalAdNetworkSettings adSettings = line_.ads;
    adSettings.seed = line_.seed;
    // Two settings do not come from --ads: the seed is the run's own, and the network waits for
    // its worker on the Fixed clock only.
    adSettings.waitForWorker = clock == platform::FrameClock::Fixed;
    ads_ = std::make_unique<platform::LocalAdNetwork>(adSettings);
    secondAds_ = std::make_unique<platform::LocalSecondAdNetwork>(adSettings.secondNetworkReady);

    platform::WorldServices s;
    s.store = store_.get();
    // The bot wins over the script, and the script over liveInput.
    s.input = bot_ ? static_cast<platform::InputSource*>(bot_.get())
                   : script_ ? static_cast<platform::InputSource*>(script_.get()) : liveInput;
    if (recordWanted_) {
        // The recorder wraps the source chosen above and takes its place, so liveInput must not be
        // null here without a bot or script. A null recorder leaves the run unrecorded.
        recorder_ = StartRecorder(line_, *store_, clock, *s.input, *log_);
        if (recorder_) {
            s.input = recorder_.get();
            s.outside = recorder_.get();
        }
    }
    if (recordWanted_) s.bugReport = [this] { return StartBugReport(); };
    // Comes last, so a replay overrides every source set above, the recorder included.
    if (replay_) {
        s.input = replay_;
        s.outside = replay_;
    }
    if (s.outside) ads_->SetOutsideTiming(s.outside);
    s.audio = &audio;
    s.haptics = &haptics;
    s.log = log_.get();
    s.ads = ads_.get();
    s.secondAdNetwork = secondAds_.get();
    s.assetsDir = line_.assetsDir;
    s.seed = line_.seed;
    s.clock = clock;
    world_ = std::make_unique<platform::World>(s);
    // Bot, recorder and replay need the finished World, and are attached before StartRunScene so
    // that they are in place for the first scene.
    if (bot_) bot_->Attach(*world_);
    if (recorder_) recorder_->Attach(*world_);
    if (replay_) replay_->Attach(*world_);
    platform::CreateLocalAdOverlay(world_->persistentScene(), *ads_);
    platform::GameObject& sdk = CreatePublisherSdkObject(*world_, line_.dataDir);
    // A run from the boot scene has the start-up there activate the SDK object after the
    // intro; a run that starts anywhere else has it at once.
    if (!line_.demo && line_.scene == kBootSceneIndex) sdk.SetActive(false);
    StartRunScene(*world_, line_);
}

// The player's position is read while the scenes still exist, since Shutdown unloads them.
int GameSession::Finish(std::ostream& out, int status) {
    // Only the recording keeps where the player ended (finding it walks the whole scene).
    const std::optional<glm::vec3> player = world_ && recorder_ ? PlayerPosition(*world_) : std::nullopt;
    if (world_) world_->Shutdown();
    if (recorder_) recorder_->Finish(SessionEnd(recorder_->frames(), player, *store_));
    store_->Flush();
    log_->Flush();
    if (line_.dumpStore) out << store_->ToJson().dump(2) << std::endl;
    if (const std::string fault = store_->SaveFault(); !fault.empty()) {
        log_->Error("the progress of this session is not saved: " + fault);
        // An earlier failure keeps its status: with a save fault, 0 becomes 3 but 1 stays 1.
        if (status == 0) status = kExitSaveFailed;
    }
    return status;
}

std::string GameSession::StartBugReport() {
    // Waiting zero seconds only polls. Before the first report the future is not valid, so the
    // check passes.
    if (bugReport_.valid() && bugReport_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return "WRITING THE LAST ONE";
    const std::string path = NewBugReportPath(line_.dataDir);
    // The hand-over happens on the calling thread; the wait for the file is left to the writer, so
    // it does not hold up a frame.
    if (recorder_) recorder_->HandOver();
    log_->Warning("bug report: writing " + path);
    // The store is turned into JSON here, on the calling thread, so the writer works on a snapshot
    // while the game goes on changing the live store.
    auto write = [this, path, store = store_->ToJson()] {
        try {
            if (recorder_) recorder_->WaitForFile();
            log_->Flush();
            WriteBugReport(line_.dataDir, path, &store);
        } catch (const std::exception& e) {
            // Nothing calls get() on the future, so an exception leaving the task would go
            // unnoticed.
            log_->Error(e.what());
        }
    };
    try {
        // The async policy forces a thread; the default one could defer the work until someone
        // waits. The lambda is copied in, so it is still whole for the fallback.
        bugReport_ = std::async(std::launch::async, write);
    } catch (const std::system_error&) {
        write();  // no thread to be had: written now
    }
    return "REPORT SAVED";
}

void GameSession::AfterFrame() {
    if (recorder_) recorder_->AfterFrame();
}

void GameSession::FocusChanged(bool lost) {
    // Commits the progress so far, in case the process ends in the background without reaching
    // Finish.
    if (lost) store_->Commit();
    if (recorder_) recorder_->Take(platform::OutsideChannel::Focus, lost ? kFocusLost : kFocusBack);
}

}  // namespace game
