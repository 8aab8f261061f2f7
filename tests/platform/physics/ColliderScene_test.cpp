#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scenes/SceneFile.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(ColliderSceneTest, SceneFilesSetEveryColliderField) {
    TestWorld tw;
    const char* text = R"({"objects": [
      {"id": "zone", "name": "Zone", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 3, 4], "isTrigger": true}}]},
      {"id": "ball", "name": "Ball", "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25}}]},
      {"id": "pole", "name": "Pole", "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 3, "direction": 2}},
        {"type": "BoxCollider", "enabled": false}]},
      {"id": "car", "name": "Car", "components": [
        {"type": "CharacterMover", "fields": {"radius": 0.6, "height": 1.5, "center": [0, 0.75, 0], "skinWidth": 0.02}}]}
    ]})";
    SceneDocument doc = ParseSceneText(text, "colliders.json");
    tw.LoadBuilt([&](Scene& s) { BuildScene(doc, s); });
    auto* box = tw.scene().Find("Zone")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
    EXPECT_EQ(box->size, glm::vec3(2, 3, 4));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FLOAT_EQ(tw.scene().Find("Ball")->GetComponent<SphereCollider>()->radius, 0.25f);
    auto* capsule = tw.scene().Find("Pole")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_FLOAT_EQ(capsule->height, 3.0f);
    auto* mover = tw.scene().Find("Car")->GetComponent<CharacterMover>();
    EXPECT_FLOAT_EQ(mover->skinWidth, 0.02f);
    EXPECT_EQ(mover->center, glm::vec3(0, 0.75f, 0));
    // The switched-off box stays out of the world; the other four are in.
    EXPECT_EQ(tw.world().physics().colliderCount(), 4u);
}

}  // namespace
