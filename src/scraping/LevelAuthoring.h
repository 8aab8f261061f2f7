#pragma once
// The level authoring aids that a level scene may carry. They record how its floor was made
// and help while levels are authored; while the game runs they do nothing of their own.
//   TextureToLevel   on the floor made from a picture by `level_tool texture`: the picture and
//                    the number of cells across. No behaviour.
//   MeshToLevel      on the floor made from a mesh by `level_tool mesh`: the mesh and the cells
//                    across. Its Generate does nothing while the game runs: floors are built
//                    by the tool, never in play.
//   ChangeScarpeObjectMaterials  gives the floor pieces under its object the materials of its
//                    list in turn (piece i takes material i % count), keeping them shared so
//                    they still draw in a few batches. ChangeMaterials is bound in the scene.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class TextureToLevel : public platform::Component {
public:
    std::string texture;  // the picture the floor pieces were made from
    int columns = 0;      // cells across
};

class MeshToLevel : public platform::Component {
public:
    std::string mesh;  // the OBJ file the floor pieces were made from
    int columns = 0;   // cells across the longer side

    // Does nothing while the game runs (level_tool builds the floor).
    void Generate() {}
};

class ChangeScarpeObjectMaterials : public platform::Component {
public:
    std::vector<platform::SharedMaterial> materials;

    // Piece i under this object (its direct children with a mesh renderer) takes material
    // i % count; an empty list changes nothing.
    void ChangeMaterials();
};

void RegisterLevelAuthoring(platform::ComponentRegistry& r);

}  // namespace game
