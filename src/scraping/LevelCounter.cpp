#include "scraping/LevelCounter.h"

#include <string>

#include "game/Level.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Text.h"

namespace game {

void LevelCounter::Start() { SetText(LevelNumber(scene().buildIndex())); }

void LevelCounter::SetText(int i) {
    if (levelInfoText) levelInfoText->SetText(std::to_string(i));
}

void LevelCounter::SetParticle(int i) {
    allParticle += static_cast<float>(i);
    SetBarFillCount();
}

void LevelCounter::SetBarFillCount() { addBar = allParticle > 0.0f ? 1.0f / allParticle : 0.0f; }

void LevelCounter::AddToBar() {
    if (bar) bar->SetFill(bar->fill() + addBar);
}

void RegisterLevelCounter(platform::ComponentRegistry& r) {
    r.Register<LevelCounter>("LevelCounter")
        .Field("bar", &LevelCounter::bar)
        .Field("levelInfoText", &LevelCounter::levelInfoText)
        .Method("SetText", &LevelCounter::SetText)
        .Method("SetParticle", &LevelCounter::SetParticle)
        .Method("SetBarFillCount", &LevelCounter::SetBarFillCount)
        .Method("AddToBar", &LevelCounter::AddToBar);
}

}  // namespace game
