/*
 * Edits a level file on disk while that level runs and checks how the game reacts. The fixture
 * copies the scene files to a temporary folder and loads scene 2 from there. Each test makes one
 * CheckNow() call before any edit, then writes and calls it again; a changed scene address means
 * the level was rebuilt, an unchanged one that it was left alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameTestWorld.h"
#include "ScraperProcess.h"
#include "app/LevelWatch.h"
#include "platform/scenes/SceneManager.h"

using testing_support::GameTestWorld;
using testing_support::Slurp;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// The first level from a scene list in a folder of its own, so that the test may edit it.
class LevelWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path scenes = fs::path(GameTestWorld::AssetsDir()) / "scenes";
        for (const char* file : {"list.json", "boot.json", "loader.json", "level1.json", "level2.json"})
            fs::copy_file(scenes / file, dir.path() / file);
        level = dir.path() / "level1.json";
        original = Slurp(level);
        // Must come before LoadLevel, or the level would not be built from the copies that the
        // tests edit.
        tw.world().scenes().UseSceneList((dir.path() / "list.json").string());
        tw.LoadLevel(2);
    }
    void Write(const std::string& text) { std::ofstream(level, std::ios::binary | std::ios::trunc) << text; }

    // Declared before tw, so it is destroyed after it: the folder outlives the world that reads
    // scenes from it.
    TempDir dir;
    fs::path level;
    std::string original;
    GameTestWorld tw;
};

TEST_F(LevelWatchTest, AGoodEditReloadsTheLevelKeepingProgressAndPosition) {
    game::LevelWatch watch(tw.world());
    watch.CheckNow();  // starts watching the level's file
    const glm::vec3 moved = tw.Player().transform().position() + glm::vec3(2.0f, 0.0f, 3.0f);
    tw.Player().transform().SetPosition(moved);
    tw.store().SetInt("Money", 77);
    const platform::Scene* before = &tw.scene();

    // A trailing newline changes the file but not its JSON, so the rebuilt level has the same
    // content.
    Write(original + "\n");
    watch.CheckNow();
    EXPECT_NE(&tw.scene(), before) << "the level was built again";
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), 2);
    const glm::vec3 at = tw.Player().transform().position();
    EXPECT_NEAR(at.x, moved.x, 1e-3f);
    EXPECT_NEAR(at.z, moved.z, 1e-3f);
    EXPECT_EQ(tw.store().GetInt("Money"), 77);
    EXPECT_EQ(watch.shownError(), "");
    tw.Step(30);  // and it plays on
}

TEST_F(LevelWatchTest, ABadEditIsOneLineOnTheScreenAndTheLevelStays) {
    game::LevelWatch watch(tw.world());
    watch.CheckNow();
    const platform::Scene* before = &tw.scene();
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"not JSON", "{\"objects\": [ {\"name\": "},
        {"an unknown component", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})"},
    };
    for (const auto& [what, text] : edits) {
        Write(text);
        watch.CheckNow();
        EXPECT_EQ(&tw.scene(), before) << what;
        const std::string shown = watch.shownError();
        EXPECT_FALSE(shown.empty()) << what;
        EXPECT_EQ(shown.find('\n'), std::string::npos) << what << ": " << shown;
        EXPECT_NE(shown.find("level1.json"), std::string::npos) << what << ": " << shown;
        tw.Step(5);
    }
    // These are the bytes the running level was built from, yet a reload is expected, because the
    // file differs from the last bad edit.
    Write(original);  // mended: reloads and the line goes
    watch.CheckNow();
    EXPECT_NE(&tw.scene(), before);
    EXPECT_EQ(watch.shownError(), "");
}

}  // namespace
