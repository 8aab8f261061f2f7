#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/core/Scene.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct Base : Component {
    std::string label;
};
struct Left : Base {};
struct Right : Base {};
struct Other : Component {};

std::vector<std::string> Labels(const std::vector<Base*>& found) {
    std::vector<std::string> out;
    for (const Base* b : found) out.push_back(b->label);
    return out;
}

template <class T>
T& Add(GameObject& o, const std::string& label) {
    T& c = o.AddComponent<T>();
    c.label = label;
    return c;
}

// Look-ups by type answer in scene order (the objects', then the places on an object) over
// every kind derived from the type, whatever order the components were added in, and forget
// what left or went inactive.
TEST(SceneLookupTest, FindsByTypeInSceneOrderOverDerivedKinds) {
    TestWorld tw;
    Scene& scene = tw.scene();
    GameObject& a = tw.Create("a");
    GameObject& b = tw.Create("b");
    GameObject& c = tw.Create("c");
    a.AddComponent<Other>();
    Add<Right>(c, "c.right");
    Add<Left>(b, "b.left");
    Add<Right>(b, "b.right");
    Add<Left>(a, "a.left");  // added last, to the first object
    EXPECT_EQ(Labels(scene.FindObjectsOfType<Base>()), (std::vector<std::string>{"a.left", "b.left", "b.right", "c.right"}));
    EXPECT_EQ(scene.FindObjectOfType<Base>()->label, "a.left");
    EXPECT_EQ(scene.FindObjectOfType<Right>()->label, "b.right");
    EXPECT_EQ(scene.FindObjectsOfType<Right>().size(), 2u);

    a.SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Base>()->label, "b.left");
    EXPECT_EQ(scene.FindObjectOfType<Base>(true)->label, "a.left");
    EXPECT_EQ(scene.FindObjectOfType<Other>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<Other>(true), nullptr);

    scene.Destroy(b);
    tw.Step(1);
    EXPECT_EQ(Labels(scene.FindObjectsOfType<Base>()), (std::vector<std::string>{"c.right"}));
    GameObject& d = tw.Create("d");
    Add<Left>(d, "d.left");
    EXPECT_EQ(Labels(scene.FindObjectsOfType<Base>(true)), (std::vector<std::string>{"a.left", "c.right", "d.left"}));

    scene.DontDestroyOnLoad(c);
    // The persistent scene's objects come after this scene's.
    EXPECT_EQ(Labels(scene.FindObjectsOfType<Base>()), (std::vector<std::string>{"d.left", "c.right"}));
    EXPECT_EQ(scene.FindObjectOfType<Right>()->label, "c.right");
}

// Many objects leaving one by one and new ones joining keep the answers in order.
TEST(SceneLookupTest, StaysInOrderThroughManyDestroys) {
    TestWorld tw;
    Scene& scene = tw.scene();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 50; ++i) {
        objects.push_back(&tw.Create("o" + std::to_string(i)));
        Add<Left>(*objects.back(), std::to_string(i));
    }
    for (int i = 0; i < 45; ++i) scene.Destroy(*objects[static_cast<size_t>(i)]);
    tw.Step(1);
    Add<Left>(tw.Create("late"), "late");
    EXPECT_EQ(Labels(scene.FindObjectsOfType<Base>()),
              (std::vector<std::string>{"45", "46", "47", "48", "49", "late"}));
    EXPECT_EQ(scene.FindObjectOfType<Left>()->label, "45");
}

}  // namespace
