#include "levelgen/LevelWriting.h"

#include <cctype>
#include <cmath>
#include <fstream>

using nlohmann::json;

namespace levelgen {

namespace {

json Vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }
json Mat(const std::string& name, float r, float g, float b) {
    return {{"name", name}, {"color", json::array({r, g, b, 1})}};
}
json Mesh(const std::string& mesh, json material) {
    return {{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}, {"materials", json::array({material})}}}};
}

}  // namespace

json FloorPiecesObject(const std::vector<FloorPiece>& pieces) {
    json positions = json::array(), overrides = json::array();
    for (size_t i = 0; i < pieces.size(); ++i) {
        positions.push_back(Vec(pieces[i].position));
        if (!pieces[i].hard) continue;
        overrides.push_back({{"index", i}, {"name", "Hard Piece"},
                             {"components", {{"ParticleBeforeCollected", {{"isHardSide", true}}},
                                             {"MeshRenderer", {{"materials", json::array({Mat("Hard", 0.55f, 0.3f, 0.2f)})}}}}}});
    }
    return {{"id", "piece"}, {"name", "Piece"}, {"tag", "BrokeFloor"}, {"parent", "floor"},
            {"transform", {{"scale", Vec({0.5f, 0.1f, 0.5f})}}}, {"positions", positions}, {"overrides", overrides},
            {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                        Mesh("roundedCube", Mat("Piece", 0.85f, 0.8f, 0.7f)),
                                        {{"type", "ParticleBeforeCollected"}}})}};
}

void ReplaceFloorPieces(json& level, const std::vector<FloorPiece>& pieces, const std::string& levelName,
                        const std::string& file) {
    if (!level.is_object() || !level.contains("objects") || !level["objects"].is_array())
        throw LevelToolError(file + ": not a scene file (no \"objects\" list)");
    bool replaced = false;
    for (json& object : level["objects"]) {
        if (object.value("id", json()) == "piece") {
            object = FloorPiecesObject(pieces);
            replaced = true;
            continue;
        }
        if (!object.contains("components")) continue;
        for (json& component : object["components"]) {
            if (component.value("type", "") != "MoneySpawn" || !component.contains("fields")) continue;
            std::string name = levelName;
            if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            component["fields"]["spawnerName"] = name + "Shredder";
        }
    }
    if (!replaced) throw LevelToolError(file + ": not a level scene (no object with id \"piece\")");
}

void RoundNumbers(json& j) {
    if (j.is_number_float()) {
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
    out << "{\"objects\": [\n";
    const json& objects = scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i) out << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    out << "]}\n";
    if (!out) throw LevelToolError("cannot write " + path);
}

}  // namespace levelgen
