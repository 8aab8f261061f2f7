#include "puzzles/PuzzleUISetup.h"

#include "feedback/SoundPlay.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/log/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "progress/MoneyBankManager.h"
#include "puzzles/PuzzleUIManager.h"

namespace game {

namespace {
constexpr float kMoveSeconds = 0.5f;
constexpr float kSettleSeconds = 0.5f;
constexpr float kIconSeconds = 2.5f;
constexpr float kFadeSeconds = 0.75f;
constexpr float kSettledScale = 0.175f;
constexpr float kIconScale = 3.0f;

void Show(const platform::Ref<platform::GameObject>& object) {
    if (object) object->SetActive(true);
}

void DestroyIfAlive(const platform::Ref<platform::GameObject>& object) {
    if (object) object->scene().Destroy(*object);
}
}  // namespace

void PuzzleUISetup::Awake() {
    if (puzzleImage) puzzleImage->SetSprite(forPuzzleImage);
    for (size_t i = 0; i < particlePuzzles.size(); ++i) {
        if (i >= forParticlePuzzles.size()) {
            world().log().Error("PuzzleUISetup on \"" + gameObject().name() + "\" in scene \"" + scene().name() +
                                "\": forParticlePuzzles has " + std::to_string(forParticlePuzzles.size()) +
                                " sprites for " + std::to_string(particlePuzzles.size()) + " particlePuzzles");
            return;
        }
        if (particlePuzzles[i]) particlePuzzles[i]->SetSprite(forParticlePuzzles[i]);
    }
}

void PuzzleUISetup::CheckAnswer(bool _answer) {
    if (answered) return;  // the panel is on its way out; a second tap in the same frame counts for nothing
    answered = true;
    DestroyIfAlive(answerPanel);
    if (_answer) RightAnswer();
    else WrongAnswer();
}

void PuzzleUISetup::RightAnswer() {
    if (auto* sound = scene().FindObjectOfType<SoundPlay>()) sound->PlayOpen();
    if (!puzzleParent) return;
    platform::Transform& display = puzzleParent->transform();
    if (puzzleParentNewPosition) display.SetParent(&puzzleParentNewPosition->transform(), true);
    world().tweens().LocalMove(display, glm::vec3(0.0f), kMoveSeconds).OnComplete([self = platform::Ref(this)] {
        if (!self) return;
        Show(self->shine);
        Show(self->addMoneyIcon);
        platform::TweenManager& tweens = self->world().tweens();
        if (self->puzzleParent)
            tweens.Scale(self->puzzleParent->transform(), glm::vec3(kSettledScale), kSettleSeconds);
        if (!self->addMoneyIcon) {
            self->Reward();
            return;
        }
        tweens.Scale(self->addMoneyIcon->transform(), glm::vec3(kIconScale), kIconSeconds).OnComplete([self] {
            if (self) self->Reward();
        });
    });
}

void PuzzleUISetup::Reward() {
    platform::StoreOperation reward(world().store());
    SaveLastMark();
    DestroyIfAlive(puzzleParent);
    DestroyIfAlive(shine);
    DestroyIfAlive(addMoneyIcon);
    if (auto* bank = GetComponent<MoneyBankManager>()) bank->AddMoney(kReward);
}

void PuzzleUISetup::WrongAnswer() {
    SaveLastMark();
    if (auto* sound = scene().FindObjectOfType<SoundPlay>()) sound->PlayFail();
    Show(emoji);
    if (!puzzleParent) return;
    world().tweens().Scale(puzzleParent->transform(), glm::vec3(0.0f), kFadeSeconds)
        .OnComplete([display = puzzleParent, face = emoji] {
            DestroyIfAlive(display);
            DestroyIfAlive(face);
        });
}

void PuzzleUISetup::SaveLastMark() {
    if (auto* board = scene().FindObjectOfType<PuzzleUIManager>()) board->SaveLastMark();
}

void RegisterPuzzleUISetup(platform::ComponentRegistry& r) {
    r.Register<PuzzleUISetup>("PuzzleUISetup")
        .Required("puzzleParent", &PuzzleUISetup::puzzleParent)
        .Field("puzzleImage", &PuzzleUISetup::puzzleImage)
        .Field("particlePuzzles", &PuzzleUISetup::particlePuzzles)
        .Field("forPuzzleImage", &PuzzleUISetup::forPuzzleImage)
        .Field("forParticlePuzzles", &PuzzleUISetup::forParticlePuzzles)
        .Required("answerPanel", &PuzzleUISetup::answerPanel)
        .Field("shine", &PuzzleUISetup::shine)
        .Field("addMoneyIcon", &PuzzleUISetup::addMoneyIcon)
        .Field("puzzleParentNewPosition", &PuzzleUISetup::puzzleParentNewPosition)
        .Field("emoji", &PuzzleUISetup::emoji)
        .Method("CheckAnswer", &PuzzleUISetup::CheckAnswer);
}

}  // namespace game
