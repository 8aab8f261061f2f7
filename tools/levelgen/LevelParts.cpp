/*
 * Builds small JSON values in the scene format and works out where a level's floor lies. The
 * larger builders extend the smaller: Panel adds to Picture, Tinted and Glow to Mat, and Part
 * joins Xf and Mesh into an object for the SceneWriter. FloorPieces turns a plan into ordered
 * pieces, BoundsOf encloses them, and YardOf picks that result or the plan's own bounds. Only Part
 * and SetFields touch a scene; the rest keep no state.
 */
#include "levelgen/LevelParts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "levelgen/FloorSources.h"

namespace levelgen {

// A brace list made up of pairs led by a string becomes a JSON object; the builders rely on that
// and use json::array where a list is meant.
json Ref(const std::string& id) { return {{"ref", id}}; }

json CRef(const std::string& id, const std::string& type) { return {{"ref", id}, {"component", type}}; }

json Vec(float x, float y, float z) { return json::array({x, y, z}); }

json Xf(json position, json rotation, json scale) {
    return {{"position", position}, {"rotation", rotation}, {"scale", scale}};
}

json Mat(const std::string& name, float r, float g, float b) {
    return {{"name", name}, {"color", json::array({r, g, b, 1})}};
}

json Mesh(const std::string& mesh, json material) {
    return {{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}, {"materials", json::array({material})}}}};
}

json FlatMesh(const std::string& mesh, json material) {
    json m = Mesh(mesh, std::move(material));
    m["fields"]["castShadows"] = false;
    return m;
}

json Rect(json anchorMin, json anchorMax, json pos, json size) {
    return {{"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"anchoredPosition", pos}, {"sizeDelta", size}};
}

json V2(float x, float y) { return json::array({x, y}); }

json Call(const std::string& target, const std::string& type, const std::string& method, json arg) {
    json c = {{"target", Ref(target)}, {"component", type}, {"method", method}};
    // Without an argument the key is left out; false or 0 is not null, so it is still written.
    if (!arg.is_null()) c["arg"] = std::move(arg);
    return c;
}

json Image(const std::string& sprite, json color, bool raycast) {
    json f = {{"color", std::move(color)}, {"raycastTarget", raycast}};
    if (!sprite.empty()) f["sprite"] = sprite;
    return {{"type", "Image"}, {"fields", f}};
}

json Label(const std::string& text, int size, json color) {
    return {{"type", "Text"}, {"fields", {{"text", text}, {"fontSize", size}, {"color", std::move(color)}}}};
}

json Fill() { return Rect(V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0)); }

json Picture(const std::string& sprite, json color, bool taps) {
    json fields = {{"color", color}, {"raycastTarget", taps}};
    if (!sprite.empty()) fields["sprite"] = sprite;
    return {{"type", "Image"}, {"fields", fields}};
}

json RectAt(json rect, float scale) {
    rect["scale"] = Vec(scale, scale, 1);
    return rect;
}

json Panel(json color, float border, bool taps) {
    json p = Picture("rounded", std::move(color), taps);
    p["fields"]["border"] = border;
    return p;
}

json UiImage(const std::string& sprite, json color, bool taps) {
    json fields = {{"color", color}, {"raycastTarget", taps}};
    if (!sprite.empty()) fields["sprite"] = sprite;
    return {{"type", "Image"}, {"fields", fields}};
}

json Tinted(const std::string& name, float r, float g, float b, const std::string& texture, float variation) {
    json m = Mat(name, r, g, b);
    if (!texture.empty()) m["texture"] = texture;
    if (variation > 0) m["variation"] = variation;
    return m;
}

json Glow(const std::string& name, float r, float g, float b) {
    json m = Mat(name, r, g, b);
    m["emission"] = true;
    m["emissionColor"] = json::array({r * 0.6f, g * 0.6f, b * 0.6f});
    return m;
}

// Position, scale, rotation here, but Xf takes rotation before scale; all are plain JSON, so the
// compiler cannot catch a swap.
void Part(SceneWriter& s, const std::string& parent, const std::string& name, const std::string& mesh, json material,
          json position, json scale, json rotation) {
    json o = {{"name", name}, {"transform", Xf(position, rotation, scale)},
              {"components", json::array({Mesh(mesh, material)})}};
    if (!parent.empty()) o["parent"] = parent;
    s.Add(std::move(o));
}

json Spinner(float degreesPerSecond) {
    return {{"type", "Oscillator"},
            {"fields", {{"enableTranslation", false}, {"enableRotation", true},
                        {"rotationVector", Vec(0, 1, 0)}, {"rotaionSpeed", degreesPerSecond}}}};
}

json Color(float r, float g, float b, float a) { return json::array({r, g, b, a}); }

// Merges: listed keys are added or replaced, the component's other fields stay. With no component
// of that type nothing changes, whereas an unknown id makes Find throw.
void SetFields(SceneWriter& s, const std::string& id, const std::string& type, const json& fields) {
    for (json& c : s.Find(id)["components"])
        if (c["type"] == type)
            for (const auto& [key, value] : fields.items()) c["fields"][key] = value;
}

std::vector<FloorPiece> FloorPieces(const LevelPlan& plan) {
    // Only the column count goes with a picture, so rows, hardEvery and holeEvery have no effect
    // here.
    if (plan.shape)
        return PiecesFromPicture(std::string(SCRAPER_SOURCE_ASSETS "/levels/") + plan.shape + ".png", plan.columns);
    std::vector<FloorPiece> pieces;
    // Centres the columns on x = 0: 11 columns give x0 = -3 and run from -3 to 3.
    const float x0 = -0.5f * kPieceStep * static_cast<float>(plan.columns - 1);
    for (int row = 0; row < plan.rows; ++row)
        for (int col = 0; col < plan.columns; ++col) {
            // A gap is two rows deep. With holeEvery 3 and 12 columns, rows 2, 3, 8 and 9 (and so
            // on) lose columns 5, 6 and 7.
            const bool hole = plan.holeEvery > 0 && (row / 2) % plan.holeEvery == 1 &&
                              col > plan.columns / 3 && col < 2 * plan.columns / 3;
            if (hole) continue;
            // Counts the pieces kept so far, not grid cells, so a gap shifts the pattern after it.
            // hardEvery 4 makes pieces 0, 4 and 8 hard; it must not be 0, as it divides.
            const bool hard = pieces.size() % static_cast<size_t>(plan.hardEvery) == 0;
            pieces.push_back({{x0 + kPieceStep * static_cast<float>(col), kPieceY,
                               kFloorFrontZ + kPieceStep * static_cast<float>(row)},
                              hard});
        }
    return pieces;
}

Bounds BoundsOf(const std::vector<FloorPiece>& pieces) {
    // Starts from the default area and only grows: a piece at x = 8 moves maxX from 9 to 10, one
    // at x = 3 moves neither x limit. minZ keeps its default, and an empty list returns the
    // defaults.
    Bounds b;
    for (const auto& p : pieces) {
        b.minX = std::min(b.minX, p.position.x - 2.0f);
        b.maxX = std::max(b.maxX, p.position.x + 2.0f);
        b.maxZ = std::max(b.maxZ, p.position.z + 2.0f);
    }
    return b;
}

Bounds YardOf(const LevelPlan& plan) { return plan.yardBounds ? *plan.yardBounds : BoundsOf(FloorPieces(plan)); }

}  // namespace levelgen
