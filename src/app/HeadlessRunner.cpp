#include "app/HeadlessRunner.h"

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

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

// An autoplay run without --frames or --seconds lasts until the bot is done.
bool AutoplayUntilDone(const CommandLine& line) { return line.autoplay && !line.frames && !line.seconds; }

// Done: the given number of levels cleared, or every level and back at the first.
bool BotDone(const CommandLine& line, const Autoplay& bot) {
    if (line.autoplayLevels) return bot.levelsCleared() >= *line.autoplayLevels;
    return bot.wrapped();
}

}  // namespace

void ReportPlayer(const platform::World& world, std::ostream& err) {
    const std::optional<glm::vec3> p = PlayerPosition(world);
    if (!p) return;
    char line[128];
    std::snprintf(line, sizeof line, "player at (%.3f, %.3f, %.3f)", p->x, p->y, p->z);
    err << line << std::endl;
}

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
        const long long frames = AutoplayUntilDone(line) ? static_cast<long long>(kAutoplayLimitSeconds * 60.0)
                                                         : FramesToRun(line);
        Autoplay* bot = session->game.bot();
        for (long long i = 0; i < frames; ++i) {
            session->game.world().Frame(platform::GameTime::kFixedFrameTime);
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
