#pragma once
// Floor pieces from a picture or a mesh, laid out as make_levels lays its floors: a grid of
// kPieceStep in front of the vehicle's start, centred across, the far side of the source at
// the far end of the level (so the floor reads upright from the play camera).
//
//   Picture (PNG and the other formats stb_image reads): the picture is cut into `columns`
//   cells across and as many rows as keep its shape. A cell whose pixels are mostly
//   transparent (mean alpha below one half) is a hole; a dark cell (mean brightness of its
//   visible pixels below 0.35) is a hard piece; every other cell is a plain piece.
//
//   Mesh (a simple Wavefront OBJ: "v x y z" and "f a b c ..." lines, indices 1-based or
//   negative, "a/b/c" forms; everything else is skipped): the faces are seen from above, the
//   longer side of their extent spans `columns` cells, and a cell whose centre lies on a face
//   holds a piece; faces after a "usemtl" whose name contains "hard" give hard pieces.
//
// `progress` hears 0..1 as the work goes on. Errors are LevelToolError, one line naming the
// file (and the line of the file for a bad OBJ line).

#include <functional>
#include <string>
#include <vector>

#include "levelgen/LevelWriting.h"

namespace levelgen {

using Progress = std::function<void(float)>;

std::vector<FloorPiece> PiecesFromPicture(const std::string& path, int columns, const Progress& progress = {});
std::vector<FloorPiece> PiecesFromMesh(const std::string& path, int columns, const Progress& progress = {});

}  // namespace levelgen
