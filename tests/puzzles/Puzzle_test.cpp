// The puzzle pieces, the board and the answer check, built in code: the marks and their keys,
// the restore at start, the reveal and its flight, the interrupted flight, the answer panel
// and the reward.

#include <gtest/gtest.h>

#include <mutex>

#include "GameTestWorld.h"
#include "feedback/SoundPlay.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"
#include "puzzles/PuzzleContacted.h"
#include "puzzles/PuzzleParticleSetup.h"
#include "puzzles/PuzzleUIManager.h"
#include "puzzles/PuzzleUISetup.h"
#include "scraping/RollerCollectManager.h"

using game::PuzzleContacted;
using game::PuzzleUIManager;
using game::PuzzleUISetup;
using platform::GameObject;
using platform::RectTransform;
using testing_support::TempDir;
using testing_support::GameTestWorld;

namespace {

constexpr int kLevelScene = 2;
constexpr char kName[] = "Cat";
// The half alpha differs from full white, so a picture that reads as all ones after its spin must
// have been recoloured by the flight.
const glm::vec4 kPictureStart{1.0f, 1.0f, 1.0f, 0.5f};

// A level with one puzzle of `pieces` pieces, its board and answer panel, a bank and a roller.
class Puzzle : public ::testing::Test {
protected:
    // Goes through tw on each call because Relaunch replaces the world. A reference taken from W()
    // before a Relaunch must not be used after it.
    GameTestWorld& W() { return *tw; }
    // Closes the game and starts it again on `store`.
    void Relaunch(std::unique_ptr<platform::ProgressStore> store) {
        // The caller has opened the new store before this body runs, while the old world still
        // holds its own. A test that reuses a folder therefore flushes the old store first, so
        // that its marks are in the file when the new store opens it.
        tw.reset();
        tw = std::make_unique<GameTestWorld>(std::move(store));
    }

    GameObject& Rect(platform::Scene& s, const std::string& name, GameObject* parent, glm::vec2 at,
                     glm::vec2 size = {100, 100}) {
        GameObject& o = s.CreateObject(name, parent);
        auto& rt = o.UseTransform<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return o;
    }
    // Returns the object it was given, so it can wrap a Rect call inside one expression.
    GameObject& Hidden(GameObject& o) {
        o.SetActive(false);
        return o;
    }

    // The set-up lists the first `listed` pieces (all when negative).
    void Build(int pieces = 4, int capacity = 10, int listed = -1) {
        // The pieces are appended to this list, while the other fixture pointers are simply
        // overwritten. Without the clear, a second Build after a Relaunch would leave the old
        // world's pictures at the low indices that Picture reads.
        pictures.clear();
        // The builder fills the fixture's pointers as it creates the scene, so they are usable
        // only after Build. It copies the three counts and reaches the fixture by reference.
        W().LoadBuilt(
            [&, pieces, capacity, listed](platform::Scene& s) {
                GameObject& canvas = s.CreateObject("Canvas");
                canvas.UseTransform<RectTransform>();
                canvas.AddComponent<platform::Canvas>();
                holder = &Rect(s, "Holder", &canvas, {0, -300});
                GameObject& rest = Rect(s, "Rest", &canvas, {-350, 700});
                GameObject& pickUp = Rect(s, "PickUp", &canvas, {0, 500});
                GameObject& answerAnchor = Rect(s, "AnswerAnchor", &canvas, {0, 300});
                // The anchor is scaled by 10, so the board's final local scale of 0.15 beneath it
                // comes to 10 x 0.15 = 1.5 overall.
                answerAnchor.transform().SetLocalScale(glm::vec3(10.0f));
                GameObject& newPosition = Rect(s, "NewPosition", &canvas, {0, 0});
                answerPanel = &Hidden(Rect(s, "Answer Panel", &canvas, {0, -400}, {900, 600}));
                panel = &Rect(s, "Board", &rest, {0, 0}, {200, 200});
                boardShine = &Hidden(Rect(s, "Shine", panel, {0, 0}));

                auto& bankObject = s.CreateObject("Bank");
                bank = &bankObject.AddComponent<game::MoneyBankManager>();
                bank->startMoneys = 7;
                board = &bankObject.AddComponent<PuzzleUIManager>();
                board->answerPanel = answerPanel;
                board->shine = boardShine;
                board->puzzlePanel = panel;
                // The tests read this list by position: 0 is the resting place, 1 the pick-up
                // anchor and 2 the answer anchor. Reordering it breaks their parent checks.
                board->puzzlePanelParents = {&rest, &pickUp, &answerAnchor};
                for (int i = 0; i < pieces; ++i) {
                    // Two columns, filled row by row. Slot 3 has 3 % 2 = 1 and, by integer
                    // division, 3 / 2 = 1, which gives x = 50 and y = -50. Four slots of 100 x 100
                    // exactly cover the 200 x 200 board.
                    GameObject& slot = Rect(s, "Slot", panel, {-50.0f + 100.0f * float(i % 2), 50.0f - 100.0f * float(i / 2)});
                    // Slot images start disabled, so an enabled one after a restart shows that the
                    // restore filled that slot. SlotShows relies on this.
                    slot.AddComponent<platform::Image>().SetEnabled(false);
                    board->puzzles.emplace_back(&slot);
                }
                answers = &bankObject.AddComponent<PuzzleUISetup>();
                answers->puzzleParent = panel;
                answers->puzzleImage = &Rect(s, "Whole", panel, {0, 0}, {200, 200}).AddComponent<platform::Image>();
                answers->forPuzzleImage = "cat";
                for (const auto& slot : board->puzzles) {
                    answers->particlePuzzles.emplace_back(slot->GetComponent<platform::Image>());
                    // The size is read before push_back adds the entry, so the first slot gets
                    // suffix 0 and each suffix equals the slot's own index.
                    answers->forParticlePuzzles.push_back("cat_slot_" + std::to_string(answers->forParticlePuzzles.size()));
                }
                answers->answerPanel = answerPanel;
                answers->shine = &Hidden(Rect(s, "Answer Shine", &newPosition, {0, 0}));
                answers->addMoneyIcon = &Hidden(Rect(s, "Money Icon", &newPosition, {0, 0}));
                answers->puzzleParentNewPosition = &newPosition;
                answers->emoji = &Hidden(Rect(s, "Emoji", &canvas, {0, 0}));

                auto& sound = s.CreateObject("Sound").AddComponent<game::SoundPlay>();
                sound.openSound = "open.wav";
                sound.failSound = "fail.wav";

                auto& setupObject = s.CreateObject("Puzzle");
                setup = &setupObject.AddComponent<game::PuzzleParticleSetup>();
                setup->puzzleName = kName;
                for (int i = 0; i < pieces; ++i) {
                    GameObject& piece = s.CreateObject("Puzzle Piece");
                    piece.transform().SetPosition({float(i) * 3.0f, 0, 0});
                    piece.AddComponent<platform::BoxCollider>().isTrigger = true;
                    piece.AddComponent<platform::MeshRenderer>();
                    GameObject& sticker = s.CreateObject("Sticker", &piece);
                    // The picture is a grandchild of its piece, with the sticker between them. The
                    // full-roller test climbs two parents to prove that the picture has not moved.
                    GameObject& picture = Rect(s, "Picture", &sticker, {0, 120}, {60, 60});
                    picture.AddComponent<platform::Image>().color = kPictureStart;
                    auto& c = piece.AddComponent<PuzzleContacted>();
                    // With 4 pieces, piece 0 belongs to slot 3 and piece 2 to slot 1. Because the
                    // two numberings differ, code that mixes up list position and slot index fails
                    // the name and slot checks.
                    c._index = pieces - 1 - i;  // slots in the reverse order of the set-up list
                    c.puzzleUI = board;
                    c.puzzlePartTransform = platform::RectOf(picture);
                    c.particleParentUI = holder;
                    // An unlisted piece is complete apart from its entries in the set-up's lists.
                    // It is also absent from pictures, so Piece, Contacted and Picture cannot
                    // reach it and a test must go through the unlisted pointer.
                    if (listed >= 0 && i >= listed) {
                        unlisted = &c;
                        continue;
                    }
                    setup->particles.emplace_back(&piece);
                    pictures.emplace_back(platform::RectOf(picture));
                    setup->_sprite.push_back("cat_piece_" + std::to_string(i));
                }

                GameObject& rollerObject = s.CreateObject("Roller");
                rollerObject.SetTag("CollectRoller");
                rollerBox = &rollerObject.AddComponent<platform::BoxCollider>();
                rollerBox->isTrigger = true;
                roller = &rollerObject.AddComponent<game::RollerCollectManager>();
                roller->maxCollect = capacity;
            },
            kLevelScene, "level");
        W().Step();
    }

    // Indexes by list position, and at() throws when the position is out of range. The entry must
    // still refer to a live object, so tests check particles[i] itself once a piece may have been
    // removed.
    GameObject& Piece(size_t i) { return *setup->particles.at(i); }
    PuzzleContacted& Contacted(size_t i) { return *Piece(i).GetComponent<PuzzleContacted>(); }
    RectTransform& Picture(size_t i) { return *pictures.at(i); }
    // The roller drives onto piece i.
    void Touch(size_t i) { Contacted(i).OnTriggerEnter(*rollerBox); }
    // Writes the same mark a reveal would save. Call it before Build, since the scene reads the
    // marks as it starts.
    void Mark(int idx) { W().store().Set(game::keys::PuzzlePieceKey(idx, kName), "OK"); }
    bool SlotShows(int slot) { return board->puzzles.at(size_t(slot))->GetComponent<platform::Image>()->enabled(); }
    // Reveals every piece in turn, each after the previous flight has ended.
    void RevealAll() {
        // The extra 0.05 s carries each flight past its end, so the next touch does not interrupt
        // it. Only pieces not yet revealed are touched, so their entries are still alive.
        for (size_t i = 0; i < setup->particles.size(); ++i) {
            Touch(i);
            W().StepSeconds(PuzzleContacted::kFlySeconds + 0.05);
        }
    }
    size_t Plays(const std::string& clip) {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise. The count covers every play recorded
        // in the current world, not just those since the last call.
        for (const auto& p : W().audio().plays) n += p.clip == clip;
        return n;
    }

    std::unique_ptr<GameTestWorld> tw = std::make_unique<GameTestWorld>();
    // These plain pointers lead into the current scene and own nothing. After a Relaunch they are
    // stale until Build assigns them again.
    GameObject* holder = nullptr;
    GameObject* panel = nullptr;
    GameObject* boardShine = nullptr;
    GameObject* answerPanel = nullptr;
    game::MoneyBankManager* bank = nullptr;
    PuzzleUIManager* board = nullptr;
    PuzzleUISetup* answers = nullptr;
    game::PuzzleParticleSetup* setup = nullptr;
    platform::BoxCollider* rollerBox = nullptr;
    game::RollerCollectManager* roller = nullptr;
    PuzzleContacted* unlisted = nullptr;  // the piece the set-up leaves out, if any
    std::vector<platform::Ref<RectTransform>> pictures;  // each piece's picture, by list position
};

TEST_F(Puzzle, SetUpNamesEachPieceByItsListPositionAndGivesItsPicture) {
    Build(3);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // With three pieces, piece 0 sits in slot 2 yet must be named "0Cat"; naming by slot would
        // give "2Cat".
        EXPECT_EQ(Contacted(i)._name, std::to_string(i) + "Cat") << "the list position, not the slot " << Contacted(i)._index;
        EXPECT_EQ(Picture(i).gameObject().GetComponent<platform::Image>()->sprite, "cat_piece_" + std::to_string(i));
        EXPECT_EQ(answers->particlePuzzles[i]->sprite, "cat_slot_" + std::to_string(i));
    }
    EXPECT_EQ(answers->puzzleImage->sprite, "cat");
    // Pins the key format, list position followed by puzzle name, which the other tests spell out
    // as plain strings such as "0Cat".
    EXPECT_EQ(game::keys::PuzzlePieceKey(2, "Cat").name, "2Cat");
}

TEST_F(Puzzle, APieceNoSetUpListsGivesOneErrorLineAndItsRevealIsNotSaved) {
    Build(2, 10, 1);
    ASSERT_EQ(W().log().lines().size(), 1u);
    EXPECT_TRUE(W().log().Contains("PuzzleContacted on \"Puzzle Piece\" in scene \"level\": no PuzzleParticleSetup lists this piece"));
    unlisted->OnTriggerEnter(*rollerBox);
    EXPECT_FALSE(W().store().HasKey(""));
    // Two seconds is past the end of the spin at 1.55 s, which is when the board counts a piece.
    W().StepSeconds(2);
    EXPECT_EQ(board->count(), 1) << "the board still counts it";
}

TEST_F(Puzzle, ARevealSavesTheMarkAtOnceAndTheBoardCountsThePieceWhenTheSpinEnds) {
    Build(4);
    Touch(0);
    // No frame has run since the touch, so the mark must have been written inside the trigger call
    // itself.
    EXPECT_EQ(W().store().GetString("0Cat"), "OK");
    EXPECT_FALSE(Piece(0).GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_FALSE(Piece(0).GetComponent<platform::MeshRenderer>()->enabled());
    EXPECT_EQ(&Picture(0).parent()->gameObject(), holder);
    W().StepSeconds(0.3);  // past the rise: in the slot, shining, whitening
    GameObject& slot = *board->puzzles[3];
    EXPECT_EQ(&Picture(0).parent()->gameObject(), &slot);
    // The picture was built 60 x 60 and the slot is 100 x 100, so equal sizes prove that it was
    // resized to fit.
    EXPECT_EQ(Picture(0).size(), platform::RectOf(slot)->size());
    EXPECT_TRUE(boardShine->activeSelf());
    // 0.3 + 1.2 = 1.5 s, just short of the end of the spin.
    W().StepSeconds(1.2);
    EXPECT_EQ(board->count(), 0) << "still spinning";
    W().StepSeconds(0.1);  // 1.6 s: the spin ended at 1.55 s
    EXPECT_EQ(board->count(), 1);
    EXPECT_FALSE(boardShine->activeSelf());
    EXPECT_EQ(&panel->transform().parent()->gameObject(), board->puzzlePanelParents[1].Get()) << "at the pick-up anchor";
    EXPECT_EQ(Picture(0).gameObject().GetComponent<platform::Image>()->color, glm::vec4(1.0f));
    W().StepSeconds(1.5);  // 3.1 s: landed
    EXPECT_EQ(Picture(0).localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(Picture(0).localScale(), glm::vec3(1.0f));
    // The empty check must come first, because Piece(0) would otherwise dereference an entry whose
    // object is gone.
    EXPECT_TRUE(!setup->particles[0] || Piece(0).IsDestroying()) << "the piece is removed when its flight ends";
    EXPECT_EQ(&panel->transform().parent()->gameObject(), board->puzzlePanelParents[0].Get()) << "back to rest";
    EXPECT_FALSE(board->isFinal);
    EXPECT_FALSE(answerPanel->activeSelf());
    EXPECT_TRUE(W().audio().plays.empty()) << "a reveal plays no sound";
}

TEST_F(Puzzle, AFullRollerPassesOverAPieceAndALaterPassWithRoomRevealsIt) {
    Build(4, 2);
    GameObject& load = W().Create("Loaded");
    // The same object listed twice is enough here: two entries bring the load to its capacity of
    // 2.
    roller->particleList = {&load, &load};
    Touch(1);
    EXPECT_FALSE(W().store().HasKey("1Cat"));
    EXPECT_TRUE(Piece(1).GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_EQ(&Picture(1).parent()->parent()->gameObject(), &Piece(1));
    roller->particleList.pop_back();  // one handed to the shredder
    Touch(1);
    EXPECT_TRUE(W().store().HasKey("1Cat"));
    EXPECT_TRUE(roller->particleList.size() == 1u) << "the piece takes no room in the load";

    GameObject& other = W().Create("Vehicle");
    auto& box = other.AddComponent<platform::BoxCollider>();
    // The roller now holds one of two, so there is room. The refusal can come only from the
    // collider that entered, not from a full load.
    Contacted(2).OnTriggerEnter(box);
    EXPECT_FALSE(W().store().HasKey("2Cat")) << "only the roller reveals";
}

TEST_F(Puzzle, RestartWithEveryPieceMarkedFillsTheBoardButNeverOpensTheAnswerPanel) {
    for (int i = 0; i < 4; ++i) Mark(i);
    Build(4);
    EXPECT_EQ(board->count(), 4);
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(SlotShows(slot)) << slot;
    // The count is complete but the final flag stays down, because a restore does not set it. The
    // last reveal does, as the next test shows.
    EXPECT_FALSE(board->isFinal);
    W().Step();
    EXPECT_TRUE(setup->particles[0] == nullptr) << "restored pieces leave the floor";
    // Longer than the roughly 3.6 s that a last reveal needs to open the panel, so a late opening
    // would be noticed.
    W().StepSeconds(5);
    EXPECT_FALSE(answerPanel->activeSelf());
    EXPECT_EQ(&panel->transform().parent()->gameObject(), board->puzzlePanelParents[0].Get()) << "no animation";
    EXPECT_TRUE(W().audio().plays.empty());
}

TEST_F(Puzzle, RestartWithAllButOneMarkedTheLastRevealOpensTheAnswerPanelWhenItsFlightEnds) {
    for (int i : {0, 1, 3}) Mark(i);
    Build(4);
    EXPECT_EQ(board->count(), 3);
    EXPECT_TRUE(SlotShows(3));   // piece 0 fills slot 3
    EXPECT_FALSE(SlotShows(1));  // piece 2's slot waits
    Touch(2);
    W().StepSeconds(1.6);
    EXPECT_EQ(board->count(), 4);
    // The flag is set when the spin ends, well before the panel opens; the flight, the glide and
    // the shrink still have to finish.
    EXPECT_TRUE(board->isFinal);
    W().StepSeconds(1.5);  // 3.1 s: flight over, the board glides to the answer anchor
    EXPECT_EQ(&panel->transform().parent()->gameObject(), board->puzzlePanelParents[2].Get());
    EXPECT_FALSE(answerPanel->activeSelf());
    W().StepSeconds(0.5);  // 0.2 s glide, then 0.25 s shrink
    EXPECT_TRUE(answerPanel->activeSelf());
    EXPECT_NEAR(panel->transform().localScale().x, 0.15f, 1e-6f);
}

TEST_F(Puzzle, TwoRevealsOneSecondApartSnapTheFirstIntoItsSlotAndFlyTheSecondInFull) {
    Build(4);
    Touch(0);
    // One second is past the rise but before the spin ends at 1.55 s, so the first piece is in its
    // slot and not yet counted.
    W().StepSeconds(1.0);
    EXPECT_EQ(board->count(), 0);
    // Switched on by hand so that the later check proves the interruption hides the shine,
    // whatever state the flight had left it in.
    boardShine->SetActive(true);
    Touch(1);
    // The first picture jumped to its end inside its slot and was counted; its piece stays.
    EXPECT_EQ(board->count(), 1);
    EXPECT_EQ(&Picture(0).parent()->gameObject(), board->puzzles[3].Get());
    EXPECT_EQ(Picture(0).localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(Picture(0).localScale(), glm::vec3(1.0f));
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1 when the
    // picture is upright. The absolute value accepts both.
    EXPECT_NEAR(std::abs(Picture(0).rotation().w), 1.0f, 1e-5f);
    EXPECT_FALSE(boardShine->activeSelf());
    // Measured from the second touch. This stops 0.1 s before the second flight ends, and the 0.2
    // s step below crosses that end.
    W().StepSeconds(PuzzleContacted::kFlySeconds - 0.1);
    EXPECT_EQ(board->count(), 2);
    EXPECT_TRUE(setup->particles[1] && !Piece(1).IsDestroying()) << "the second flight is not over yet";
    W().StepSeconds(0.2);
    EXPECT_FALSE(setup->particles[1]) << "the second piece goes when its own flight ends";
    ASSERT_TRUE(setup->particles[0]) << "the first piece's object is left over";
    EXPECT_FALSE(Piece(0).GetComponent<platform::MeshRenderer>()->enabled());
    EXPECT_FALSE(Piece(0).GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_EQ(&Picture(1).parent()->gameObject(), board->puzzles[2].Get());
}

TEST_F(Puzzle, ARightAnswerPaysTwoHundredOnceAfterThreeSecondsAndSavesIt) {
    Build(2);
    RevealAll();
    // With the 0.05 s left over from RevealAll this makes 0.55 s after the last flight, enough for
    // the 0.2 s glide and the 0.25 s shrink.
    W().StepSeconds(0.5);
    ASSERT_TRUE(answerPanel->activeSelf());
    answers->CheckAnswer(true);
    // If this second call also paid, the bank would reach 7 + 400 = 407 instead of 207.
    answers->CheckAnswer(true);   // a second tap in the same frame
    answers->CheckAnswer(false);
    W().Step();
    EXPECT_FALSE(answers->answerPanel) << "the first answer destroyed the panel";
    EXPECT_EQ(Plays("open.wav"), 1u);
    EXPECT_EQ(Plays("fail.wav"), 0u);
    W().StepSeconds(2.85);  // 2.9 s after the press
    EXPECT_EQ(bank->money, 7);
    EXPECT_FALSE(W().store().HasKey(game::keys::kMoney));
    EXPECT_TRUE(W().store().HasKey("0Cat"));
    EXPECT_FALSE(W().store().HasKey("1Cat")) << "the last mark waits for the reward";
    W().StepSeconds(0.2);
    // The starting 7 plus the reward of 200. Bank, stored money and last mark are all checked in
    // the same frame because they must change together.
    EXPECT_EQ(bank->money, 207);
    EXPECT_EQ(W().store().Get(game::keys::kMoney), 207);
    EXPECT_EQ(W().store().GetString("1Cat"), "OK");
    EXPECT_FALSE(answers->puzzleParent) << "the puzzle is removed";
    W().StepSeconds(5);
    EXPECT_EQ(bank->money, 207);
}

TEST_F(Puzzle, AWrongAnswerPaysNothingAndShrinksThePuzzleAway) {
    Build(2);
    RevealAll();
    W().StepSeconds(0.5);
    EXPECT_FALSE(W().store().HasKey("1Cat"));
    answers->CheckAnswer(false);
    answers->CheckAnswer(true);  // no second try
    // Checked before any frame runs, so a wrong answer must save the last mark inside CheckAnswer.
    // A right answer holds it back until the reward.
    EXPECT_EQ(W().store().GetString("1Cat"), "OK") << "no reward to wait for";
    W().Step();
    EXPECT_EQ(Plays("fail.wav"), 1u);
    EXPECT_EQ(Plays("open.wav"), 0u);
    EXPECT_TRUE(answers->emoji->activeSelf());
    W().StepSeconds(0.8);
    EXPECT_FALSE(answers->puzzleParent);
    EXPECT_FALSE(answers->emoji);
    // Brings the total to about 4.8 s, beyond the 3 s after which a right answer would have paid.
    W().StepSeconds(4);
    EXPECT_EQ(bank->money, 7);
    EXPECT_FALSE(W().store().HasKey(game::keys::kMoney));
}

// Closing the game one second into a flight: the mark is already saved, so the piece is on
// the board at the next start.
TEST_F(Puzzle, AQuitDuringAFlightPutsThePieceOnTheBoardAtTheNextStart) {
    TempDir dir;
    platform::RecordingLog log;
    // The store lives in a folder on disk, so what the first world saves can be read by the second
    // one.
    Relaunch(platform::OpenSqliteStore(dir.path().string(), log));
    Build(4);
    Touch(2);
    W().StepSeconds(1.0);
    ASSERT_EQ(board->count(), 0) << "mid-flight";
    W().store().Flush();  // the quit
    Relaunch(platform::OpenSqliteStore(dir.path().string(), log));
    Build(4);
    EXPECT_EQ(board->count(), 1);
    EXPECT_TRUE(SlotShows(1));  // piece 2 fills slot 1
    W().Step();
    EXPECT_FALSE(setup->particles[2]) << "the piece is gone from the floor";
    // Piece 1 has no mark and must stay. Together with the check above, this shows that the
    // restore removes only marked pieces.
    EXPECT_TRUE(setup->particles[1]);
}

// The last piece's mark and the reward reach the file in one commit: whatever commit a kill
// leaves on disk holds both or neither, so a complete puzzle always has its reward.
TEST_F(Puzzle, EveryCommitHoldsTheLastMarkAndTheRewardTogetherOrNeither) {
    TempDir dir;
    platform::RecordingLog log;
    auto store = std::make_unique<platform::SqliteStore>(dir.path().string(), log);
    // Guards the commit list, since the observer may run on the store's writer thread while the
    // test is running.
    std::mutex mutex;
    std::vector<platform::StoreTable::Map> commits;
    store->SetCommitObserver([&](const platform::StoreTable::Map& committed) {
        std::lock_guard lock(mutex);
        commits.push_back(committed);
    });
    // Moving the unique_ptr does not move the store, so this reference stays valid inside the new
    // world. It ends with tw.reset() below and must not be used after that.
    platform::SqliteStore& file = *store;
    Relaunch(std::move(store));
    Build(2);
    RevealAll();
    // Each commit waits for the file, so that the writer cannot fold two into one.
    file.Flush();  // the reveal's own commit, the answer panel open
    W().StepSeconds(0.5);
    answers->CheckAnswer(true);
    // Forty steps of 0.1 s cover 4 s, so the reward at 3 s falls inside the loop with commits on
    // both sides of it.
    for (int i = 0; i < 40; ++i) {
        W().StepSeconds(0.1);
        file.Flush();
    }
    // The observer holds references to the local list and mutex, so the store must close before
    // they go out of scope. The list can then be read without the lock.
    tw.reset();  // the store commits what is left and closes
    ASSERT_GE(commits.size(), 2u);
    for (size_t i = 0; i < commits.size(); ++i) {
        const auto& c = commits[i];
        const auto money = c.find(game::keys::kMoney.name);
        // The end check guards the read of the value. A commit counts as paid only at exactly 7 +
        // 200 = 207.
        const bool paid = money != c.end() && std::get<int>(money->second) == 207;
        EXPECT_TRUE(c.count("0Cat")) << "commit " << i;
        // Comparing the two truths catches both failures: a saved mark without the money, and the
        // money without the mark.
        EXPECT_EQ(c.count("1Cat") == 1, paid) << "commit " << i;
    }
    // Without this, the loop would also pass if no commit ever held the mark. Combined with the
    // equality above, it proves that the last commit holds the reward too.
    EXPECT_TRUE(commits.back().count("1Cat"));
}

// Closed after the last reveal and before the reward: the last piece lies on the floor again,
// and revealing it opens the answer panel, whose right answer pays.
TEST_F(Puzzle, AGameClosedBeforeTheRewardFindsTheLastPieceOnTheFloorAndCanStillBePaid) {
    TempDir dir;
    platform::RecordingLog log;
    Relaunch(platform::OpenSqliteStore(dir.path().string(), log));
    Build(2);
    RevealAll();
    W().StepSeconds(0.5);
    answers->CheckAnswer(true);
    W().StepSeconds(1.0);
    W().store().Flush();  // the quit, 2 s before the reward
    Relaunch(platform::OpenSqliteStore(dir.path().string(), log));
    Build(2);
    // Only piece 0 counts, because the right answer was given but its reward, and with it the mark
    // of piece 1, had not been saved.
    EXPECT_EQ(board->count(), 1);
    W().Step();
    ASSERT_TRUE(setup->particles[1]) << "the last piece is on the floor";
    Touch(1);
    // The same wait as RevealAll followed by 0.5 s: the whole flight, then 0.55 s for the glide
    // and the shrink.
    W().StepSeconds(PuzzleContacted::kFlySeconds + 0.55);
    ASSERT_TRUE(answerPanel->activeSelf());
    answers->CheckAnswer(true);
    W().StepSeconds(3.1);
    // The interrupted first answer left no money behind, so the bank starts from 7 again and one
    // reward gives 207.
    EXPECT_EQ(W().store().Get(game::keys::kMoney), 207);
    EXPECT_EQ(W().store().GetString("1Cat"), "OK");
    tw.reset();  // the store closes before its folder and log go
}

}  // namespace
