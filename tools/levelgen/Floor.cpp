/*
 * Builds the level's ground, floor manager, floor pieces and fence from a LevelPlan, and recolours
 * the pieces in a separate step. AddFloor takes both the pieces and the yard's bounds from the
 * same plan, so fence and floor agree. DressFloor edits the object "piece" in place and so must
 * run after that object has been added.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {
namespace {

// A low fence round the play area: solid boxes the vehicle slides along.
void AddFence(SceneWriter& s, const Bounds& b) {
    const float cx = 0.5f * (b.minX + b.maxX), cz = 0.5f * (b.minZ + b.maxZ);
    const float w = b.maxX - b.minX, d = b.maxZ - b.minZ;
    // South and north are 0.4 longer than the yard, one fence thickness, so they close the
    // corners: a width of 20 gives 20.4, reaching the outer faces of west and east.
    const struct {
        const char* id;
        float x, z, sx, sz;
    } sides[] = {{"fence.south", cx, b.minZ, w + 0.4f, 0.4f}, {"fence.north", cx, b.maxZ, w + 0.4f, 0.4f},
                 {"fence.west", b.minX, cz, 0.4f, d}, {"fence.east", b.maxX, cz, 0.4f, d}};
    s.Add({{"id", "fence"}, {"name", "Fence"}});
    for (const auto& f : sides)
        s.Add({{"id", f.id}, {"name", "Fence Side"}, {"parent", "fence"},
               {"transform", Xf(Vec(f.x, 0.5f, f.z), Vec(0, 0, 0), Vec(f.sx, 1.0f, f.sz))},
               {"components", json::array({{{"type", "BoxCollider"}}, Mesh("cube", Mat("Fence", 0.8f, 0.55f, 0.25f))})}});
}

}  // namespace

void AddFloor(SceneWriter& s, const LevelPlan& plan) {
    const std::vector<FloorPiece> pieces = FloorPieces(plan);
    const Bounds b = YardOf(plan);
    // The ground reaches at least as far as the fence.
    const float gx = std::max(15.0f, std::max(-b.minX, b.maxX) + 1.0f), gz1 = std::max(21.0f, b.maxZ + 1.0f);
    // The slab is centred on x = 0 and its near edge is fixed at z = -13. With gz1 = 21 the centre
    // is 4 and the depth 34, so it runs from -13 to 21. Its top is at y = 0, half its thickness
    // above -0.05.
    s.Add({{"id", "ground"}, {"name", "Ground"},
           {"transform", Xf(Vec(0, -0.05f, 0.5f * (gz1 - 13.0f)), Vec(0, 0, 0), Vec(2 * gx, 0.1f, gz1 + 13.0f))},
           {"components", json::array({Mesh("cube", Mat("Ground", 0.35f, 0.38f, 0.42f))})}});
    s.Add({{"id", "floor"}, {"name", "Floor"},
           {"components", json::array({{{"type", "ScrapeFloorsManager"},
                                        {"fields", {{"bar", CRef("bar", "FillBar")},
                                                    {"levelInfoText", CRef("levelLabel", "Text")},
                                                    {"particleArrow", CRef("arrowPivot", "ParticleArrowManager")}}}}})}});
    s.Add(FloorPiecesObject(pieces));
    AddFence(s, b);
}

void DressFloor(SceneWriter& s) {
    json& piece = s.Find("piece");
    for (json& c : piece["components"])
        if (c["type"] == "MeshRenderer") c["fields"]["materials"] = json::array({Tinted("Piece", 0.88f, 0.84f, 0.74f, "", 0.22f)});
    // Here components is keyed by type, not a list as above. Each override gets the Hard material,
    // whatever else it changes.
    for (json& o : piece["overrides"])
        o["components"]["MeshRenderer"]["materials"] = json::array({Tinted("Hard", 0.62f, 0.32f, 0.2f, "", 0.22f)});
}

}  // namespace levelgen
