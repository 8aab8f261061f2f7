#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowTarget.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct NoRefs : SceneRefResolver {
    GameObject& ObjectById(const nlohmann::json& id) override { throw FieldError("no object " + id.dump()); }
};

void ReadField(Component& c, const std::string& field, const nlohmann::json& value) {
    NoRefs refs;
    const FieldInfo* f = c.GetType().FindField(field);
    ASSERT_NE(f, nullptr) << field;
    f->read(c, value, refs);
}

// Three floor pieces drawing with one shared material.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        shared = std::make_shared<Material>();
        shared->name = "Floor";
        shared->color = {0.5f, 0.5f, 0.5f, 1};
        for (int i = 0; i < 3; ++i) {
            MeshRenderer& r = tw.Create("piece" + std::to_string(i)).AddComponent<MeshRenderer>();
            r.SetSharedMaterial(0, shared);
            pieces.push_back(&r);
        }
    }

    TestWorld tw;
    SharedMaterial shared;
    std::vector<MeshRenderer*> pieces;
};

TEST_F(MaterialTest, ChangingOneRenderersCopyLeavesTheOthersAndTheSharedOne) {
    pieces[0]->SetColor({1, 0, 0, 1});
    pieces[0]->SetEmissionColor({0.2f, 0, 0, 1});
    pieces[0]->SetTextureOffset({0, 0.25f});
    EXPECT_TRUE(pieces[0]->hasOwnCopy());
    EXPECT_EQ(pieces[0]->sharedMaterial().color, glm::vec4(1, 0, 0, 1)) << "it draws with its copy";
    EXPECT_EQ(pieces[0]->material().name, "Floor") << "the copy starts as the shared one";
    EXPECT_EQ(shared->color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(shared->textureOffset, glm::vec2(0));
    for (int i : {1, 2}) {
        EXPECT_FALSE(pieces[i]->hasOwnCopy());
        EXPECT_EQ(&pieces[i]->sharedMaterial(), shared.get());
    }
    // The copy is made once: later changes go to the same copy.
    Material* copy = &pieces[0]->material();
    pieces[0]->SetColor({0, 1, 0, 1});
    EXPECT_EQ(&pieces[0]->material(), copy);
    EXPECT_EQ(copy->color, glm::vec4(0, 1, 0, 1));

    // Changing the shared material reaches every renderer still sharing it.
    shared->color = {0, 0, 1, 1};
    EXPECT_EQ(pieces[1]->sharedMaterial().color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(pieces[0]->sharedMaterial().color, glm::vec4(0, 1, 0, 1));
}

TEST_F(MaterialTest, OwnCopiesAreToldApartInEverySlotAndEveryRenderer) {
    // Slots on both sides of the in-place flags, in two renderers: a copy in one renderer's slot
    // is never taken for the other's, and a slot given a shared material again is shared.
    for (MeshRenderer* r : {pieces[0], pieces[1]})
        for (size_t slot : {0, 30, 31, 32, 40}) r->SetSharedMaterial(slot, shared);
    for (size_t slot : {30, 31, 40}) pieces[0]->material(slot).color = {1, 0, 0, 1};
    for (size_t slot : {0, 30, 31, 32, 40}) {
        const bool copied = slot == 30 || slot == 31 || slot == 40;
        EXPECT_EQ(pieces[0]->hasOwnCopy(slot), copied) << "slot " << slot;
        EXPECT_FALSE(pieces[1]->hasOwnCopy(slot)) << "slot " << slot;
        EXPECT_EQ(&pieces[1]->sharedMaterial(slot), shared.get()) << "slot " << slot;
    }
    EXPECT_FALSE(pieces[0]->hasOwnCopy(41)) << "past the last slot";
    pieces[0]->SetSharedMaterial(40, shared);
    EXPECT_FALSE(pieces[0]->hasOwnCopy(40));
    EXPECT_TRUE(pieces[0]->hasOwnCopy(31));

    // A renderer made where one with copies past the in-place slots was freed starts with none.
    tw.scene().Destroy(pieces[0]->gameObject());
    tw.Step();
    MeshRenderer& fresh = tw.Create("again").AddComponent<MeshRenderer>();
    fresh.SetSharedMaterial(31, shared);
    EXPECT_FALSE(fresh.hasOwnCopy(31));
    EXPECT_FALSE(fresh.hasOwnCopy(40));
}

TEST_F(MaterialTest, InstantiatedRenderersShareTheTemplatesMaterial) {
    GameObject& copy = tw.scene().Instantiate(pieces[1]->gameObject());
    MeshRenderer* r = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(&r->sharedMaterial(), shared.get());
    r->SetColor({1, 1, 0, 1});
    EXPECT_EQ(shared->color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(MaterialTest, AMissingSlotGetsADefaultMaterialWithOneWarning) {
    MeshRenderer& belt = *pieces[2];
    belt.material(1).textureOffset = {0, 0.5f};  // the belt scrolls its second material
    belt.material(1).textureOffset.y += 0.25f;
    EXPECT_EQ(belt.materialCount(), 2u);
    EXPECT_EQ(belt.sharedMaterial(1).textureOffset, glm::vec2(0, 0.75f));
    EXPECT_EQ(&belt.sharedMaterial(0), shared.get());
    belt.material(3);
    int warnings = 0;
    for (const auto& line : tw.log().lines()) warnings += line.text.find("no material") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(belt.sharedMaterial(7).color, glm::vec4(1)) << "reading a missing slot gives the default";
}

TEST(MeshRendererSceneTest, MeshAndMaterialsAreReadFromTheScene) {
    TestWorld tw;
    MeshRenderer& r = tw.Create("belt").AddComponent<MeshRenderer>();
    ReadField(r, "mesh", "cylinder");
    ReadField(r, "materials", nlohmann::json::parse(R"([
        {"name": "Frame", "color": [0.2, 0.2, 0.2]},
        {"name": "Belt", "texture": "belt", "textureOffset": [0, 0.5], "textureRepeat": 8, "emission": true, "emissionColor": [1, 1, 0]}])"));
    EXPECT_EQ(r.mesh, PrimitiveMesh::Cylinder);
    EXPECT_EQ(r.sharedMaterial(0).textureRepeat, 1.0f);
    EXPECT_EQ(r.sharedMaterial(1).textureRepeat, 8.0f);
    ASSERT_EQ(r.materialCount(), 2u);
    EXPECT_EQ(r.sharedMaterial(0).color, glm::vec4(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(r.sharedMaterial(1).texture, "belt");
    EXPECT_EQ(r.sharedMaterial(1).textureOffset, glm::vec2(0, 0.5f));
    EXPECT_TRUE(r.sharedMaterial(1).emission);
    EXPECT_EQ(r.sharedMaterial(1).emissionColor, glm::vec4(1, 1, 0, 1));

    const std::pair<const char*, nlohmann::json> bad[] = {
        {"mesh", "torus"},
        {"mesh", 3},
        {"materials", nlohmann::json::parse(R"([{"colour": [1, 0, 0]}])")},
        {"materials", nlohmann::json::parse(R"([{"color": "red"}])")},
        {"materials", nlohmann::json::parse(R"({"color": [1, 0, 0]})")},
        {"materials", nlohmann::json::parse(R"([{"textureRepeat": 0}])")},
        {"mesh", "roundedcube"},
    };
    for (const auto& [field, value] : bad) EXPECT_THROW(ReadField(r, field, value), FieldError) << value.dump();
    try {
        ReadField(r, "materials", nlohmann::json::parse(R"([{}, {"colour": [1, 0, 0]}])"));
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "element 1: colour: not a material field");
    }
    EXPECT_EQ(r.materialCount(), 2u) << "a bad list leaves the old one";
    ReadField(r, "mesh", "roundedCube");
    EXPECT_EQ(r.mesh, PrimitiveMesh::RoundedCube);
}

TEST(AnimatorTest, RestartPlaysTheNamedStateAgain) {
    TestWorld tw;
    Animator* loaded = nullptr;
    tw.LoadBuilt([&](Scene& s) {
        loaded = &s.CreateObject("roller").AddComponent<Animator>();
        ReadField(*loaded, "states", nlohmann::json::parse(R"(["Idle", "Change"])"));
    });
    Animator& anim = *loaded;
    EXPECT_EQ(anim.currentState(), "Idle");
    anim.SetEnabled(false);
    tw.Step(3);
    anim.SetEnabled(true);
    anim.Restart("Change");
    EXPECT_EQ(anim.currentState(), "Change");
    EXPECT_DOUBLE_EQ(anim.stateStartTime(), tw.world().time().time);
    tw.Step(10);
    anim.Play("Change");
    EXPECT_EQ(anim.restartCount(), 2);
    EXPECT_DOUBLE_EQ(anim.stateStartTime(), tw.world().time().time);

    // An unknown state changes nothing and is reported once.
    anim.Play("Spin");
    anim.Play("Spin");
    EXPECT_EQ(anim.currentState(), "Change");
    EXPECT_EQ(anim.restartCount(), 2);
    int warnings = 0;
    for (const auto& line : tw.log().lines()) warnings += line.text.find("'Spin'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(ParticleEffectTest, PlayStartsABurstThatEndsAfterItsDuration) {
    TestWorld tw;
    ParticleEffect& fx = tw.Create("moneyFX").AddComponent<ParticleEffect>();
    fx.duration = 0.5f;
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.playCount(), 1);
    tw.StepSeconds(0.4);
    fx.Play();  // a second burst starts over
    tw.StepSeconds(0.4);
    EXPECT_TRUE(fx.isPlaying());
    tw.StepSeconds(0.2);
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    fx.Stop();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_EQ(fx.playCount(), 3);
    fx.gameObject().SetActive(false);
    fx.Play();
    EXPECT_EQ(fx.playCount(), 3) << "an inactive effect does not play";
}

TEST(CameraTest, TheEnabledCameraWithTheHighestPriorityDraws) {
    TestWorld tw;
    EXPECT_EQ(FindMainCamera(tw.scene()), nullptr);
    Camera& finish = tw.Create("finish").AddComponent<Camera>();
    Camera& play = tw.Create("play").AddComponent<Camera>();
    EXPECT_EQ(FindMainCamera(tw.scene()), &finish) << "ties: first in scene order";
    finish.gameObject().SetActive(false);
    EXPECT_EQ(FindMainCamera(tw.scene()), &play);
    finish.gameObject().SetActive(true);
    finish.priority = 1;
    EXPECT_EQ(FindMainCamera(tw.scene()), &finish);
    finish.SetEnabled(false);
    EXPECT_EQ(FindMainCamera(tw.scene()), &play);
    ReadField(play, "near", 0.5);
    ReadField(play, "far", 200);
    EXPECT_FLOAT_EQ(play.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(play.farPlane, 200.0f);
}

TEST(CameraTest, AMinimumAcrossWidensTheVerticalAngleOnNarrowScreensOnly) {
    TestWorld tw;
    Camera& camera = tw.Create("play").AddComponent<Camera>();
    camera.fieldOfView = 50.0f;
    struct Case {
        float minAcross, aspect, vertical;
    };
    const Case cases[] = {
        {0.0f, 9.0f / 16.0f, 50.0f},       // no minimum
        {45.0f, 9.0f / 16.0f, 72.7f},      // a phone: widened so 45 degrees show across
        {45.0f, 9.0f / 19.5f, 83.8f},      // a tall phone: wider still
        {45.0f, 3.0f / 4.0f, 57.8f},       // a tablet
        {30.0f, 3.0f / 4.0f, 50.0f},       // the plain angle already shows enough across
        {45.0f, 0.0f, 50.0f},              // a screen of no size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        camera.minHorizontalFieldOfView = c.minAcross;
        const float vertical = VerticalFieldOfView(camera, c.aspect);
        EXPECT_NEAR(vertical, c.vertical, 0.05f);
        if (c.aspect > 0.0f && c.minAcross > 0.0f) {
            const float across = 2.0f * std::atan(std::tan(glm::radians(vertical) * 0.5f) * c.aspect);
            EXPECT_GE(glm::degrees(across), c.minAcross - 0.01f);
        }
    }
}

TEST(FollowTargetTest, KeepsItsOffsetAlongTheMarkedAxesWithinItsBounds) {
    TestWorld tw;
    GameObject& target = tw.Create("vehicle");
    GameObject& camera = tw.Create("camera");
    camera.transform().SetPosition({1.5f, 18.0f, -12.0f});
    auto& follow = camera.AddComponent<FollowTarget>();
    follow.target = Ref<Transform>(&target.transform());
    follow.minPosition = {-1e9f, -1e9f, -12.0f};  // never further back than where it starts
    tw.Step();
    struct Case {
        glm::vec3 target, camera;
    };
    const Case cases[] = {
        {{4, 0, 10}, {5.5f, 18, -2}},    // follows x and z, not the height
        {{-3, 5, 0}, {-1.5f, 18, -12}},  // back at the start
        {{0, 0, -5}, {1.5f, 18, -12}},   // the stations' row: the camera stays at its bound
    };
    for (const Case& c : cases) {
        target.transform().SetPosition(c.target);
        tw.Step();
        const glm::vec3 at = camera.transform().position();
        EXPECT_NEAR(at.x, c.camera.x, 1e-4f);
        EXPECT_NEAR(at.y, c.camera.y, 1e-4f);
        EXPECT_NEAR(at.z, c.camera.z, 1e-4f);
    }
}

TEST(LightTest, ShinesAlongItsObjectsForwardAxis) {
    TestWorld tw;
    Light& sun = tw.Create("sun").AddComponent<Light>();
    sun.transform().SetEulerAngles({90, 0, 0});  // pitched down
    EXPECT_NEAR(sun.direction().y, -1.0f, 1e-5f);
}

}  // namespace
