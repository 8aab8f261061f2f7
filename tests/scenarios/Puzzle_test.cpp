// The first level's picture puzzle on the real scene file: the pieces lie in the front row of
// the floor, driving over them fills the board, the answer panel opens after the last flight,
// and the right button pays 200. Restarts put marked pieces straight onto the board. The
// scripted run of tools/puzzle_input.txt does the same through the executable.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "game/Level.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"
#include "puzzles/PuzzleContacted.h"
#include "puzzles/PuzzleParticleSetup.h"
#include "puzzles/PuzzleUIManager.h"
#include "puzzles/PuzzleUISetup.h"
#include "scraping/RollerCollectManager.h"

using testing_support::TempDir;
using testing_support::GameTestWorld;

namespace {

// Piece indexes run from 0 to 3 and also build the store keys, "0House" to "3House". The sweeping
// test checks this count against both the scene's pieces and the board's slots.
constexpr int kPieces = 4;
constexpr int kRightButton = 1;  // "A house"

// googletest builds a new fixture for each test, so marks and money don't carry over. The helpers
// look objects up in the scene on each call and dereference the result unchecked, so they need a
// loaded level.
class PuzzleScenario : public ::testing::Test {
protected:
    void Load() {
        tw.LoadLevel(game::kFirstLevelIndex);
    }
    platform::Scene& S() { return tw.scene(); }
    game::PuzzleUIManager& Board() { return *S().FindObjectOfType<game::PuzzleUIManager>(); }
    game::PuzzleParticleSetup& PuzzleSet() { return *S().FindObjectOfType<game::PuzzleParticleSetup>(); }
    game::MoneyBankManager& Bank() { return *S().FindObjectOfType<game::MoneyBankManager>(); }
    platform::GameObject& Player() { return tw.Player(); }
    platform::GameObject* AnswerPanel() { return Board().answerPanel.Get(); }
    // The null check comes first because the reference is empty once an answer has removed the
    // panel.
    bool AnswerPanelOpen() { return AnswerPanel() && AnswerPanel()->activeSelf(); }
    platform::Button& AnswerButton(int i) {
        // Answer i is child 1 + i of the panel, so the right answer, 1, is child 2.
        return *S().Find("Answer Panel")->transform().GetChild(1 + i)->gameObject().GetComponent<platform::Button>();
    }
    bool SlotShows(int slot) {
        return Board().puzzles.at(size_t(slot))->GetComponent<platform::Image>()->enabled();
    }
    // Writes only to the store, so a test that plays a restart has to call it before Load().
    void Mark(int idx) { tw.store().Set(game::keys::PuzzlePieceKey(idx, "House"), "OK"); }

    // Moves the vehicle in a straight line to `to` at 5 units a second, one frame at a time.
    void DriveTo(glm::vec3 to) {
        platform::Transform& t = Player().transform();
        // Taking the vehicle's own height keeps the drive level and lets callers pass 0 for y.
        to.y = t.position().y;
        // One sixtieth of a second at 5 units a second, about 0.083 units a frame.
        constexpr float kStep = 5.0f / 60.0f;
        // Stopping within one step of the target prevents overshooting it back and forth, and
        // keeps normalize from getting a zero vector when the vehicle is already there. The last
        // bit is covered by setting the position outright.
        while (glm::distance(t.position(), to) > kStep) {
            t.SetPosition(t.position() + glm::normalize(to - t.position()) * kStep);
            tw.Step();
        }
        t.SetPosition(to);
        tw.Step();
    }
    // Sweeps the front row of the floor, where the first level's puzzle pieces lie.
    void SweepFrontRow() {
        Player().transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // facing +x
        // The first leg only brings the vehicle to the row's left end; the second covers 6 units
        // along x, about 72 frames or 1.2 seconds.
        DriveTo({-5.0f, 0, 1.55f});
        DriveTo({1.0f, 0, 1.55f});
    }

    GameTestWorld tw;
};

TEST_F(PuzzleScenario, SweepingThePiecesFillsTheBoardAndTheRightAnswerPaysTwoHundred) {
    Load();
    ASSERT_EQ(PuzzleSet().particles.size(), size_t(kPieces));
    ASSERT_EQ(Board().puzzles.size(), size_t(kPieces));
    SweepFrontRow();
    int marks = 0;
    for (int i = 0; i < kPieces; ++i) marks += tw.store().GetString(std::to_string(i) + "House") == "OK";
    EXPECT_EQ(marks, kPieces - 1) << "the last piece's mark waits for the answer";
    EXPECT_LT(S().FindObjectOfType<game::RollerCollectManager>()->particleList.size(), 20u) << "room left throughout";
    tw.StepSeconds(game::PuzzleContacted::kFlySeconds + 0.6);
    ASSERT_TRUE(Board().isFinal);
    ASSERT_TRUE(AnswerPanelOpen());
    const int before = Bank().money;
    AnswerButton(kRightButton).Press();
    // No frame runs between the two presses, so this one comes before the world has moved on from
    // the first.
    AnswerButton(0).Press();  // the panel is gone: no second answer
    // The two waits bracket the payment: nothing at 2.9 seconds after the press, all of it by 3.1.
    tw.StepSeconds(2.9);
    EXPECT_EQ(Bank().money, before);
    tw.StepSeconds(0.2);
    EXPECT_EQ(Bank().money, before + 200);
    EXPECT_EQ(tw.store().Get(game::keys::kMoney), before + 200);
    for (int i = 0; i < kPieces; ++i) EXPECT_EQ(tw.store().GetString(std::to_string(i) + "House"), "OK") << i;
    EXPECT_FALSE(AnswerPanel());
}

TEST_F(PuzzleScenario, RestartWithEveryPieceMarkedShowsTheWholeBoardAndNoAnswerPanel) {
    for (int i = 0; i < kPieces; ++i) Mark(i);
    Load();
    EXPECT_EQ(Board().count(), kPieces);
    for (int slot = 0; slot < kPieces; ++slot) EXPECT_TRUE(SlotShows(slot)) << slot;
    EXPECT_TRUE(PuzzleSet().particles[0] == nullptr) << "no piece left on the floor";
    // Driving the same row again shows that marked pieces can't start a second reveal or reopen
    // the question.
    SweepFrontRow();
    tw.StepSeconds(5);
    EXPECT_FALSE(Board().isFinal);
    EXPECT_FALSE(AnswerPanelOpen());
}

TEST_F(PuzzleScenario, RestartWithAllButOneMarkedTheLastRevealOpensTheAnswerPanel) {
    // Marks 0 to 2, leaving index 3 as the one piece the sweep can reveal.
    for (int i = 0; i < kPieces - 1; ++i) Mark(i);
    Load();
    EXPECT_EQ(Board().count(), kPieces - 1);
    SweepFrontRow();
    EXPECT_FALSE(tw.store().HasKey(std::to_string(kPieces - 1) + "House")) << "saved with the answer";
    EXPECT_FALSE(AnswerPanelOpen());
    tw.StepSeconds(game::PuzzleContacted::kFlySeconds + 0.6);
    EXPECT_TRUE(AnswerPanelOpen());
}

TEST_F(PuzzleScenario, AWrongAnswerPaysNothing) {
    for (int i = 0; i < kPieces - 1; ++i) Mark(i);
    Load();
    SweepFrontRow();
    tw.StepSeconds(game::PuzzleContacted::kFlySeconds + 0.6);
    ASSERT_TRUE(AnswerPanelOpen());
    const int before = Bank().money;
    AnswerButton(0).Press();
    // Longer than the 3.1 seconds within which a right answer has paid, so a late payment would
    // show.
    tw.StepSeconds(4);
    EXPECT_EQ(Bank().money, before);
    EXPECT_FALSE(Board().puzzlePanel) << "the puzzle shrank away";
}

// A file that can't be opened gives an empty string, which the JSON parser then rejects by
// throwing, failing the test.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// tools/puzzle_input.txt through the executable: every mark and the 200 in the dumped store.
TEST(PuzzleScript, TheScriptedRunRevealsEveryPieceAndAnswersRight) {
    TempDir tmp;
    const std::string script = GameTestWorld::AssetsDir() + "/../tools/puzzle_input.txt";
    const std::filesystem::path out = tmp.path() / "stdout";
    // Only standard output goes to the file, since the whole of it is parsed as JSON; log lines on
    // standard error would spoil it if mixed in.
    const std::string cmd = std::string(SCRAPER_BINARY_DIR) + "/scraper --headless --scene 2 --seconds 12 --dump-store" +
                            " --input '" + script + "' --data-dir '" + (tmp.path() / "data").string() + "' >'" +
                            out.string() + "' 2>/dev/null </dev/null";
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, and WEXITSTATUS means something only
    // after a normal exit.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const nlohmann::json store = nlohmann::json::parse(Slurp(out));
    for (int i = 0; i < kPieces; ++i) EXPECT_EQ(store.value(std::to_string(i) + "House", ""), "OK") << store.dump();
    // The data directory lies in a new temporary directory, so no earlier money counts and the
    // total must be exactly the reward.
    EXPECT_EQ(store.value("Money", 0), 200) << store.dump();
}

}  // namespace
