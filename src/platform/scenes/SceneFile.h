#pragma once
// Scene files: JSON read and parsed once (on any thread), then built into a loading Scene on
// the main thread. docs/scene-format.md has the full description; in short:
//
//   {"objects": [
//     {"id": "level", "name": "Level"},
//     {"id": "floor", "name": "Floor", "tag": "Untagged", "active": true, "parent": "level",
//      "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//      "components": [
//        {"type": "BoxCollider", "enabled": true,
//         "fields": {"size": [1, 1, 1], "target": {"ref": "other"},
//                    "peer": {"ref": "x", "component": "Type"},
//                    "onPress": [{"target": {"ref": "x"}, "component": "Type", "method": "Go", "arg": 2}]}}]},
//     {"id": "button", "rect": {"anchorMin": [0, 0], ...}},          // a registered transform kind
//     {"id": "coin", "template": true, ...},                        // inactive prototype for Instantiate
//     {"id": "piece", "name": "Piece", "parent": "floor",           // many similar objects
//      "grid": {"origin": [0, 0, 0], "count": [100, 100], "step": [0.5, 0.5]},
//      "overrides": [{"index": 7, "active": false, "components": {"FloorPiece": {"hard": true}}}],
//      "components": [...]},
//     {"name": "Marker", "positions": [[0, 0, 1], [2, 0, 1]]}
//   ]}
//
// Many instances can share one override: {"indexes": [3, 9, 27], ...} in place of "index".
// A scene may build on a base scene beside it (the yard and screen several levels share):
//   {"base": "yard.json", "edits": [{"id": "levelLabel", "components": {"Text": {"text": "7"}}}],
//    "objects": [...]}
// The base's objects come first (changed by the edits, which may set name, tag, active and
// component fields of base objects by id), then the scene's own; a base has no base itself.
//
// Ids are strings or ints (5 and "5" are the same id) and are optional for objects nothing
// refers to; a generated instance i of an object with id "piece" has the id "piece.i".
// Objects keep the file order (generated instances in generation order, x fastest on a grid),
// and children of one parent keep it as their sibling order: saved game data keys off it.
// Every error is one line naming the file, the object (id and name) and the field; the scene
// being built must then be dropped (nothing of it has run).

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"

namespace platform {

class Scene;

// A scene file that cannot be read, parsed or built; what() is the one-line message.
// The message is always one line: control characters from the file (a key holding a line
// break, say) are written as escapes (\n, \t, \x01).
struct SceneLoadError : std::runtime_error {
    explicit SceneLoadError(const std::string& what);
};

// A scene file read and parsed, ready to build.
struct SceneDocument {
    std::string file;  // the path, for messages
    nlohmann::json root;
    // An entry's "positions" read compactly: in root a binary value whose subtype indexes this.
    std::vector<std::vector<glm::vec3>> positionLists;
};

// Parses scene-file text; malformed JSON gives the line and column.
SceneDocument ParseSceneText(std::string_view text, std::string file);
// Reads and parses a file and its base, if it has one; `progress` (optional) hears 0..1 as the
// file is read.
SceneDocument ReadSceneFile(const std::string& path, const std::function<void(float)>& progress = {});

// Builds every object and component of `doc` into `scene`, which must be loading (its hooks
// run in Scene::FinishLoad), then runs each component type's checks (TypeBuilder::Check) on
// every component built. Throws SceneLoadError; the scene is then to be dropped.
void BuildScene(const SceneDocument& doc, Scene& scene,
                const ComponentRegistry& registry = ComponentRegistry::Get());

}  // namespace platform
