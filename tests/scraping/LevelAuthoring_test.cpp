// The authoring aids a level scene may carry.

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "platform/render/MeshRenderer.h"
#include "scraping/LevelAuthoring.h"

using namespace platform;
using testing_support::GameTestWorld;

namespace {

TEST(ChangeScarpeObjectMaterials, GivesThePiecesTheListInTurnAndKeepsThemShared) {
    GameTestWorld tw;
    GameObject& floor = tw.Create("Floor");
    auto& change = floor.AddComponent<game::ChangeScarpeObjectMaterials>();
    std::vector<MeshRenderer*> pieces;
    for (int i = 0; i < 5; ++i) pieces.push_back(&tw.Create("Piece", &floor).AddComponent<MeshRenderer>());
    tw.Create("Marker", &floor);  // no renderer: skipped, not counted

    change.ChangeMaterials();  // an empty list changes nothing
    EXPECT_EQ(pieces[0]->materialCount(), 0u);

    change.materials = {std::make_shared<Material>(), std::make_shared<Material>()};
    change.ChangeMaterials();
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(&pieces[i]->sharedMaterial(), change.materials[i % 2].get());
        EXPECT_FALSE(pieces[i]->hasOwnCopy());
    }
}

TEST(MeshToLevel, GenerateDoesNothingWhileTheGameRuns) {
    GameTestWorld tw;
    GameObject& floor = tw.Create("Floor");
    tw.Create("Piece", &floor);
    auto& mesh = floor.AddComponent<game::MeshToLevel>();
    mesh.mesh = "floor.obj";
    mesh.Generate();
    tw.Step();
    EXPECT_EQ(floor.transform().childCount(), 1);
}

}  // namespace
