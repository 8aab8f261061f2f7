/*
 * Turns a list of floor pieces into one scene object and writes whole scenes to disk.
 * FloorPiecesObject lists the positions; UseGridForm can then replace that list with runs of grid
 * cells, given the same pieces. ReplaceFloorPieces puts the object into a loaded level and renames
 * its money stack. WriteSceneFile rounds its own copy of the scene before writing. Piece order
 * must survive both forms, since hard pieces are named by index.
 */
#include "levelgen/LevelWriting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

using nlohmann::json;

namespace levelgen {

namespace {

// Helpers private to this file. LevelParts.h declares Mat and Mesh with the same parameters, so
// including it here would make the calls ambiguous.
json Vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }
json Mat(const std::string& name, float r, float g, float b) {
    return {{"name", name}, {"color", json::array({r, g, b, 1})}};
}
json Mesh(const std::string& mesh, json material) {
    return {{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}, {"materials", json::array({material})}}}};
}

std::string StackName(std::string name) {
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name + "Shredder";
}

}  // namespace

json FloorPiecesObject(const std::vector<FloorPiece>& pieces) {
    json positions = json::array(), hard = json::array(), overrides = json::array();
    for (size_t i = 0; i < pieces.size(); ++i) {
        positions.push_back(Vec(pieces[i].position));
        if (pieces[i].hard) hard.push_back(i);
    }
    // One override for every hard piece.
    if (!hard.empty())
        overrides.push_back({{"indexes", hard}, {"name", "Hard Piece"},
                             {"components", {{"ParticleBeforeCollected", {{"isHardSide", true}}},
                                             {"MeshRenderer", {{"materials", json::array({Mat("Hard", 0.55f, 0.3f, 0.2f)})}}}}}});
    return {{"id", "piece"}, {"name", "Piece"}, {"tag", "BrokeFloor"}, {"parent", "floor"},
            {"transform", {{"scale", Vec({0.5f, 0.1f, 0.5f})}}}, {"positions", positions}, {"overrides", overrides},
            {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                        Mesh("roundedCube", Mat("Piece", 0.85f, 0.8f, 0.7f)),
                                        {{"type", "ParticleBeforeCollected"}}})}};
}

bool UseGridForm(json& pieceObject, const std::vector<FloorPiece>& pieces) {
    if (pieces.empty()) return false;
    float minX = pieces[0].position.x, minZ = pieces[0].position.z, maxX = minX, maxZ = minZ;
    for (const FloorPiece& p : pieces) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minZ = std::min(minZ, p.position.z);
        maxZ = std::max(maxZ, p.position.z);
    }
    // A floor cut from a picture lists its far rows first: its grid runs towards the start.
    const bool farFirst = pieces.back().position.z < pieces.front().position.z;
    // dz carries the direction, so (z - z0) / dz counts rows up from 0 whichever end is listed
    // first.
    const float z0 = farFirst ? maxZ : minZ, dz = farFirst ? -kPieceStep : kPieceStep;
    const long nx = std::lround((maxX - minX) / kPieceStep) + 1;
    json runs = json::array();
    // -1 makes the first piece open a run: its cell cannot equal -1, so runs.back() is not reached
    // while runs is empty.
    long next = -1;
    for (const FloorPiece& p : pieces) {
        const float fx = (p.position.x - minX) / kPieceStep, fz = (p.position.z - z0) / dz;
        const long x = std::lround(fx), z = std::lround(fz);
        // Positions are rounded floats, so a piece may miss its cell by up to a thousandth of a
        // step.
        if (std::abs(fx - static_cast<float>(x)) > 1e-3f || std::abs(fz - static_cast<float>(z)) > 1e-3f ||
            std::abs(p.position.y - pieces[0].position.y) > 1e-6f)
            return false;
        const long cell = z * nx + x;
        // Catches a repeated cell too: after cell 25, next is 26, so a second 25 is rejected.
        if (cell < next) return false;  // not in cell order
        // A run is a first cell and a length: cells 0, 1, 2, 5, 6 become [0, 3] and [5, 2].
        // Numbering goes on from row to row, so a run may pass a row's end.
        if (cell == next) runs.back()[1] = runs.back()[1].get<long>() + 1;
        else runs.push_back(json::array({cell, 1}));
        next = cell + 1;
    }
    const long nz = std::lround((maxZ - minZ) / kPieceStep) + 1;
    pieceObject.erase("positions");
    pieceObject["grid"] = {{"origin", Vec(glm::vec3(minX, pieces[0].position.y, z0))},
                           {"count", json::array({nx, nz})},
                           {"step", json::array({kPieceStep, dz})},
                           {"runs", runs}};
    return true;
}

void ReplaceFloorPieces(json& level, const std::vector<FloorPiece>& pieces, const std::string& levelName,
                        const std::string& file) {
    if (!level.is_object() || !level.contains("objects") || !level["objects"].is_array())
        throw LevelToolError(file + ": not a scene file (no \"objects\" list)");
    bool replaced = false;
    for (json& object : level["objects"]) {
        // The json() default lets an id of another type simply compare unequal; with a string
        // default, value() would throw on it.
        if (object.value("id", json()) == "piece") {
            object = FloorPiecesObject(pieces);
            replaced = true;
            continue;
        }
        if (!object.contains("components")) continue;
        for (json& component : object["components"]) {
            if (component.value("type", "") != "MoneySpawn" || !component.contains("fields")) continue;
            component["fields"]["spawnerName"] = StackName(levelName);
        }
    }
    // A level on a base scene names its stack in an edit of the base's stack.
    if (level.contains("edits") && level["edits"].is_array())
        for (json& edit : level["edits"])
            if (edit.is_object() && edit.contains("components") && edit["components"].contains("MoneySpawn"))
                edit["components"]["MoneySpawn"]["spawnerName"] = StackName(levelName);
    // Thrown after the loops, so stack names in `level` may already have changed.
    if (!replaced) throw LevelToolError(file + ": not a level scene (no object with id \"piece\")");
}

void RoundNumbers(json& j) {
    if (j.is_number_float()) {
        // 0.05f is about 0.0500000007 as a double: times 10000 it rounds to 500, and 500 / 10000
        // gives 0.05. Integers do not come here, so indexes and counts stay exact.
        j = std::round(j.get<double>() * 10000.0) / 10000.0;
        return;
    }
    if (j.is_structured())
        for (json& child : j) RoundNumbers(child);
}

void WriteSceneFile(const std::string& path, json scene) {
    RoundNumbers(scene);
    std::ofstream out(path);
    if (!out) throw LevelToolError("cannot write " + path);
    // A scene on a base gives its base and edits first, each on a line of its own.
    out << "{";
    // The keys come out sorted, which puts base ahead of edits; dump() quotes and escapes the key.
    for (const auto& [key, value] : scene.items())
        if (key != "objects") out << json(key).dump() << ": " << value.dump() << ",\n";
    out << "\"objects\": [\n";
    const json& objects = scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i) out << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    out << "]}\n";
    // Stream errors stick, so a write that failed above still shows here.
    if (!out) throw LevelToolError("cannot write " + path);
}

}  // namespace levelgen
