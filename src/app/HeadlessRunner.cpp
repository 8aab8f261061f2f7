#include "app/HeadlessRunner.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "app/BugReport.h"
#include "app/GameSession.h"
#include "app/SessionRecording.h"
#include "game/Tags.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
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

// What the run would have sounded, as one log line: every clip played with its count, and
// every loop that started a clip ("sounds: collect.wav 12, send.wav 30; loops: music
// music.json, ...").
std::string SoundSummary(const platform::RecordingAudio& audio) {
    std::map<std::string, int> counts;
    for (const auto& play : audio.plays) counts[play.clip] += 1;
    std::set<std::string> loops(audio.loopStarts.begin(), audio.loopStarts.end());
    std::string text = "sounds:";
    for (const auto& [clip, count] : counts) text += (text.back() == ':' ? " " : ", ") + clip + " " + std::to_string(count);
    text += "; loops:";
    for (const std::string& loop : loops) text += (text.back() == ':' ? " " : ", ") + loop;
    return text;
}

// The quit signal (SIGTERM or SIGINT) received during the run, or 0.
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) { quitSignal = signal; }

// While it lives, SIGTERM and SIGINT ask the run to stop after the frame it is in, so that it
// ends as at its last frame (the store committed, no journal left behind); the handlers that
// were there before come back after.
class QuitSignals {
public:
    QuitSignals() {
        quitSignal = 0;
        previousTerm_ = std::signal(SIGTERM, OnQuitSignal);
        previousInt_ = std::signal(SIGINT, OnQuitSignal);
    }
    ~QuitSignals() {
        std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
        std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether a quit was asked for; says so on `err` the first time.
    bool Asked(std::ostream& err) {
        if (quitSignal == 0) return false;
        if (!told_) err << "scraper: " << (quitSignal == SIGINT ? "SIGINT" : "SIGTERM") << ": quitting" << std::endl;
        told_ = true;
        return true;
    }

private:
    void (*previousTerm_)(int) = SIG_DFL;
    void (*previousInt_)(int) = SIG_DFL;
    bool told_ = false;
};

// An autoplay run without --frames or --seconds lasts until the bot is done.
bool AutoplayUntilDone(const CommandLine& line) { return line.autoplay && !line.frames && !line.seconds; }

// Done: the given number of levels cleared, or every level and back at the first.
bool BotDone(const CommandLine& line, const Autoplay& bot) {
    if (line.autoplayLevels) return bot.levelsCleared() >= *line.autoplayLevels;
    return bot.wrapped();
}

// With --pace, holds the run back so that frame `done` ends no sooner than its game time over
// the pace after the start; a slower machine just runs behind. Only the clock waits: what
// happens in the run never depends on it.
class Pacer {
public:
    explicit Pacer(std::optional<double> pace) : pace_(pace), start_(std::chrono::steady_clock::now()) {}

    void AfterFrame(long long done) const {
        if (!pace_) return;
        const double seconds = static_cast<double>(done) * platform::GameTime::kFixedFrameTime / *pace_;
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(seconds)));
    }

private:
    std::optional<double> pace_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

void ReportPlayer(const platform::World& world, std::ostream& err) {
    const std::optional<glm::vec3> p = PlayerPosition(world);
    if (!p) return;
    char line[128];
    std::snprintf(line, sizeof line, "player at (%.3f, %.3f, %.3f)", p->x, p->y, p->z);
    err << line << std::endl;
}

int RunHeadless(const CommandLine& line, std::ostream& out, std::ostream& err) {
    QuitSignals quit;
    std::unique_ptr<HeadlessSession> session;
    try {
        session = std::make_unique<HeadlessSession>(line);
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        return kExitBadSetup;
    }
    int status = kExitOk;
    try {
        const long long frames = AutoplayUntilDone(line) ? static_cast<long long>(kAutoplayLimitSeconds * 60.0)
                                                         : FramesToRun(line);
        Autoplay* bot = session->game.bot();
        const Pacer pacer(line.pace);
        for (long long i = 0; i < frames && !quit.Asked(err); ++i) {
            session->game.world().Frame(platform::GameTime::kFixedFrameTime);
            pacer.AfterFrame(i + 1);
            if (AutoplayUntilDone(line) && BotDone(line, *bot)) break;
        }
        if (bot) err << "autoplay: " << bot->levelsCleared() << " levels cleared"
                     << (bot->wrapped() ? ", back at the first level" : "") << std::endl;
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        status = kExitRunFailed;
    }
    ReportPlayer(session->game.world(), err);
    session->game.log().Info(SoundSummary(session->audio));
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
    if (!line.bugReport.empty()) return RunBugReport(line, out, err);
    if (!line.replayFile.empty() && (line.headless || !windowed)) return RunReplayHeadless(line, out, err);
    if (!line.headless && windowed) return windowed(line, out, err);
    if (!line.headless) err << "scraper: built without the window; running headless" << std::endl;
    return RunHeadless(line, out, err);
}

}  // namespace game
