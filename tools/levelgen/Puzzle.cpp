/*
 * Adds a level's picture puzzle to the scene, or nothing when no plan has the level's number.
 * AddPuzzle makes the root object, then the floor pieces, the answer panel and the board, and puts
 * the finish fade last. Ids tie the groups together: pieces and answer buttons name objects and
 * components that AddBoard adds only later. Slot numbers join a floor piece to its place on the
 * board, so both sides must count them alike. The objects "bank" and "fade" must already be in the
 * scene, as Find throws without them.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "PuzzlePlans.h"

namespace levelgen {
namespace {

// The level's picture puzzle: its pieces among the floor pieces (each showing its part of the
// picture), the board with its slots and three anchors, the answer panel with the question and
// one button per answer, and the reward and failure effects. Slot order is the set-up list in
// reverse, so the two orders are visibly independent.
constexpr float kBoardSize = 300.0f;     // the board at rest, canvas units

// The sizes follow from kBoardSize: 300 x 1.25 = 375 here, 300 x 0.15 x 12.667 = 570 and 300 x
// 0.175 x 8 = 420 below. Changing kBoardSize changes all three.
constexpr float kPickUpScale = 1.25f;    // the board while a picture lands

constexpr float kAnswerScale = 12.667f;  // 0.15 x this: the board shown over the question (570 units)

constexpr float kRewardScale = 8.0f;     // 0.175 x this: the board beside the reward (420 units)

constexpr float kPictureRise = 160.0f;   // a revealed picture rises this far above the vehicle

// Where the puzzle's pieces lie (x, z), in set-up list order: the plan's cells of the floor
// grid, or one a slot spread evenly over the floor's pieces (in their order, far rows first).
std::vector<glm::vec2> PuzzlePiecePlaces(const LevelPlan& level, const tools::PuzzlePlan& plan) {
    std::vector<glm::vec2> places;
    // Must match x0 in FloorPieces, or a plan's cells would miss the floor grid. A cell is column,
    // then row: {5, 2} on 11 columns lies at x = -3 + 3 = 0 and z = 2.5 + 1.2 = 3.7.
    const float x0 = -0.5f * kPieceStep * static_cast<float>(level.columns - 1);
    for (const auto& cell : plan.cells)
        places.push_back({x0 + kPieceStep * static_cast<float>(cell[0]),
                          kFloorFrontZ + kPieceStep * static_cast<float>(cell[1])});
    // Listed cells win. They must number columns x rows, as AddPuzzlePieces counts slots from this
    // list while AddBoard multiplies the two.
    if (!places.empty()) return places;
    const std::vector<FloorPiece> pieces = FloorPieces(level);
    const size_t n = static_cast<size_t>(plan.columns * plan.rows);
    for (size_t i = 0; i < n; ++i) {
        // Takes the middle of each of n equal shares: 4 slots on 100 pieces pick 12, 37, 62 and
        // 87. The floor needs at least one piece; with fewer pieces than slots, places repeat.
        const glm::vec3 p = pieces[(2 * i + 1) * pieces.size() / (2 * n)].position;
        places.push_back({p.x, p.z});
    }
    return places;
}

// Each piece becomes three nested objects: the trigger on the floor, an empty sticker and the
// picture. Their ids end in the set-up position i, while sprite and _index go by slot.
void AddPuzzlePieces(SceneWriter& s, const LevelPlan& level, const tools::PuzzlePlan& plan) {
    const std::vector<glm::vec2> places = PuzzlePiecePlaces(level, plan);
    const int n = static_cast<int>(places.size());
    json particles = json::array(), sprites = json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = "puzzlePiece." + std::to_string(i), picture = "puzzlePicture." + std::to_string(i);
        // With 9 slots, piece 0 fills slot 8 and piece 8 fills slot 0.
        const int slot = n - 1 - i;
        const std::string sprite = tools::PuzzleSlotSprite(plan, slot);
        // These are floor points, so the vec2's y is the world's z.
        const float x = places[size_t(i)].x, z = places[size_t(i)].y;
        s.Add({{"id", id}, {"name", "Puzzle Piece"}, {"parent", "puzzle"},
               {"transform", Xf(Vec(x, 0.16f, z), Vec(0, 0, 0), Vec(0.7f, 0.08f, 0.7f))},
               {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                           Mesh("roundedCube", {{"name", "Puzzle Piece"}, {"texture", sprite}}),
                                           {{"type", "PuzzleContacted"},
                                            {"fields", {{"_index", slot},
                                                        {"puzzleUI", CRef("puzzleBoard", "PuzzleUIManager")},
                                                        {"puzzlePartTransform", Ref(picture)},
                                                        {"particleParentUI", Ref("puzzleHolder")}}}}})}});
        s.Add({{"id", "puzzleSticker." + std::to_string(i)}, {"name", "Sticker"}, {"parent", id}});
        // UiImage leaves the sprite key out for an empty name; the piece's sprite goes into the
        // list below instead.
        s.Add({{"id", picture}, {"name", "Picture"}, {"parent", "puzzleSticker." + std::to_string(i)},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, kPictureRise), V2(150, 150))},
               {"components", json::array({UiImage("", json::array({1, 1, 1, 0.6f}))})}});
        particles.push_back(Ref(id));
        sprites.push_back(sprite);
    }
    // Sets the components of the object AddPuzzle made without any. Find comes after the loop
    // because an Add can move the objects and leave an earlier reference dangling. Both lists run
    // in set-up order.
    s.Find("puzzle")["components"] = json::array(
        {{{"type", "PuzzleParticleSetup"},
          {"fields", {{"_sprite", sprites}, {"particles", particles}, {"puzzleName", plan.name}}}}});
}

void AddAnswerPanel(SceneWriter& s, const tools::PuzzlePlan& plan) {
    s.Add({{"id", "answerPanel"}, {"name", "Answer Panel"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
           {"components", json::array({UiImage("", json::array({0.05f, 0.05f, 0.1f, 0.7f}), true)})}});
    s.Add({{"id", "question"}, {"name", "Question"}, {"parent", "answerPanel"},
           {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -30), V2(1000, 100))},
           {"components", json::array({Label(plan.question, 64)})}});
    // plan.answers must hold at least three texts. The buttons sit at y -200, -380 and -560, each
    // 140 high, which leaves 40 units between them.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "answer." + std::to_string(i);
        // Only the button whose index equals plan.right passes true to CheckAnswer: right = 1
        // gives false, true, false. AddBoard later puts the PuzzleUISetup it calls on the bank.
        s.Add({{"id", id}, {"name", "Answer"}, {"parent", "answerPanel"},
               {"rect", Rect(V2(0.5f, 0.5f), V2(0.5f, 0.5f), V2(0, -200.0f - 180.0f * float(i)), V2(640, 140))},
               {"components", json::array({Panel(json::array({0.98f, 0.75f, 0.2f, 1}), 32, true),
                                           {{"type", "Button"},
                                            {"fields", {{"onClick", json::array({{{"target", Ref("bank")},
                                                                                  {"component", "PuzzleUISetup"},
                                                                                  {"method", "CheckAnswer"},
                                                                                  {"arg", i == plan.right}}})}}}}})}});
        s.Add({{"name", "Label"}, {"parent", id}, {"rect", Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0))},
               {"components", json::array({Label(plan.answers[size_t(i)], 60, json::array({0.15f, 0.1f, 0.05f, 1}))})}});
    }
}

void AddBoard(SceneWriter& s, const tools::PuzzlePlan& plan) {
    const json top = V2(0.5f, 1), centre = V2(0.5f, 0.5f);
    // This rect and the next two draw nothing: they are places for the board, handed to
    // PuzzleUIManager below in the order rest, pick-up, answer. The board starts as a child of the
    // first.
    s.Add({{"id", "boardRest"}, {"name", "Board Rest"}, {"parent", "canvas"},
           {"rect", Rect(V2(0, 1), V2(0, 1), V2(210, -400), V2(kBoardSize, kBoardSize))}});
    s.Add({{"id", "boardPickUp"}, {"name", "Board Pick-up"}, {"parent", "canvas"},
           {"rect", RectAt(Rect(top, top, V2(0, -560), V2(kBoardSize, kBoardSize)), kPickUpScale)}});
    s.Add({{"id", "boardAnswer"}, {"name", "Board Answer"}, {"parent", "canvas"},
           {"rect", RectAt(Rect(top, top, V2(0, -620), V2(kBoardSize, kBoardSize)), kAnswerScale)}});
    s.Add({{"id", "board"}, {"name", "Board"}, {"parent", "boardRest"},
           {"rect", Rect(centre, centre, V2(0, 0), V2(kBoardSize, kBoardSize))},
           {"components", json::array({Panel(json::array({0.08f, 0.08f, 0.12f, 0.85f}), 32)})}});
    // Later objects are drawn over earlier ones, so the shine lies over the board's panel but
    // under the picture and slots.
    s.Add({{"id", "boardShine"}, {"name", "Shine"}, {"parent", "board"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, 0), V2(1.7f * kBoardSize, 1.7f * kBoardSize))},
           {"components", json::array({UiImage("shine", json::array({1, 0.9f, 0.4f, 0.9f}))})}});
    // 12 units smaller than the board, which leaves a 6-unit frame on each side.
    s.Add({{"id", "boardPicture"}, {"name", "Whole Picture"}, {"parent", "board"},
           {"rect", Rect(centre, centre, V2(0, 0), V2(kBoardSize - 12, kBoardSize - 12))},
           {"components", json::array({UiImage("", json::array({0.13f, 0.13f, 0.18f, 1}))})}});
    json slots = json::array(), slotImages = json::array(), slotSprites = json::array();
    // Slots divide the same 288-unit square as the whole picture, so a full set covers it: 3
    // columns make each 96 wide.
    const float w = (kBoardSize - 12) / float(plan.columns), h = (kBoardSize - 12) / float(plan.rows);
    for (int slot = 0; slot < plan.columns * plan.rows; ++slot) {
        const std::string id = "slot." + std::to_string(slot);
        // Slot 0 is top left and numbers run along the rows; y falls with each row. On 3 x 3, slot
        // 5 is column 2, row 1: x = -144 + 96 x 2.5 = 96 and y = 144 - 96 x 1.5 = 0.
        const float x = -0.5f * (kBoardSize - 12) + w * (float(slot % plan.columns) + 0.5f);
        const float y = 0.5f * (kBoardSize - 12) - h * (float(slot / plan.columns) + 0.5f);
        s.Add({{"id", id}, {"name", "Slot"}, {"parent", "board"}, {"rect", Rect(centre, centre, V2(x, y), V2(w, h))},
               {"components", json::array({{{"type", "Image"}, {"enabled", false}, {"fields", {{"raycastTarget", false}}}}})}});
        // Three parallel lists, indexed by the slot number a floor piece carries as _index.
        slots.push_back(Ref(id));
        slotImages.push_back(CRef(id, "Image"));
        slotSprites.push_back(tools::PuzzleSlotSprite(plan, slot));
    }
    // The reward: the board glides beside the shine while the money icon grows.
    s.Add({{"id", "answerShine"}, {"name", "Answer Shine"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, 250), V2(900, 900))},
           {"components", json::array({UiImage("shine", json::array({1, 0.85f, 0.3f, 0.9f}))})}});
    s.Add({{"id", "boardReward"}, {"name", "Board Reward"}, {"parent", "canvas"},
           {"rect", RectAt(Rect(centre, centre, V2(0, 250), V2(kBoardSize, kBoardSize)), kRewardScale)}});
    s.Add({{"id", "moneyIcon"}, {"name", "Reward Money"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, -170), V2(110, 110))},
           {"components", json::array({UiImage("coin", json::array({1.0f, 0.8f, 0.15f, 1}))})}});
    // The 200 is only text; no field given to PuzzleUISetup below carries the amount.
    s.Add({{"name", "Reward Label"}, {"parent", "moneyIcon"}, {"rect", Rect(centre, centre, V2(0, -62), V2(200, 56))},
           {"components", json::array({Label("+" + std::to_string(200), 48, json::array({1, 0.95f, 0.4f, 1}))})}});
    s.Add({{"id", "emoji"}, {"name", "Emoji"}, {"parent", "canvas"}, {"active", false},
           {"rect", Rect(centre, centre, V2(0, 250), V2(320, 320))},
           {"components", json::array({UiImage("emoji_sad", json::array({1, 1, 1, 1}))})}});
    // The holder a revealed picture rises from: the vehicle's place on the screen (the play
    // camera keeps it at the centre). Last, so a rising picture is drawn over the board.
    s.Add({{"id", "puzzleHolder"}, {"name", "Puzzle Holder"}, {"parent", "canvas"},
           {"rect", Rect(centre, centre, V2(0, 0), V2(10, 10))}});

    // Has no parent or rect, as it only carries the component. Its shine is boardShine;
    // PuzzleUISetup's field of the same name takes answerShine.
    s.Add({{"id", "puzzleBoard"}, {"name", "Puzzle Board"},
           {"components", json::array({{{"type", "PuzzleUIManager"},
                                        {"fields", {{"puzzles", slots}, {"puzzle", Ref("puzzle")},
                                                    {"answerPanel", Ref("answerPanel")}, {"shine", Ref("boardShine")},
                                                    {"puzzlePanel", Ref("board")},
                                                    {"puzzlePanelParents", json::array({Ref("boardRest"), Ref("boardPickUp"),
                                                                                        Ref("boardAnswer")})}}}}})}});
    // Appends, so the bank keeps the components it already has.
    s.Find("bank")["components"].push_back(
        {{"type", "PuzzleUISetup"},
         {"fields", {{"puzzleParent", Ref("board")}, {"puzzleImage", CRef("boardPicture", "Image")},
                     {"particlePuzzles", slotImages}, {"forPuzzleImage", tools::PuzzleSprite(plan)},
                     {"forParticlePuzzles", slotSprites}, {"answerPanel", Ref("answerPanel")},
                     {"shine", Ref("answerShine")}, {"addMoneyIcon", Ref("moneyIcon")},
                     {"puzzleParentNewPosition", Ref("boardReward")}, {"emoji", Ref("emoji")}}}});
}

}  // namespace

void AddPuzzle(SceneWriter& s, const LevelPlan& level) {
    const auto& plans = tools::PuzzlePlans();
    const auto plan = std::find_if(plans.begin(), plans.end(), [&](const tools::PuzzlePlan& p) { return p.level == level.number; });
    if (plan == plans.end()) return;
    // The root comes first: AddPuzzlePieces looks it up with Find, which throws for an id not yet
    // added.
    s.Add({{"id", "puzzle"}, {"name", "Puzzle"}});
    AddPuzzlePieces(s, level, *plan);
    // The panel goes in before the board, so the board is drawn over it.
    AddAnswerPanel(s, *plan);
    AddBoard(s, *plan);
    s.MoveToEnd("fade");  // the finish fade covers the puzzle too
}

}  // namespace levelgen
