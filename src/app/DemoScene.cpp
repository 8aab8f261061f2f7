/*
 * Builds a small playable scene in code, without a scene file, and animates it. BuildDemoScene
 * makes the driver component first; BuildWorld and BuildCanvas then create the objects and store
 * references to the moving ones in it. From then on DemoDriver::Update does the work each frame,
 * from the stick to the vehicle to the camera, while belt, bar and counter follow the game time.
 * The driver tests its references before use, so a part that was not built simply does not move.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "game/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace game {
namespace {

using platform::GameObject;
using platform::MeshRenderer;
using platform::PrimitiveMesh;
using platform::Ref;
using platform::Scene;

// Each call makes a new material. Objects given the same result share it, as the floor pieces and
// the bills do.
platform::SharedMaterial MakeMaterial(glm::vec4 color, std::string texture = "") {
    auto m = std::make_shared<platform::Material>();
    m->color = color;
    m->texture = std::move(texture);
    return m;
}

MeshRenderer& AddMesh(GameObject& o, PrimitiveMesh mesh, platform::SharedMaterial material) {
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetSharedMaterial(0, std::move(material));
    return r;
}

// Position and scale are local, so for an object with a parent they are measured from that parent.
// The object always gets a MeshRenderer, which is why callers use GetComponent on the result
// without a null test.
GameObject& Box(Scene& s, const std::string& name, GameObject* parent, glm::vec3 position, glm::vec3 scale,
                PrimitiveMesh mesh, platform::SharedMaterial material) {
    GameObject& o = s.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    AddMesh(o, mesh, std::move(material));
    return o;
}

// Both anchors are set to one point, so the element keeps the size given and its position counts
// from that point of the parent. An element that should stretch has to move the anchors apart
// afterwards, as the joystick does.
platform::RectTransform& Rect(Scene& s, const std::string& name, GameObject* parent, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size) {
    GameObject& o = s.CreateObject(name, parent);
    auto& rt = o.UseTransform<platform::RectTransform>();
    rt.SetAnchorMin(anchor);
    rt.SetAnchorMax(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

platform::Image& AddImage(platform::RectTransform& rt, glm::vec4 color, std::string sprite = "") {
    auto& image = rt.gameObject().AddComponent<platform::Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    return image;
}

platform::Text& AddText(platform::RectTransform& rt, std::string text, int size, platform::TextAlignment align) {
    auto& t = rt.gameObject().AddComponent<platform::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    return t;
}

// Drives the vehicle with the joystick, keeps the camera behind it, scrolls the belt, fills
// the bar over time and bursts particles every two seconds.
class DemoDriver : public platform::Component {
public:
    Ref<platform::Joystick> joystick;
    Ref<platform::Transform> vehicle;
    Ref<platform::Transform> camera;
    Ref<MeshRenderer> belt;
    Ref<platform::FillBar> bar;
    Ref<platform::ParticleEffect> burst;
    Ref<platform::Text> counter;

    void Update() override {
        const float dt = world().time().deltaTime;
        if (joystick && vehicle) {
            const glm::vec2 d = joystick->Direction();
            // Below a tenth of full deflection the vehicle neither moves nor turns. Without this a
            // released stick would give atan2(0, 0), which is 0, and snap the vehicle back to
            // facing +z.
            if (glm::length(d) > 0.1f) {
                // The stick's y becomes the ground's z. The speed is 5 units a second times the
                // length of the direction, so at length 1 a frame of 1/60 s moves the vehicle
                // about 0.083 units.
                vehicle->SetPosition(vehicle->position() + glm::vec3(d.x, 0.0f, d.y) * 5.0f * dt);
                // The arguments are x, then y, so the angle is measured from +z, the side the
                // roller is on: a stick to the right, (1, 0), gives a quarter turn and the roller
                // faces +x.
                vehicle->SetRotation(glm::angleAxis(std::atan2(d.x, d.y), glm::vec3(0, 1, 0)));
            }
        }
        // Runs after the move, so the camera uses this frame's position and does not lag. The
        // offset is in world axes and does not turn with the vehicle.
        if (camera && vehicle) camera->SetPosition(vehicle->position() + glm::vec3(0.0f, 13.0f, -10.0f));
        // Goes from 0 to 1 in two seconds and starts again. The wrap is done in double, so the
        // float keeps its precision however long the scene runs.
        if (belt) belt->SetTextureOffset(glm::vec2(0.0f, float(std::fmod(world().time().time * 0.5, 1.0))));
        // Fills in ten seconds and starts again from empty: 0.4 after four seconds.
        if (bar) bar->SetFill(float(std::fmod(world().time().time / 10.0, 1.0)));
        if (counter) counter->SetText(std::to_string(120 + int(world().time().time * 3.0)));
        if (burst && world().time().time >= nextBurst_) {
            burst->Play();
            // The next time counts from the planned one, not from now, so late frames do not add
            // up to a drift: 1.8, 3.8, 5.8 and so on.
            nextBurst_ += 2.0;
        }
    }

private:
    double nextBurst_ = 1.8;
};

// Creates the objects on the ground and gives the driver its vehicle, camera, belt and burst. A
// parent has to be made before its children, since Box takes a pointer to it.
void BuildWorld(Scene& s, int pieces, DemoDriver& driver) {
    GameObject& light = s.CreateObject("Directional Light");
    light.transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    light.AddComponent<platform::Light>();

    GameObject& camera = s.CreateObject("Main Camera");
    camera.transform().SetLocalPosition({0.0f, 13.0f, -12.0f});
    camera.transform().SetLocalEulerAngles({55.0f, 0.0f, 0.0f});
    camera.AddComponent<platform::Camera>();
    driver.camera = Ref<platform::Transform>(&camera.transform());

    Box(s, "Ground", nullptr, {0, -0.05f, 2}, {6, 1, 6}, PrimitiveMesh::Plane, MakeMaterial({0.36f, 0.38f, 0.42f, 1}));

    GameObject& floor = s.CreateObject("Floor");
    auto piece = MakeMaterial({0.85f, 0.35f, 0.25f, 1});
    // The side of the smallest square grid that holds the pieces: 10 pieces give 4 columns, with
    // two pieces in the third row. The lower bound of 1 keeps the side from being zero.
    const int side = std::max(1, int(std::ceil(std::sqrt(double(pieces)))));
    for (int i = 0; i < pieces; ++i) {
        // Centres the columns on x = 0: with 4 columns they lie at -0.675, -0.225, 0.225 and
        // 0.675. Steps of 0.45 with pieces 0.4 wide leave a gap of 0.05. Rows start at z = 0 and
        // go away from the vehicle.
        const float x = (float(i % side) - float(side - 1) * 0.5f) * 0.45f;
        const float z = float(i / side) * 0.45f;
        GameObject& p = Box(s, "Floor Piece", &floor, {x, 0.05f, z}, {0.4f, 0.1f, 0.4f}, PrimitiveMesh::Cube, piece);
        // Picks the pieces 3, 10, 17 and so on, which spreads a second colour over the floor.
        if (i % 7 == 3) p.GetComponent<MeshRenderer>()->SetColor({0.45f, 0.45f, 0.5f, 1});  // a hard piece
    }

    GameObject& vehicle = Box(s, "Vehicle", nullptr, {0, 0.5f, -2.0f}, {1, 1, 1}, PrimitiveMesh::Cube,
                              MakeMaterial({1.0f, 0.8f, 0.1f, 1}));
    vehicle.SetTag(tags::kPlayer);
    Box(s, "Cabin", &vehicle, {0, 0.75f, -0.2f}, {0.7f, 0.5f, 0.5f}, PrimitiveMesh::Cube, MakeMaterial({0.2f, 0.6f, 0.9f, 1}));
    GameObject& roller = Box(s, "Roller", &vehicle, {0, -0.2f, 0.75f}, {0.5f, 0.6f, 0.5f}, PrimitiveMesh::Cylinder,
                             MakeMaterial({0.3f, 0.3f, 0.3f, 1}));
    roller.SetTag(tags::kCollectRoller);
    // The quarter turn about z lays the object's own y axis across the vehicle.
    roller.transform().SetLocalEulerAngles({0, 0, 90});
    driver.vehicle = Ref<platform::Transform>(&vehicle.transform());

    GameObject& shredder = Box(s, "Shredder", nullptr, {-3.0f, 0.75f, -4.0f}, {2, 1.5f, 2}, PrimitiveMesh::Cube,
                               MakeMaterial({0.25f, 0.55f, 0.3f, 1}));
    GameObject& belt = Box(s, "Belt", nullptr, {-3.0f, 0.03f, -1.8f}, {1.2f, 0.06f, 2.4f}, PrimitiveMesh::Cube,
                           MakeMaterial({1, 1, 1, 1}, "belt"));
    driver.belt = Ref<MeshRenderer>(belt.GetComponent<MeshRenderer>());
    // A reference, so that the edits reach the renderer's material. The shredder's material was
    // made for it alone, so no other object starts to glow.
    auto& glow = shredder.GetComponent<MeshRenderer>()->material();
    glow.emission = true;
    glow.emissionColor = {0.05f, 0.15f, 0.05f, 1};

    GameObject& stack = s.CreateObject("Money Stack");
    stack.transform().SetLocalPosition({2.6f, 0.0f, -3.5f});
    auto bill = MakeMaterial({0.3f, 0.8f, 0.35f, 1});
    // Two bills to a layer and six layers: bill 5 is in the right column of the third layer, at a
    // height of 0.32. Layers are 0.12 apart and bills 0.1 thick, so they do not touch.
    for (int i = 0; i < 12; ++i)
        Box(s, "Bill", &stack, {float(i % 2) * 0.7f, 0.08f + 0.12f * float(i / 2), 0}, {0.6f, 0.1f, 0.35f},
            PrimitiveMesh::Cube, bill);

    GameObject& sparks = s.CreateObject("Sparks", &shredder);
    // Measured in the shredder's scaled space: 0.6 times its height scale of 1.5 puts the sparks
    // 0.9 above its centre.
    sparks.transform().SetLocalPosition({0, 0.6f, 0});
    auto& fx = sparks.AddComponent<platform::ParticleEffect>();
    fx.color = {1.0f, 0.7f, 0.2f, 1};
    fx.duration = 1.0f;
    driver.burst = Ref<platform::ParticleEffect>(&fx);

    Box(s, "Marker", nullptr, {0, 0.5f, 8.0f}, {0.6f, 0.6f, 0.6f}, PrimitiveMesh::Sphere, MakeMaterial({0.9f, 0.2f, 0.6f, 1}));
}

// Creates the screen elements under one canvas and gives the driver its joystick, bar and counter.
void BuildCanvas(Scene& s, DemoDriver& driver) {
    GameObject& canvasObject = s.CreateObject("Canvas");
    canvasObject.UseTransform<platform::RectTransform>();
    canvasObject.AddComponent<platform::Canvas>();
    canvasObject.AddComponent<platform::UiInput>();

    auto& stick = Rect(s, "Joystick", &canvasObject, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    // Replaces the single anchor point set by Rect with the parent's two corners; with a size
    // delta of zero the stick area then covers the whole canvas, whatever its shape.
    stick.SetAnchorMin({0, 0});
    stick.SetAnchorMax({1, 1});
    stick.SetSizeDelta({0, 0});
    // Fully transparent, so the area covers the screen without hiding the scene.
    AddImage(stick, {0, 0, 0, 0});
    auto& joystick = stick.gameObject().AddComponent<platform::Joystick>();
    auto& ring = Rect(s, "Ring", &stick.gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 300});
    // Ring and knob are only pictures; they are kept out of the pointer test so that the area
    // behind them gets the touch.
    AddImage(ring, {1, 1, 1, 0.6f}, "ring").raycastTarget = false;
    auto& knob = Rect(s, "Knob", &ring.gameObject(), {0.5f, 0.5f}, {0, 0}, {130, 130});
    AddImage(knob, {1, 1, 1, 0.9f}, "circle").raycastTarget = false;
    joystick.ring = Ref<platform::RectTransform>(&ring);
    joystick.knob = Ref<platform::RectTransform>(&knob);
    // The ring starts hidden, and the knob with it as its child.
    ring.gameObject().SetActive(false);
    driver.joystick = Ref<platform::Joystick>(&joystick);

    auto& barBack = Rect(s, "Level Bar", &canvasObject, {0.5f, 1.0f}, {0, -170}, {760, 56});
    AddImage(barBack, {0.1f, 0.1f, 0.15f, 0.8f});
    // Smaller than the back by 20 by 16, which leaves a dark border around the bar.
    auto& fill = Rect(s, "Fill", &barBack.gameObject(), {0.5f, 0.5f}, {0, 0}, {740, 40});
    auto& fillImage = AddImage(fill, {0.3f, 0.85f, 0.35f, 1});
    auto& bar = barBack.gameObject().AddComponent<platform::FillBar>();
    bar.fillImage = Ref<platform::Image>(&fillImage);
    // Only a starting value: the first Update sets the fill from the game time.
    bar.SetFill(0.4f);
    driver.bar = Ref<platform::FillBar>(&bar);

    auto& label = Rect(s, "Level Label", &canvasObject, {0.5f, 1.0f}, {0, -95}, {600, 80});
    AddText(label, "LEVEL 1", 64, platform::TextAlignment::MiddleCenter);

    auto& money = Rect(s, "Money", &canvasObject, {1.0f, 1.0f}, {-190, -60}, {320, 90});
    AddImage(money, {0, 0, 0, 0.45f});
    auto& icon = Rect(s, "Money Icon", &money.gameObject(), {0.0f, 0.5f}, {50, 0}, {60, 60});
    AddImage(icon, {0.3f, 0.85f, 0.35f, 1}, "circle");
    auto& amount = Rect(s, "Money Text", &money.gameObject(), {0.5f, 0.5f}, {40, 0}, {220, 80});
    // The text matches what the driver's counter shows at time 0, so the number does not jump on
    // the first frame.
    driver.counter = Ref<platform::Text>(&AddText(amount, "120", 60, platform::TextAlignment::MiddleRight));

    auto& button = Rect(s, "Upgrade Button", &canvasObject, {0.5f, 0.0f}, {0, 160}, {420, 130});
    AddImage(button, {0.95f, 0.55f, 0.15f, 1});
    button.gameObject().AddComponent<platform::Button>();
    AddText(button, "UPGRADE", 54, platform::TextAlignment::MiddleCenter);
}

}  // namespace

void BuildDemoScene(Scene& scene, int pieces) {
    GameObject& root = scene.CreateObject("Demo");
    // The driver has to exist before the two builders run, as both write their references into it.
    auto& driver = root.AddComponent<DemoDriver>();
    BuildWorld(scene, pieces, driver);
    BuildCanvas(scene, driver);
}

}  // namespace game
