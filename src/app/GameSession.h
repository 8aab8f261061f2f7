#pragma once
// GameSession: what every run of scraper sets up before its first frame and tidies after its
// last, windowed or headless: the checks of the command line's files, the scripted input,
// the progress store, the publisher's services and the world.

#include <iosfwd>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/SystemLog.h"
#include "platform/time/GameTime.h"

namespace platform {
class LocalAdNetwork;
class LocalSecondAdNetwork;
class AudioBackend;
class HapticsBackend;
class ProgressStore;
class SessionRecorder;
class SessionReplay;
class World;
}  // namespace platform

namespace game {

class PublisherServices;

class GameSession {
public:
    // Opens the log, checks the assets folder, loads the publisher settings, reads the input
    // script, opens the store and installs the publisher's services; throws one-line errors.
    explicit GameSession(const CommandLine& line);
    ~GameSession();

    // Makes the world on the given backends (input: the script when there is one, else
    // `liveInput`) and `clock` (Fixed unless the window is played by hand) with the local ad
    // networks of --ads and their overlay, creates the publisher SDK object (inactive in a run
    // from the boot scene, whose start-up activates it) and starts the run's first scene;
    // throws one-line errors.
    void StartWorld(platform::InputSource* liveInput, platform::AudioBackend& audio,
                    platform::HapticsBackend& haptics, platform::FrameClock clock);
    // Ends the run: unloads the scenes, puts the store on disk and, with --dump-store, prints
    // it on `out`. Returns `status`, or kExitSaveFailed (with one log line) when it was 0 and
    // the store could not be saved.
    int Finish(std::ostream& out, int status);

    // Recording and replay (SessionRecording.h), both set before StartWorld.
    // Records the session into the data directory's recordings/ (the window and the page).
    void RecordSession() { recordWanted_ = true; }
    // Plays `replay` instead of any input: its frames' input, screen size and outside timing.
    void PlayReplay(platform::SessionReplay& replay) { replay_ = &replay; }
    // The recorder of this session, or null.
    platform::SessionRecorder* recorder() { return recorder_.get(); }
    // Between frames: the recording's bytes go to its writer.
    void AfterFrame();
    // Between frames: the window lost (`lost`) or got back the focus; the store commits when
    // it goes, and a recording notes it.
    void FocusChanged(bool lost);

    const CommandLine& line() const { return line_; }
    // The input comes from a script or the bot: the run is on the fixed clock and the
    // 1080 x 1920 screen.
    bool scripted() const { return script_ != nullptr || bot_ != nullptr; }
    // The bot of --autoplay, or null.
    Autoplay* bot() { return bot_.get(); }
    platform::SystemLog& log() { return *log_; }
    platform::ProgressStore& store() { return *store_; }
    platform::World& world() { return *world_; }
    platform::LocalAdNetwork& ads() { return *ads_; }

private:
    const CommandLine& line_;
    std::unique_ptr<platform::SystemLog> log_;  // first: everything below writes to it
    std::unique_ptr<platform::ScriptedInput> script_;
    std::unique_ptr<std::ofstream> botReport_;
    std::unique_ptr<Autoplay> bot_;
    std::unique_ptr<platform::ProgressStore> store_;
    std::unique_ptr<PublisherServices> publisher_;  // outlives the world, which sends to it
    std::unique_ptr<platform::LocalAdNetwork> ads_;  // outlives the world, which delivers its events
    std::unique_ptr<platform::LocalSecondAdNetwork> secondAds_;
    std::unique_ptr<platform::SessionRecorder> recorder_;  // outlives the world, which samples it
    platform::SessionReplay* replay_ = nullptr;
    bool recordWanted_ = false;
    std::future<void> bugReport_;  // the settings panel's report being written

    // The settings panel's button: packs a report in the background; the line it shows.
    std::string StartBugReport();
    std::unique_ptr<platform::World> world_;
};

}  // namespace game
