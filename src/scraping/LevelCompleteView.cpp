#include "scraping/LevelCompleteView.h"

#include <algorithm>
#include <limits>
#include <string>

#include "feedback/SoundPlay.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "platform/world/World.h"
#include "progress/MoneyBankManager.h"
#include "scraping/ScrapeFloorsManager.h"

namespace game {

std::string LevelCompleteView::MoneyLine(long long amount) {
    return "+" + MoneyBankManager::FormatMoney(static_cast<std::uint64_t>(std::max(0LL, amount)));
}

std::string LevelCompleteView::PiecesLine(size_t pieces) {
    return std::to_string(pieces) + (pieces == 1 ? " piece cleared" : " pieces cleared");
}

void LevelCompleteView::OnEnable() {
    const MoneyBankManager* bank = scene().FindObjectOfType<MoneyBankManager>();
    const long long earned = bank ? bank->earnedInScene() : 0;
    const ScrapeFloorsManager* floor = scene().FindObjectOfType<ScrapeFloorsManager>();
    if (piecesText) piecesText->SetText(PiecesLine(floor ? floor->levelPieceCount() : 0));
    if (moneyText) {
        moneyText->SetText(MoneyLine(0));
        const int target = static_cast<int>(std::min<long long>(earned, std::numeric_limits<int>::max()));
        world().tweens().Value(*moneyText, 0, target, countSeconds, [text = moneyText](int value) {
            if (text) text->SetText(MoneyLine(value));
        });
    }
    if (SoundPlay* sound = scene().FindObjectOfType<SoundPlay>()) sound->PlayFanfare();
}

void RegisterLevelCompleteView(platform::ComponentRegistry& r) {
    r.Register<LevelCompleteView>("LevelCompleteView")
        .Field("moneyText", &LevelCompleteView::moneyText)
        .Field("piecesText", &LevelCompleteView::piecesText)
        .Field("countSeconds", &LevelCompleteView::countSeconds);
}

}  // namespace game
