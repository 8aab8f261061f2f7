#include "app/SessionRecording.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <stdlib.h>

#include "app/BuildVersion.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "game/Tags.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/SystemLog.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/replay/SessionReplay.h"
#include "platform/store/ProgressStore.h"
#include "platform/world/World.h"
#include "publisher/RemoteConfigManager.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr char kRecordingPrefix[] = "session-";
constexpr char kRecordingSuffix[] = ".rec";

nlohmann::json AdsToJson(const platform::LocalAdNetworkSettings& a) {
    return {{"fill", a.fill},
            {"latency", a.latency},
            {"init", a.initLatency},
            {"error", static_cast<int>(a.error)},
            {"displayfail", a.displayFail},
            {"watch", a.watch},
            {"close", a.autoClose ? nlohmann::json(*a.autoClose) : nlohmann::json()},
            {"revenue", a.revenue},
            {"second", a.secondNetworkReady}};
}

platform::LocalAdNetworkSettings AdsFromJson(const nlohmann::json& j) {
    platform::LocalAdNetworkSettings a;
    a.fill = j.at("fill");
    a.latency = j.at("latency");
    a.initLatency = j.at("init");
    a.error = static_cast<platform::AdErrorCode>(j.at("error").get<int>());
    a.displayFail = j.at("displayfail");
    a.watch = j.at("watch");
    if (!j.at("close").is_null()) a.autoClose = j.at("close").get<double>();
    a.revenue = j.at("revenue");
    a.secondNetworkReady = j.at("second");
    return a;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recordings in `dir`, oldest first (their names hold the start time).
std::vector<fs::path> Recordings(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kRecordingPrefix, 0) == 0 && e.path().extension() == kRecordingSuffix) found.push_back(e.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// recordings/session-YYYYMMDD-HHMMSS-mmm-NNN.rec (UTC; NNN counts sessions started in the same
// millisecond, one past the highest kept: a number freed by pruning is not taken again), so that
// names sort as the sessions started.
fs::path NewRecordingPath(const fs::path& dir) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000));
    const std::string head = std::string(kRecordingPrefix) + stamp + "-";
    int n = 1;
    for (const fs::path& kept : Recordings(dir)) {
        const std::string name = kept.filename().string();
        if (name.rfind(head, 0) == 0) n = std::max(n, std::atoi(name.c_str() + head.size()) + 1);
    }
    char count[16];
    std::snprintf(count, sizeof count, "%03d", n);
    return dir / (head + count + kRecordingSuffix);
}

nlohmann::json Header(const CommandLine& line, const platform::ProgressStore& store, platform::FrameClock clock) {
    nlohmann::json h = {{"version", BuildVersion()},
                        {"seed", line.seed},
                        {"scene", line.scene},
                        {"demo", line.demo},
                        {"clock", clock == platform::FrameClock::Real ? "real" : "fixed"},
                        {"ads", AdsToJson(line.ads)},
                        {"store", store.ToJson()},
                        {"remoteConfig", nullptr}};
    const fs::path remote = fs::path(line.dataDir) / kRemoteConfigFile;
    std::error_code ec;
    if (fs::is_regular_file(remote, ec)) h["remoteConfig"] = ReadText(remote);
    return h;
}

// Writes `entries` ({"key": value}, as ToJson gives them) into a new store in `dir`.
void WriteStore(const std::string& dir, const nlohmann::json& entries) {
    platform::SystemLog log(platform::SystemLog::Options{});
    std::unique_ptr<platform::ProgressStore> store = platform::OpenSqliteStore(dir, log);
    for (const auto& [key, value] : entries.items()) {
        if (value.is_number_integer()) store->SetInt(key, value.get<int>());
        else if (value.is_number_float()) store->SetFloat(key, value.get<float>());
        else if (value.is_string()) store->SetString(key, value.get<std::string>());
    }
    store->Flush();
    if (const std::string fault = store->SaveFault(); !fault.empty())
        throw std::runtime_error("cannot lay out the recording's store in " + dir + ": " + fault);
}

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "scraper-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data directory for the replay");
    return pattern;
}

}  // namespace

std::optional<glm::vec3> PlayerPosition(const platform::World& world) {
    const platform::GameObject* player = world.scene().FindWithTag(tags::kPlayer);
    if (!player) return std::nullopt;
    return player->transform().position();
}

nlohmann::json SessionEnd(long long frames, const std::optional<glm::vec3>& player, const platform::ProgressStore& store) {
    nlohmann::json end = {{"frames", frames}, {"store", store.ToJson()}, {"player", nullptr}};
    if (player) end["player"] = {player->x, player->y, player->z};
    return end;
}

std::unique_ptr<platform::SessionRecorder> StartRecorder(const CommandLine& line, const platform::ProgressStore& store,
                                                         platform::FrameClock clock, platform::InputSource& live,
                                                         platform::Log& log) {
    const fs::path dir = fs::path(line.dataDir) / kRecordingsDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log.Warning("cannot make " + dir.string() + " (" + ec.message() + "); this session is not recorded");
        return nullptr;
    }
    std::vector<fs::path> old = Recordings(dir);
    for (std::size_t i = 0; i + kRecordingsKept <= old.size(); ++i) fs::remove(old[i], ec);
    return std::make_unique<platform::SessionRecorder>(NewRecordingPath(dir).string(), Header(line, store, clock), live,
                                                       log);
}

std::string NewestRecording(const std::string& dataDir) {
    const std::vector<fs::path> found = Recordings(fs::path(dataDir) / kRecordingsDir);
    return found.empty() ? std::string() : found.back().string();
}

ReplayStart::~ReplayStart() {
    std::error_code ec;
    if (!tempDir.empty()) fs::remove_all(tempDir, ec);
}

std::unique_ptr<ReplayStart> PrepareReplay(const CommandLine& given) {
    platform::Recording recording = platform::ReadRecording(given.replayFile);
    const nlohmann::json& h = recording.header;
    const std::string version = h.value("version", std::string("unknown"));
    if (version != BuildVersion())
        throw std::runtime_error("the recording " + given.replayFile + " was made by build " + version +
                                 "; this is build " + BuildVersion() + ", which cannot replay it");
    auto start = std::make_unique<ReplayStart>();
    CommandLine& line = start->line;
    line = given;
    try {
        line.seed = h.at("seed");
        line.scene = h.at("scene");
        line.demo = h.at("demo");
        line.ads = AdsFromJson(h.at("ads"));
        start->clock = h.at("clock") == "real" ? platform::FrameClock::Real : platform::FrameClock::Fixed;
        h.at("store").items();
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("the recording " + given.replayFile + " has a bad header (" + e.what() + ")");
    }
    if (given.dataDirGiven) {
        if (fs::exists(fs::path(given.dataDir) / "progress.sqlite"))
            throw std::runtime_error("--data-dir " + given.dataDir +
                                     " holds a progress store; a replay starts from the recording's: give an empty directory");
    } else {
        start->tempDir = MakeTempDir();
        line.dataDir = start->tempDir;
    }
    std::error_code ec;
    fs::create_directories(line.dataDir, ec);
    WriteStore(line.dataDir, h.at("store"));
    if (h.contains("remoteConfig") && h["remoteConfig"].is_string()) {
        std::ofstream remote(fs::path(line.dataDir) / kRemoteConfigFile, std::ios::binary);
        remote << h["remoteConfig"].get<std::string>();
    }
    start->replay = std::make_unique<platform::SessionReplay>(std::move(recording));
    return start;
}

long long ReplayFrames(const ReplayStart& start) {
    const long long recorded = static_cast<long long>(start.replay->recording().frames.size());
    if (!start.line.frames && !start.line.seconds) return recorded;
    return std::min(recorded, FramesToRun(start.line));
}

int CheckReplayEnd(const ReplayStart& start, long long frames, const std::optional<glm::vec3>& player,
                   const platform::ProgressStore& store, std::ostream& err, int status) {
    const std::optional<nlohmann::json>& end = start.replay->recording().end;
    if (!end) {
        err << "replay: " << frames << " frames; the recording ends early (the session did not finish), "
            << "so there is no end to compare" << std::endl;
        return status;
    }
    if (end->value("frames", -1LL) != frames) {
        err << "replay: " << frames << " of the session's " << end->value("frames", -1LL) << " frames played" << std::endl;
        return status;
    }
    std::string differs;
    if (end->value("store", nlohmann::json()) != store.ToJson()) differs += " the store";
    const nlohmann::json recorded = end->value("player", nlohmann::json());
    if (recorded.is_null() != !player) {
        differs += " whether there is a player";
    } else if (player) {
        const glm::vec3 at{recorded.at(0).get<float>(), recorded.at(1).get<float>(), recorded.at(2).get<float>()};
        const float mm = glm::length(at - *player) * 1000.0f;
        if (mm >= 1.0f) differs += " the player's position (" + std::to_string(mm) + " mm off)";
    }
    if (differs.empty()) {
        err << "replay: " << frames << " frames; the store and the player's position are the session's" << std::endl;
        return status;
    }
    err << "replay: differs from the session in" << differs << std::endl;
    return status == kExitOk ? kExitRunFailed : status;
}

int RunReplayHeadless(const CommandLine& given, std::ostream& out, std::ostream& err) {
    std::unique_ptr<ReplayStart> start;
    std::unique_ptr<GameSession> game;
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    try {
        start = PrepareReplay(given);
        game = std::make_unique<GameSession>(start->line);
        game->PlayReplay(*start->replay);
        game->StartWorld(nullptr, audio, haptics, start->clock);
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        return kExitBadSetup;
    }
    int status = kExitOk;
    const long long frames = ReplayFrames(*start);
    long long played = 0;
    try {
        for (; played < frames; ++played) {
            game->world().Frame(start->replay->NextDeltaTime());
            game->AfterFrame();
            while (const std::uint32_t focus = start->replay->Take(platform::OutsideChannel::Focus, 0))
                game->FocusChanged(focus == kFocusLost);
        }
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        status = kExitRunFailed;
    }
    const std::optional<glm::vec3> player = PlayerPosition(game->world());
    ReportPlayer(game->world(), err);
    status = game->Finish(out, status);
    status = CheckReplayEnd(*start, played, player, game->store(), err, status);
    game.reset();
    return status;
}

}  // namespace game
