// The level counter: the level number before its first frame and the bar steps it offers to
// scene callbacks.

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Text.h"
#include "scraping/LevelCounter.h"

namespace {

TEST(LevelCounter, ShowsTheLevelNumberAndStepsTheBarByItsShare) {
    testing_support::GameTestWorld tw;
    game::LevelCounter* counter = nullptr;
    tw.LoadBuilt(
        [&](platform::Scene& s) {
            auto& object = s.CreateObject("Counter");
            counter = &object.AddComponent<game::LevelCounter>();
            counter->bar = &object.AddComponent<platform::FillBar>();
            counter->levelInfoText = &object.AddComponent<platform::Text>();
        },
        5);
    EXPECT_EQ(counter->levelInfoText->text, "") << "shown before the first frame, not at creation";
    tw.Step();
    EXPECT_EQ(counter->levelInfoText->text, "4");
    counter->AddToBar();
    EXPECT_FLOAT_EQ(counter->bar->fill(), 0.0f) << "no pieces: no step";
    counter->SetParticle(3);
    counter->SetParticle(1);
    counter->AddToBar();
    EXPECT_FLOAT_EQ(counter->bar->fill(), 0.25f);
    counter->SetText(12);
    EXPECT_EQ(counter->levelInfoText->text, "12");
}

}  // namespace
