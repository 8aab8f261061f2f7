#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestWorld.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Scene.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Every way of holding a Ref (copied, moved, re-pointed, assigned to itself, kept in a list
// that grows) reads the target while it lives and null once it is gone, and the Refs may
// outlive the world.
TEST(RefTest, EveryHolderSeesTheTargetDie) {
    std::vector<Ref<GameObject>> kept;
    Ref<GameObject> moved, other;
    {
        TestWorld tw;
        GameObject& target = tw.scene().CreateObject("target");
        GameObject& second = tw.scene().CreateObject("second");
        Ref<GameObject> first(&target);
        for (int i = 0; i < 100; ++i) kept.push_back(first);  // copies, moved as the list grows
        moved = std::move(kept.back());
        EXPECT_FALSE(kept.back());  // a moved-from Ref is empty
        kept.pop_back();
        other = first;
        const Ref<GameObject>& itself = other;
        other = itself;  // assigned itself
        EXPECT_EQ(other.Get(), &target);
        other = &second;
        other = &target;
        Ref<Component> none(nullptr);
        EXPECT_FALSE(none);
        for (const auto& r : kept) EXPECT_EQ(r.Get(), &target);
        EXPECT_EQ(moved.Get(), &target);

        tw.scene().Destroy(target);
        EXPECT_TRUE(first);  // it leaves at the end of the frame
        tw.Step();
        for (const auto& r : kept) EXPECT_FALSE(r);
        EXPECT_FALSE(moved);
        EXPECT_FALSE(other);
        other = &second;
        EXPECT_TRUE(other);
    }
    EXPECT_FALSE(other);  // the world (and `second`) is gone
    kept.clear();
}

// Names and tags read back as set, whether many objects share them or one changes its own.
// Buffers from the object pool keep what they hold as they grow past the pooled sizes (512
// bytes) and shrink, and every block is given back when they go.
TEST(PoolAllocatorTest, BuffersKeepTheirValuesAndGiveEveryBlockBack) {
    const std::ptrdiff_t before = platform::ObjectPoolInUse().blockBytes;
    for (const size_t count : {size_t{1}, size_t{3}, size_t{64}, size_t{65}, size_t{1000}}) {
        SCOPED_TRACE(count);
        std::vector<std::uint64_t, platform::PoolAllocator<std::uint64_t>> values;
        for (size_t i = 0; i < count; ++i) values.push_back(i * 7);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(values[i], i * 7);
        values.resize(count / 2 + 1);
        values.shrink_to_fit();
        for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], i * 7);
    }
    EXPECT_EQ(platform::ObjectPoolInUse().blockBytes, before);
}

TEST(GameObjectNameTest, NamesAndTagsReadBackAsSet) {
    TestWorld tw;
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 3; ++i) {
        GameObject& o = tw.scene().CreateObject("piece");
        o.SetTag("BrokeFloor");
        pieces.push_back(&o);
    }
    GameObject& odd = tw.scene().CreateObject(std::string(40, 'x'));
    EXPECT_EQ(odd.name(), std::string(40, 'x'));
    EXPECT_EQ(odd.tag(), "Untagged");
    for (GameObject* o : pieces) {
        EXPECT_EQ(o->name(), "piece");
        EXPECT_TRUE(o->CompareTag("BrokeFloor"));
    }
    pieces[1]->SetName("other");
    pieces[1]->SetTag("Player");
    EXPECT_EQ(pieces[0]->name(), "piece");
    EXPECT_EQ(pieces[1]->name(), "other");
    EXPECT_FALSE(pieces[1]->CompareTag("BrokeFloor"));
    EXPECT_EQ(tw.scene().FindWithTag("Player"), pieces[1]);
    EXPECT_EQ(tw.scene().Find("piece"), pieces[0]);
}

}  // namespace
