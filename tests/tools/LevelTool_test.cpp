// level_tool: a picture or a mesh becomes a level's floor pieces; the level loads and clears.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
// A private copy of stb_image_write for the test pictures.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "RecordedProgression.h"
#include "GameTestWorld.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/FillBar.h"
#include "progress/StoreKeys.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/ScrapeFloorsManager.h"

namespace fs = std::filesystem;
using testing_support::RecordedProgression;
using testing_support::TempDir;
using testing_support::GameTestWorld;

namespace {

constexpr int kSize = 64;      // the test picture, pixels a side
constexpr int kColumns = 32;   // cells across: two pixels a cell
constexpr float kStep = 0.6f;  // the level's piece spacing

// Runs level_tool with `args`; its error stream goes to `err`. Returns the exit status.
int RunTool(const std::string& args, const fs::path& err) {
    const std::string cmd = std::string(SCRAPER_BINARY_DIR) + "/tools/level_tool " + args + " >/dev/null 2>'" +
                            err.string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// A light 64 x 64 picture with a transparent square (cells 8..15 both ways) and a dark top
// stripe (the first row of cells).
void WritePicture(const fs::path& path) {
    std::vector<std::uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* p = &px[(y * kSize + x) * 4];
            const bool hole = x >= 16 && x < 32 && y >= 16 && y < 32;
            const std::uint8_t grey = y < 2 ? 20 : 210;
            p[0] = p[1] = p[2] = grey;
            p[3] = hole ? 0 : 255;
        }
    ASSERT_NE(stbi_write_png(path.c_str(), kSize, kSize, 4, px.data(), kSize * 4), 0);
}

// The cell a piece lies on: (column, row from the picture's top).
std::pair<int, int> CellOf(glm::vec3 p) {
    const float x0 = -0.5f * kStep * (kColumns - 1);
    return {static_cast<int>(std::lround((p.x - x0) / kStep)), kColumns - 1 - static_cast<int>(std::lround((p.z - 2.5f) / kStep))};
}

class LevelTool : public ::testing::Test {
protected:
    // A scene list of boot, loader and `level` only.
    void UseListWith(const std::string& level) {
        const fs::path source = GameTestWorld::AssetsDir() + "/scenes";
        for (const char* file : {"boot.json", "loader.json"}) fs::copy_file(source / file, dir.path() / file);
        std::ofstream(dir.path() / "list.json") << R"({"scenes": ["boot.json", "loader.json", ")" << level << "\"]}";
        tw.world().scenes().UseSceneList((dir.path() / "list.json").string());
    }
    std::string Path(const char* name) { return "'" + (dir.path() / name).string() + "'"; }

    RecordedProgression progression;
    GameTestWorld tw;
    TempDir dir;
};

TEST_F(LevelTool, APictureBecomesALevelWithHolesWhereItIsTransparentThatLoadsAndClears) {
    WritePicture(dir.path() / "picture.png");
    ASSERT_EQ(RunTool("texture " + Path("picture.png") + " --out " + Path("picture.json") + " --columns 32",
                      dir.path() / "err.txt"),
              0)
        << LastLine(dir.path() / "err.txt");
    UseListWith("picture.json");
    tw.world().scenes().LoadSceneNow(2);
    tw.Step();

    auto& floor = *tw.scene().FindObjectOfType<game::ScrapeFloorsManager>();
    std::set<std::pair<int, int>> cells;
    int hard = 0;
    for (const auto& piece : floor.pieces()) {
        cells.insert(CellOf(piece->transform().position()));
        hard += piece->GetComponent<game::ParticleBeforeCollected>()->isHardSide;
    }
    EXPECT_EQ(floor.pieces().size(), 32u * 32u - 8u * 8u);
    EXPECT_EQ(cells.size(), floor.pieces().size());  // one piece a cell
    for (int row = 0; row < kColumns; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const bool hole = column >= 8 && column < 16 && row >= 8 && row < 16;
            EXPECT_EQ(cells.count({column, row}), hole ? 0u : 1u) << "cell " << column << "," << row;
        }
    EXPECT_EQ(hard, kColumns);  // the dark stripe

    // Clearing the floor finishes the level: it is the only one, so the game starts it again.
    progression.Clear();
    const auto pieces = floor.pieces();
    for (const auto& piece : pieces) floor.DestroyCount(*piece);
    EXPECT_NEAR(floor.bar->fill(), 1.0f, 1e-3f);
    tw.StepSeconds(3.0);
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Complete("level0002"),
                                                 RecordedProgression::Start("level0002")}));
}

TEST_F(LevelTool, AMeshBecomesTheFloorItCoversSeenFromAboveWithHardFacesHard) {
    // An L of two quads: the near one plain, the far-left one under a "hard" material.
    std::ofstream(dir.path() / "floor.obj") << "# an L\n"
                                               "v 0 0 0\nv 10 0 0\nv 10 0 5\nv 0 0 5\nv 5 0 5\nv 5 0 10\nv 0 0 10\n"
                                               "usemtl ground\nf 1 2 3 4\n"
                                               "usemtl HardRock\nf 4/1/1 5/1/1 6//1 -1\n";
    ASSERT_EQ(RunTool("mesh " + Path("floor.obj") + " --out " + Path("mesh.json") + " --columns 10", dir.path() / "err.txt"),
              0)
        << LastLine(dir.path() / "err.txt");
    std::ifstream in(dir.path() / "mesh.json");
    const nlohmann::json level = nlohmann::json::parse(in);
    const auto& objects = level["objects"];
    const auto piece = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.value("id", "") == "piece"; });
    ASSERT_NE(piece, objects.end());
    EXPECT_EQ((*piece)["positions"].size(), 75u);  // 50 near cells and 25 far-left ones
    ASSERT_EQ((*piece)["overrides"].size(), 1u);  // one override names every hard piece
    EXPECT_EQ((*piece)["overrides"][0]["indexes"].size(), 25u);

    UseListWith("mesh.json");
    tw.world().scenes().LoadSceneNow(2);
    EXPECT_EQ(tw.scene().FindObjectOfType<game::ScrapeFloorsManager>()->pieces().size(), 75u);
}

TEST_F(LevelTool, ABadOrMissingFileIsOneLineNamingItAndNoLevel) {
    std::ofstream(dir.path() / "text.png") << "not a picture";
    std::vector<std::uint8_t> clear(8 * 8 * 4, 0);
    stbi_write_png((dir.path() / "clear.png").c_str(), 8, 8, 4, clear.data(), 8 * 4);
    std::ofstream(dir.path() / "bad.obj") << "v 0 0 0\nv 1 0 0\nf 1 2 3\n";
    std::ofstream(dir.path() / "flat.obj") << "v 0 0 0\n";
    std::ofstream(dir.path() / "base.json") << R"({"objects": [{"id": "floor"}]})";
    WritePicture(dir.path() / "picture.png");
    struct Case {
        std::string args;
        std::string expected;  // in the last line of the error stream
    };
    const std::vector<Case> cases = {
        {"texture " + Path("missing.png"), "missing.png: cannot open the file"},
        {"texture " + Path("text.png"), "text.png: not a picture stb_image can read"},
        {"texture " + Path("clear.png"), "clear.png: the picture is transparent everywhere"},
        {"mesh " + Path("bad.obj"), "bad.obj:3: face index 3 names no vertex"},
        {"mesh " + Path("flat.obj"), "flat.obj: no faces"},
        {"texture " + Path("picture.png") + " --base " + Path("base.json"), "base.json: not a level scene"},
        {"texture " + Path("picture.png") + " --columns 0", "--columns: expected a whole number"},
        {"paint " + Path("picture.png"), "unknown mode 'paint'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string args = c.args.find("--out") == std::string::npos ? c.args + " --out " + Path("out.json") : c.args;
        EXPECT_EQ(RunTool(args, dir.path() / "err.txt"), 1);
        const std::string line = LastLine(dir.path() / "err.txt");
        EXPECT_NE(line.find("level_tool: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(dir.path() / "out.json"));
    }
}

}  // namespace
