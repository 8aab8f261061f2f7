#include "puzzles/PuzzleUIManager.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/store/ProgressStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "progress/StoreKeys.h"

namespace game {

namespace {
constexpr float kGlideSeconds = 0.5f;          // between rest and pick-up
constexpr float kToAnswerSeconds = 0.2f;
constexpr float kShrinkSeconds = 0.25f;
constexpr float kAnswerScale = 0.15f;
}  // namespace

void PuzzleUIManager::OpenPuzzle(int i, bool isOnStart) {
    ++counter;
    if (isOnStart) {
        if (platform::GameObject* slot = PuzzleParticleParent(i))
            if (auto* image = slot->GetComponent<platform::Image>()) image->SetEnabled(true);
        return;
    }
    if (counter == static_cast<int>(puzzles.size())) isFinal = true;
    PuzzlePanelChange(true);
}

void PuzzleUIManager::CompleteCurrentSequence() {
    currentAnimationSequence.OnComplete({});
    currentAnimationSequence.Complete();
    if (shine) shine->SetActive(false);
}

void PuzzleUIManager::SetCurrentSequence(platform::Sequence currentSequence) {
    currentAnimationSequence = std::move(currentSequence);
}

void PuzzleUIManager::SaveLastMark() {
    if (lastMark.empty()) return;
    world().store().SetString(lastMark, keys::kRevealedMark);
    lastMark.clear();
}

platform::GameObject* PuzzleUIManager::PuzzleParticleParent(int i) const {
    if (i < 0 || i >= static_cast<int>(puzzles.size())) return nullptr;
    return puzzles[static_cast<size_t>(i)].Get();
}

void PuzzleUIManager::PuzzlePanelChange(bool isTakeParticle) {
    if (!isTakeParticle && isFinal) return;
    const platform::Ref<platform::GameObject>& anchor = puzzlePanelParents[isTakeParticle ? kPickUpAnchor : kRestAnchor];
    if (anchor) MoveBoardTo(*anchor, kGlideSeconds);
}

void PuzzleUIManager::OpenAnswerPanel() {
    if (!isFinal || !puzzlePanelParents[kAnswerAnchor]) return;
    MoveBoardTo(*puzzlePanelParents[kAnswerAnchor], kToAnswerSeconds)
        .OnComplete([panel = puzzlePanel, answer = answerPanel] {
            if (!panel) return;
            platform::World& world = panel->scene().world();
            world.tweens().Scale(panel->transform(), glm::vec3(kAnswerScale), kShrinkSeconds).OnComplete([answer] {
                if (answer) answer->SetActive(true);
            });
        });
}

platform::Tween PuzzleUIManager::MoveBoardTo(platform::GameObject& anchor, float seconds) {
    if (!puzzlePanel) return {};
    platform::Transform& board = puzzlePanel->transform();
    board.SetParent(&anchor.transform(), true);
    return world().tweens().LocalMove(board, glm::vec3(0.0f), seconds);
}

void RegisterPuzzleUIManager(platform::ComponentRegistry& r) {
    r.Register<PuzzleUIManager>("PuzzleUIManager")
        .Field("puzzles", &PuzzleUIManager::puzzles)
        .Field("puzzle", &PuzzleUIManager::puzzle)
        .Required("answerPanel", &PuzzleUIManager::answerPanel)
        .Field("shine", &PuzzleUIManager::shine)
        .Required("puzzlePanel", &PuzzleUIManager::puzzlePanel)
        .Required("puzzlePanelParents", &PuzzleUIManager::puzzlePanelParents)
        .Field("isFinal", &PuzzleUIManager::isFinal);
}

}  // namespace game
