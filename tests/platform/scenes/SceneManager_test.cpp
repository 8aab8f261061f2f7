#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "TestWorld.h"
#include "platform/core/BackgroundWork.h"
#include "platform/scenes/SceneManager.h"

using namespace platform;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

constexpr int kLoadFrames = SceneManager::kFixedClockLoadFrames;

// A level file of `pieces` floor pieces: the more, the longer the worker reads and parses.
std::string LevelOf(int pieces) {
    std::string level = R"({"objects": [{"id": "floor", "name": "Floor"})";
    for (int i = 0; i < pieces; ++i)
        level += R"(, {"name": "Piece", "parent": "floor", "transform": {"position": [)" + std::to_string(i) + ", 0, 0]}}";
    return level + "]}";
}

// Asks for an asynchronous load of scene `target` in its first Update.
struct AsyncRequester : Component {
    int target = 1;
    std::shared_ptr<AsyncLoad> load;
    void Update() override {
        if (!load) load = world().scenes().LoadSceneAsync(target);
    }
};

// Asks for a scene change from inside a frame and notes what it saw right after asking.
struct Switcher : Component {
    int target = 1;
    int* indexRightAfter = nullptr;  // outlives the component, which goes with its scene
    bool asked = false;
    void Update() override {
        if (asked) return;
        asked = true;
        world().scenes().LoadScene(target);
        if (indexRightAfter) *indexRightAfter = world().scenes().GetActiveSceneIndex();
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManager& scenes() { return tw.world().scenes(); }

    // A scene list in a temporary folder: `files` are (name, text) pairs in list order.
    void UseList(const std::vector<std::pair<std::string, std::string>>& files) {
        std::string list = "{\"scenes\": [";
        for (size_t i = 0; i < files.size(); ++i) {
            std::ofstream(dir.path() / files[i].first) << files[i].second;
            list += (i ? ", \"" : "\"") + files[i].first + "\"";
        }
        std::ofstream(dir.path() / "list.json") << list << "]}";
        scenes().UseSceneList((dir.path() / "list.json").string());
    }

    TempDir dir;
    TestWorld tw;
};

TEST_F(SceneManagerTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    UseList({{"boot.json", R"({"objects": [{"name": "Boot"}]})"},
             {"loader.json", R"({"objects": [{"name": "Loader"}]})"}});
    scenes().LoadSceneNow(0);
    GameObject& sdk = tw.Create("SDK");
    tw.scene().DontDestroyOnLoad(sdk);
    Ref<GameObject> kept(&sdk);
    Ref<GameObject> bootObject(tw.scene().Find("Boot"));
    int indexRightAfter = -2;
    Switcher& s = tw.Create("switch").AddComponent<Switcher>();
    s.indexRightAfter = &indexRightAfter;
    Ref<Switcher> switcher(&s);
    tw.Step();
    EXPECT_EQ(indexRightAfter, 0);  // still the boot scene inside the frame
    EXPECT_FALSE(switcher);         // gone with the boot scene at its end
    EXPECT_EQ(scenes().GetActiveSceneIndex(), 1);
    EXPECT_FALSE(bootObject);
    EXPECT_TRUE(kept);
    EXPECT_NE(tw.scene().Find("Loader"), nullptr);
    EXPECT_EQ(scenes().lastError(), "");
}

TEST_F(SceneManagerTest, OutOfRangeIndexIsLoggedAndKeepsTheScene) {
    UseList({{"boot.json", R"({"objects": [{"name": "Boot"}]})"},
             {"loader.json", R"({"objects": [{"name": "Loader"}]})"},
             {"level.json", R"({"objects": [{"name": "Level"}]})"}});
    scenes().LoadSceneNow(1);
    const std::string expected = "there is no scene 7 (the scene list has 3 scenes: 0 to 2)";
    EXPECT_FALSE(scenes().LoadScene(7));
    EXPECT_EQ(scenes().lastError(), expected);
    EXPECT_TRUE(tw.log().Contains(expected));
    EXPECT_FALSE(scenes().LoadScene(-1));
    tw.Step();
    EXPECT_EQ(scenes().GetActiveSceneIndex(), 1);
    try {
        scenes().LoadSceneNow(3);
        FAIL() << "no error";
    } catch (const SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "there is no scene 3 (the scene list has 3 scenes: 0 to 2)");
    }
}

TEST_F(SceneManagerTest, BadSceneFileIsLoggedAndKeepsTheScene) {
    UseList({{"good.json", R"({"objects": [{"name": "Good"}]})"},
             {"broken.json", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Nope"}]}]})"},
             {"malformed.json", "{\"objects\": ["}});
    scenes().LoadSceneNow(0);
    const std::string broken = (dir.path() / "broken.json").string() +
                               ": object \"a\" (A), component 0: unknown component type \"Nope\"";
    // In a frame: the file is fine as JSON, so the request stands until the build fails.
    tw.Create("switch").AddComponent<Switcher>().target = 1;
    tw.Step(2);
    EXPECT_EQ(scenes().GetActiveSceneIndex(), 0);
    EXPECT_EQ(scenes().lastError(), broken);
    EXPECT_TRUE(tw.log().Contains(broken));
    // Between frames: malformed JSON is refused in the call.
    EXPECT_FALSE(scenes().LoadScene(2));
    EXPECT_NE(scenes().lastError().find("malformed.json: line 1, column 14: malformed JSON"), std::string::npos);
    EXPECT_THROW(scenes().LoadSceneNow(1), SceneLoadError);
    EXPECT_NE(tw.scene().Find("Good"), nullptr);
}

TEST_F(SceneManagerTest, ASceneListEntryThatIsADirectoryIsOneLineNamingIt) {
    UseList({{"good.json", R"({"objects": [{"name": "Good"}]})"}});
    std::filesystem::create_directory(dir.path() / "folder.json");
    std::ofstream(dir.path() / "list.json") << R"({"scenes": ["good.json", "folder.json"]})";
    scenes().UseSceneList((dir.path() / "list.json").string());
    scenes().LoadSceneNow(0);
    const std::string expected = (dir.path() / "folder.json").string() + ": not a scene file (a directory or device)";
    EXPECT_FALSE(scenes().LoadScene(1));
    EXPECT_EQ(scenes().lastError(), expected);
    try {
        scenes().LoadSceneNow(1);
        FAIL() << "no error";
    } catch (const SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
    auto load = scenes().LoadSceneAsync(1);
    tw.Step(30);
    EXPECT_TRUE(load->failed);
    EXPECT_EQ(load->error, expected);
    EXPECT_NE(tw.scene().Find("Good"), nullptr);
}

TEST_F(SceneManagerTest, MissingSceneListGivesNoScenesAndAClearReason) {
    scenes().UseSceneList((dir.path() / "none.json").string());
    EXPECT_EQ(scenes().sceneCount(), 0);
    EXPECT_EQ(scenes().listError(), (dir.path() / "none.json").string() + ": cannot open the scene list");
    EXPECT_FALSE(scenes().LoadScene(0));
    EXPECT_EQ(scenes().lastError(), scenes().listError()) << "the list's fault is the whole message";
}

// On the fixed clock a load is ready at the same frame whatever the worker's speed: a tiny
// file (parsed long before) is held, a large one is waited for at that frame end.
TEST_F(SceneManagerTest, AsyncLoadOnTheFixedClockActivatesAtAFixedFrame) {
    UseList({{"boot.json", R"({"objects": [{"name": "Boot"}]})"},
             {"tiny.json", LevelOf(1)},
             {"large.json", LevelOf(20000)}});
    const struct {
        int index;
        bool fromAFrame;  // requested by a component's Update rather than between frames
    } cases[] = {{1, false}, {2, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.index << (c.fromAFrame ? " from a frame" : " between frames"));
        scenes().LoadSceneNow(0);
        std::shared_ptr<AsyncLoad> load;
        if (c.fromAFrame) {
            AsyncRequester& requester = tw.Create("requester").AddComponent<AsyncRequester>();
            requester.target = c.index;
            tw.Step();  // requests, and counts its first frame end
            load = requester.load;
        } else {
            load = scenes().LoadSceneAsync(c.index);
            tw.Step();
        }
        ASSERT_NE(load, nullptr);
        for (int k = 1; k < kLoadFrames; ++k) {
            SCOPED_TRACE(k);
            EXPECT_FLOAT_EQ(load->progress, 0.9f * static_cast<float>(k) / kLoadFrames);
            EXPECT_FALSE(load->isDone);
            EXPECT_EQ(scenes().GetActiveSceneIndex(), 0);
            tw.Step();
        }
        EXPECT_TRUE(load->isDone);  // at the end of frame kLoadFrames, counting the request's
        EXPECT_FLOAT_EQ(load->progress, 1.0f);
        EXPECT_EQ(scenes().GetActiveSceneIndex(), c.index);
        EXPECT_EQ(tw.scene().Find("Floor")->transform().childCount(), c.index == 1 ? 1 : 20000);
    }
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtPointNineUntilActivationIsAllowed) {
    UseList({{"boot.json", R"({"objects": [{"name": "Boot"}]})"}, {"level.json", LevelOf(2000)}});
    scenes().LoadSceneNow(0);

    std::shared_ptr<AsyncLoad> load = scenes().LoadSceneAsync(1);
    load->allowSceneActivation = false;
    tw.Step(kLoadFrames);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    tw.Step(30);  // held: nothing changes
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(scenes().GetActiveSceneIndex(), 0);

    load->allowSceneActivation = true;
    tw.Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(scenes().GetActiveSceneIndex(), 1);
    EXPECT_EQ(tw.scene().Find("Floor")->transform().childCount(), 2000);
}

TEST_F(SceneManagerTest, AsyncLoadOfABadFileFailsAtTheReadyFrameAndKeepsTheScene) {
    UseList({{"boot.json", R"({"objects": [{"name": "Boot"}]})"}, {"bad.json", R"({"objects": [{"nam": "x"}]})"}});
    scenes().LoadSceneNow(0);
    std::shared_ptr<AsyncLoad> load = scenes().LoadSceneAsync(1);
    tw.Step(kLoadFrames - 1);
    EXPECT_FALSE(load->failed);  // whenever the worker gave up, the game hears it at the ready frame
    tw.Step();
    EXPECT_TRUE(load->failed);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(load->error, (dir.path() / "bad.json").string() + ": object #0 (GameObject), field \"nam\": unknown key");
    EXPECT_TRUE(tw.log().Contains(load->error));
    EXPECT_EQ(scenes().GetActiveSceneIndex(), 0);

    std::shared_ptr<AsyncLoad> outOfRange = scenes().LoadSceneAsync(9);
    EXPECT_TRUE(outOfRange->failed);
    EXPECT_EQ(outOfRange->error, "there is no scene 9 (the scene list has 2 scenes: 0 to 1)");
}

// The window played by hand: the load is taken at the first frame end after the worker is
// done, and the progress follows the worker. This test spins frames (never sleeping) until then.
TEST_F(SceneManagerTest, AsyncLoadOnTheRealClockIsReadyWhenTheWorkerIsDone) {
    UseList({{"boot.json", R"({"objects": [{"name": "Boot"}]})"}, {"level.json", LevelOf(2000)}});
    RecordingLog log;
    WorldServices services;
    services.log = &log;
    services.assetsDir = TestWorld::AssetsDir();
    services.clock = FrameClock::Real;
    World world(services);
    world.scenes().UseSceneList((dir.path() / "list.json").string());
    world.scenes().LoadSceneNow(0);

    std::shared_ptr<AsyncLoad> load = world.scenes().LoadSceneAsync(1);
    std::vector<float> seen;
    while (!load->isDone && !load->failed) {
        seen.push_back(load->progress);
        world.Frame(GameTime::kFixedFrameTime);
        std::this_thread::yield();
    }
    EXPECT_FALSE(load->failed) << load->error;
    EXPECT_EQ(world.scenes().GetActiveSceneIndex(), 1);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0.0f);
        EXPECT_LE(seen[i], 0.9f);
        if (i) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
}

// Without worker threads (the browser page) the parse runs on the frame's thread when it is due:
// on the fixed clock at the same frame end as with a worker, on the real clock at the first.
TEST_F(SceneManagerTest, AsyncLoadWithoutWorkerThreadsParsesAtTheFrameEndItIsDue) {
    UseList({{"boot.json", R"({"objects": [{"name": "Boot"}]})"}, {"level.json", LevelOf(50)}});
    UseWorkerThreads(false);
    scenes().LoadSceneNow(0);
    std::shared_ptr<AsyncLoad> load = scenes().LoadSceneAsync(1);
    tw.Step(kLoadFrames - 1);
    EXPECT_FALSE(load->isDone);
    tw.Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(tw.scene().Find("Floor")->transform().childCount(), 50);

    RecordingLog log;
    WorldServices services;
    services.log = &log;
    services.assetsDir = TestWorld::AssetsDir();
    services.clock = FrameClock::Real;
    World world(services);
    world.scenes().UseSceneList((dir.path() / "list.json").string());
    world.scenes().LoadSceneNow(0);
    load = world.scenes().LoadSceneAsync(1);
    world.Frame(GameTime::kFixedFrameTime);
    UseWorkerThreads(true);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.scenes().GetActiveSceneIndex(), 1);
}

}  // namespace
