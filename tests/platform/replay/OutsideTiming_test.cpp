// Work done on other threads enters the game at the frames the outside timing decides: in a
// recorded session where the worker happened to finish, on replay at the same frames however
// fast the worker is now.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "TestWorld.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/scenes/SceneManager.h"
#include "platform/time/OutsideTiming.h"

using namespace platform;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Notes decisions by frame in play, answers them from the notes on replay.
struct Notebook : OutsideTiming {
    const long long* frame = nullptr;
    bool replaying = false;
    std::map<std::pair<long long, OutsideChannel>, std::uint32_t> notes;
    std::uint32_t Take(OutsideChannel channel, std::uint32_t ready) override {
        const auto key = std::make_pair(*frame, channel);
        if (!replaying) {
            if (ready) notes[key] = ready;
            return ready;
        }
        auto it = notes.find(key);
        return it == notes.end() ? 0 : it->second;
    }
};

struct Seen {
    long long frame;
    AdFormat format;
    AdEventKind kind;
    bool operator==(const Seen&) const = default;
};

// A player who shows every ad as soon as it has loaded, closes it a while after it appeared
// and loads the next one: what the game calls depends on when the events arrived.
struct AdSession {
    LocalAdNetwork net;
    long long frame = 0;
    std::vector<Seen> seen;
    long long closeAt = -1;

    AdSession(Notebook& book, std::function<void()> workerHook) : net(Settings()) {
        book.frame = &frame;
        net.SetOutsideTiming(&book);
        net.SetWorkerHook(std::move(workerHook));
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
            for (AdEventKind k : {AdEventKind::Loaded, AdEventKind::LoadFailed, AdEventKind::Displayed,
                                  AdEventKind::DisplayFailed, AdEventKind::Hidden, AdEventKind::RewardEarned})
                net.Subscribe(f, k, [this](const AdEvent& e) { OnEvent(e); });
        net.SubscribeSdkInitialized([this](const SdkConfiguration&) { net.LoadRewardedAd("r"); });
    }
    static LocalAdNetworkSettings Settings() {
        LocalAdNetworkSettings s;
        s.waitForWorker = false;  // the real clock: take what the worker has finished
        s.latency = 0.05;
        s.initLatency = 0.02;
        s.watch = 0.1;
        s.fill = 0.7;
        s.seed = 9;
        return s;
    }
    void OnEvent(const AdEvent& e) {
        seen.push_back({frame, e.format, e.kind});
        if (e.kind == AdEventKind::Loaded) net.ShowRewardedAd("r");
        if (e.kind == AdEventKind::LoadFailed || e.kind == AdEventKind::Hidden) net.LoadRewardedAd("r");
        if (e.kind == AdEventKind::Displayed) closeAt = frame + 3 + frame % 5;
    }
    void Step() {
        frame += 1;
        net.DeliverPending(double(frame) / 60.0);
        if (frame == closeAt) net.CloseAd();
    }
    void Run(long long frames) {
        net.InitializeSdk();
        while (frame < frames) Step();
    }
    // Plays until `events` have arrived, each frame taking a moment as its drawing would.
    void RunUntilSeen(std::size_t events) {
        net.InitializeSdk();
        while (seen.size() < events && frame < 100'000) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

TEST(OutsideTimingTest, AdEventsArriveOnReplayInTheFramesTheSessionTookThem) {
    Notebook book;
    std::vector<Seen> live;
    long long frames = 0;
    {
        std::mt19937 rng(3);
        AdSession session(book, [&] {  // a busy machine: the worker lags now and then
            if (rng() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 600));
        });
        session.RunUntilSeen(40);
        live = session.seen;
        frames = session.frame;
    }
    ASSERT_GE(live.size(), 40u);
    ASSERT_FALSE(book.notes.empty());
    book.replaying = true;
    AdSession replay(book, [] {});
    replay.Run(frames);
    EXPECT_EQ(replay.seen, live);
}

TEST(OutsideTimingTest, AReplayThatAsksForMoreAdEventsThanThereAreWentAnotherWay) {
    Notebook book;
    book.replaying = true;
    AdSession session(book, [] {});
    book.notes[{3, OutsideChannel::AdEvents}] = 5;  // nothing was even asked for
    try {
        session.Run(5);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("the replay went another way"), std::string::npos) << e.what();
    }
}

// A level file of `pieces` floor pieces: the more, the longer the worker reads and parses.
std::string LevelOfPieces(int pieces) {
    std::string level = R"({"objects": [{"id": "floor", "name": "Floor"})";
    for (int i = 0; i < pieces; ++i)
        level += R"(, {"name": "Piece", "parent": "floor", "transform": {"position": [)" + std::to_string(i) + ", 0, 0]}}";
    return level + "]}";
}

TEST(OutsideTimingTest, ASceneLoadOnTheRealClockActivatesAtTheDecidedFrameEnd) {
    TempDir dir;
    std::ofstream(dir.path() / "boot.json") << R"({"objects": [{"name": "Boot"}]})";
    std::ofstream(dir.path() / "level.json") << LevelOfPieces(3000);
    std::ofstream(dir.path() / "list.json") << R"({"scenes": ["boot.json", "level.json"]})";
    // Decided at the first frame end (before a worker could be done: the frame waits for
    // it) and at the 40th (long after it was done: it is held until then).
    for (long long decided : {1LL, 40LL}) {
        long long frame = 0;
        Notebook book;
        book.frame = &frame;
        book.replaying = true;
        book.notes[{decided, OutsideChannel::SceneLoads}] = 1;
        RecordingLog log;
        WorldServices services;
        services.log = &log;
        services.assetsDir = TestWorld::AssetsDir();
        services.clock = FrameClock::Real;
        services.outside = &book;
        World world(services);
        world.scenes().UseSceneList((dir.path() / "list.json").string());
        world.scenes().LoadSceneNow(0);
        std::shared_ptr<AsyncLoad> load = world.scenes().LoadSceneAsync(1);
        while (!load->isDone && frame < 100) {
            ++frame;
            world.Frame(GameTime::kFixedFrameTime);
        }
        EXPECT_FALSE(load->failed) << load->error;
        EXPECT_EQ(frame, decided);
        EXPECT_EQ(world.scenes().GetActiveSceneIndex(), 1);
    }
}

}  // namespace
