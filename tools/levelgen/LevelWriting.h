#pragma once
// What the level tools share: a level's floor pieces in the scene format's compact form, and
// the writing of a scene file (one object a line, numbers rounded to 4 decimals, so diffs of
// regenerated levels stay readable). make_levels builds whole levels with it; level_tool puts
// the pieces made from a picture or a mesh into a level scene.

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace levelgen {

// Distance between neighbouring floor pieces, in world units.
inline constexpr float kPieceStep = 0.6f;
// Where the first row of pieces lies, in front of the vehicle's start.
inline constexpr float kFloorFrontZ = 2.5f;
// Height of the pieces' centres.
inline constexpr float kPieceY = 0.05f;

// One floor piece: where it lies and whether it is a hard piece.
struct FloorPiece {
    glm::vec3 position{0.0f};
    bool hard = false;
};

// A bad input file or level for the tools; what() is one line naming the file.
struct LevelToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The scene object (id "piece", under "floor", tagged "BrokeFloor") that stands for every
// piece of `pieces` in the compact form: one position each, in order, and one override naming
// every hard one. The order is the pieces' sibling order, which saved destroyed-piece marks key off.
nlohmann::json FloorPiecesObject(const std::vector<FloorPiece>& pieces);

// Rewrites `pieceObject` (from FloorPiecesObject) in the grid form with runs of kept cells when
// `pieces` lie on a grid of kPieceStep in cell order (a few numbers a row in place of three a
// piece); false, the object left as it was, otherwise.
bool UseGridForm(nlohmann::json& pieceObject, const std::vector<FloorPiece>& pieces);

// Puts `pieces` in place of the level's floor pieces (its object with id "piece") and names
// its money stack after `levelName` ("level4" -> "Level4Shredder"), so that the stack's saved
// bills do not mix with those of the level it was made from. Throws LevelToolError naming
// `file` when the scene has no floor pieces.
void ReplaceFloorPieces(nlohmann::json& level, const std::vector<FloorPiece>& pieces, const std::string& levelName,
                        const std::string& file);

// Rounds every real number to 4 decimals, so that 0.05f is written as 0.05.
void RoundNumbers(nlohmann::json& j);

// Writes `scene` ({"objects": [...]}, with "base" and "edits" first when it has them) to `path`,
// numbers rounded, one object a line. Throws
// LevelToolError naming the file when it cannot be written.
void WriteSceneFile(const std::string& path, nlohmann::json scene);

}  // namespace levelgen
