// The engine services of a world found by type: what the table holds, what it refuses, and
// that a component reaches its own world's services through it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TestWorld.h"
#include "platform/core/Component.h"
#include "platform/core/ServiceTable.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderList.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scenes/SceneManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

struct Counter {
    int value = 0;
};
struct Unprovided {};
struct Plain : Component {};

TEST(ServiceTable, GetReturnsWhatWasProvidedAndAMissingTypeThrowsNamingIt) {
    ServiceTable table;
    Counter counter;
    table.Provide(counter);
    EXPECT_EQ(&table.Get<Counter>(), &counter);

    Counter other;
    table.Provide(other);  // a second Provide replaces the first
    EXPECT_EQ(&table.Get<Counter>(), &other);

    try {
        table.Get<Unprovided>();
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Unprovided"), std::string::npos) << e.what();
    }
}

TEST(ServiceTable, AConstServiceIsFoundOnlyAsConst) {
    ServiceTable table;
    const Counter counter{7};
    table.Provide(counter);
    EXPECT_EQ(table.Get<const Counter>().value, 7);
    EXPECT_THROW(table.Get<Counter>(), std::logic_error);
}

TEST(ServiceTable, AComponentReachesTheServicesOfItsOwnWorld) {
    testing_support::TestWorld first, second;
    Plain& a = first.Create("a").AddComponent<Plain>();
    Plain& b = second.Create("b").AddComponent<Plain>();
    World& w = first.world();
    EXPECT_EQ(&a.service<PhysicsWorld>(), &w.physics());
    EXPECT_EQ(&a.service<TweenManager>(), &w.tweens());
    EXPECT_EQ(&a.service<RoutineScheduler>(), &w.routines());
    EXPECT_EQ(&a.service<SceneManager>(), &w.scenes());
    EXPECT_EQ(&a.service<UiSystem>(), &w.ui());
    EXPECT_EQ(&a.service<RenderList>(), &w.renderList());
    EXPECT_EQ(&a.service<GameTime>(), &w.time());
    EXPECT_EQ(&a.service<const InputState>(), &w.input());
    EXPECT_EQ(&a.service<Log>(), &w.log());
    EXPECT_EQ(&a.service<ProgressStore>(), &w.store());
    EXPECT_EQ(&b.service<PhysicsWorld>(), &second.world().physics());
}

}  // namespace
}  // namespace platform
