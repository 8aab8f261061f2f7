#include <gtest/gtest.h>

#include <algorithm>

#include "GameTestWorld.h"
#include "feedback/SoundPlay.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/MoneyBankManager.h"
#include "scraping/LevelCompleteView.h"
#include "scraping/ScrapeFloorsManager.h"

using game::LevelCompleteView;
using testing_support::GameTestWorld;

namespace {

// The first level with a hidden complete view over it, as the finish fade carries it.
class LevelCompleteViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw.LoadLevel(2);
        bank = tw.scene().FindObjectOfType<game::MoneyBankManager>();
        sound = tw.scene().FindObjectOfType<game::SoundPlay>();
        view = &tw.Create("Complete");
        view->SetActive(false);
        money = &Label("Money");
        pieces = &Label("Pieces");
        LevelCompleteView& v = view->AddComponent<LevelCompleteView>();
        v.moneyText = money;
        v.piecesText = pieces;
    }
    platform::Text& Label(const std::string& name) {
        platform::GameObject& o = tw.Create(name, view);
        o.UseTransform<platform::RectTransform>();
        return o.AddComponent<platform::Text>();
    }
    int Plays(const std::string& clip) {
        const auto& plays = tw.audio().plays;
        return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const auto& p) { return p.clip == clip; }));
    }

    GameTestWorld tw;
    game::MoneyBankManager* bank = nullptr;
    game::SoundPlay* sound = nullptr;
    platform::GameObject* view = nullptr;
    platform::Text* money = nullptr;
    platform::Text* pieces = nullptr;
};

TEST_F(LevelCompleteViewTest, CountsTheLevelsEarningsUpAndNamesThePiecesWithAFanfare) {
    bank->AddMoney(1200);
    bank->AddMoneyAnimated(300, {500, 500});
    bank->Pay(400);  // spending does not make the level earn less
    sound->fanfareSound = "fanfare.wav";
    tw.StepSeconds(0.2);  // past the sound player's rate limit
    view->SetActive(true);
    EXPECT_EQ(money->text, "+0");
    const size_t all = tw.scene().FindObjectOfType<game::ScrapeFloorsManager>()->levelPieceCount();
    EXPECT_EQ(pieces->text, LevelCompleteView::PiecesLine(all));
    EXPECT_EQ(Plays("fanfare.wav"), 1);
    tw.StepSeconds(0.4);
    EXPECT_NE(money->text, "+0");
    EXPECT_NE(money->text, "+1.50K");  // still counting
    tw.StepSeconds(0.5);
    EXPECT_EQ(money->text, "+1.50K");
}

TEST_F(LevelCompleteViewTest, WithoutAFanfareClipTheMomentIsSilentAndNothingEarnedShowsZero) {
    sound->fanfareSound.clear();
    const size_t before = tw.audio().plays.size();
    tw.StepSeconds(0.2);
    view->SetActive(true);
    tw.StepSeconds(1.0);
    EXPECT_EQ(money->text, "+0");
    EXPECT_EQ(tw.audio().plays.size(), before);
}

TEST(LevelCompleteViewLines, ReadForOneAndMany) {
    EXPECT_EQ(LevelCompleteView::PiecesLine(1), "1 piece cleared");
    EXPECT_EQ(LevelCompleteView::PiecesLine(720), "720 pieces cleared");
    EXPECT_EQ(LevelCompleteView::MoneyLine(12345), "+12.34K");
    EXPECT_EQ(LevelCompleteView::MoneyLine(-5), "+0");
}

}  // namespace
