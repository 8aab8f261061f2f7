/*
 * Checks that the demo scene is drawn in batches: ten times the floor pieces must cost the same
 * number of draw calls. Each pass builds its own world, steps it once and counts one batched
 * frame.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "app/DemoScene.h"
#include "platform/render/RenderBatcher.h"
#include "platform/render/RenderDevice.h"

using testing_support::GameTestWorld;

namespace {

TEST(DemoSceneTest, DrawCallsDoNotGrowWithTheFloor) {
    int calls[2] = {};
    const int pieces[2] = {1000, 10000};
    for (int i = 0; i < 2; ++i) {
        GameTestWorld tw;
        tw.LoadBuilt([&](platform::Scene& s) { game::BuildDemoScene(s, pieces[i]); });
        tw.Step();
        platform::RenderBatcher batcher;
        platform::RenderFrame frame;
        batcher.Build(tw.world(), frame);
        const platform::RenderStats st = platform::CountFrame(frame);
        // Without this, two empty frames would also have equal draw calls.
        EXPECT_GE(st.instances, pieces[i]);
        calls[i] = st.drawCalls;
    }
    EXPECT_EQ(calls[0], calls[1]);
}

}  // namespace
