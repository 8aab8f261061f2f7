/*
 * Reveals a puzzle piece when a collecting roller touches it, and removes pieces revealed earlier
 * as soon as they start. A fresh reveal hides the piece, saves its mark and flies its picture into
 * a board slot as one tween sequence. JoinSlot, Counted and Landed run at set points of that
 * flight to resize the picture, report to the board and finally destroy the piece. They share a
 * Flight of handles, since any of the objects may vanish while the tweens run.
 */
#include "puzzles/PuzzleContacted.h"

#include "game/Tags.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/ProgressStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "progress/StoreKeys.h"
#include "puzzles/PuzzleUIManager.h"
#include "scraping/RollerCollectManager.h"

namespace game {

namespace {
constexpr float kRiseSeconds = 0.25f;
constexpr float kGrowSeconds = 0.35f;
constexpr float kTiltSeconds = 0.35f;
constexpr float kUprightSeconds = 0.25f;
// The shrink and the settle start together after the spin, so the longer settle decides the end:
// 0.25 + 0.35 + 0.35 + 0.35 + 0.25 + 1.5 = 3.05 seconds for the whole flight.
constexpr float kPictureShrinkSeconds = 0.75f;
constexpr float kPictureSettleSeconds = 1.5f;
constexpr float kWhitenSeconds = 0.25f;
constexpr float kTilt = 45.0f;
constexpr float kGrownScale = 3.0f;

// What the steps of one flight need, held by handle: the piece may be gone before they run.
struct Flight {
    platform::Ref<PuzzleUIManager> board;
    platform::Ref<platform::RectTransform> picture;
    platform::Ref<platform::GameObject> piece;
    int slot = 0;
};

// Action A: the picture reaches its rise point; it joins its slot and takes the slot's size.
void JoinSlot(const Flight& f) {
    if (!f.board || !f.picture) return;
    if (platform::GameObject* slot = f.board->PuzzleParticleParent(f.slot)) {
        // With the slot as parent, the closing local move to zero brings the picture to the slot's
        // own origin.
        f.picture->SetParent(&slot->transform(), true);
        if (const platform::RectTransform* slotRect = platform::RectOf(*slot)) {
            // A rect's size is its anchor span times the parent's size plus the size delta, so the
            // anchored part is subtracted. In a slot 200 wide, anchors at 0 and 1 give a delta of
            // 0, while two anchors at 0.5 give 200.
            const glm::vec2 span = f.picture->anchorMax() - f.picture->anchorMin();
            f.picture->SetSizeDelta(slotRect->size() - span * slotRect->size());
        }
    }
    if (f.board->shine) f.board->shine->SetActive(true);
    if (auto* image = f.picture->gameObject().GetComponent<platform::Image>())
        platform::ImageColor(*image, glm::vec4(1.0f), kWhitenSeconds);
}

// Action B: the spin has ended; the board counts the piece.
void Counted(const Flight& f) {
    if (!f.board) return;
    // False marks a piece won just now; the restore path in OpenPuzzleParticle passes true. This
    // comes 1.55 seconds into the flight, before the picture has settled.
    f.board->OpenPuzzle(f.slot, false);
    if (f.board->shine) f.board->shine->SetActive(false);
}

// Action C: the whole flight has ended.
void Landed(const Flight& f) {
    if (f.board) {
        if (f.board->isFinal) f.board->OpenAnswerPanel();
        else f.board->PuzzlePanelChange(false);
    }
    // The piece has been in the scene all along, with its collider and mesh switched off, and goes
    // once the board has been told.
    if (f.piece) f.piece->scene().Destroy(*f.piece);
}

// The flight from the holder's origin up to `rise`, into the slot, the spin and the settle;
// A and B run as their steps end.
platform::Sequence FlySequence(platform::TweenManager& tweens, const Flight& f, glm::vec3 rise) {
    // The picture is dereferenced unchecked, so the caller must have tested it. The callbacks copy
    // `f`, because they run long after this function has returned.
    platform::RectTransform& picture = *f.picture;
    platform::Sequence s = tweens.NewSequence(picture);
    s.Append(tweens.Move(picture, rise, kRiseSeconds).OnComplete([f] { JoinSlot(f); }))
        .Append(tweens.Scale(picture, glm::vec3(kGrownScale), kGrowSeconds))
        .Append(tweens.Rotate(picture, glm::vec3(0.0f, 0.0f, kTilt), kTiltSeconds))
        .Append(tweens.Rotate(picture, glm::vec3(0.0f, 0.0f, -kTilt), kTiltSeconds))
        .Append(tweens.Rotate(picture, glm::vec3(0.0f), kUprightSeconds).OnComplete([f] { Counted(f); }))
        .Append(tweens.Scale(picture, glm::vec3(1.0f), kPictureShrinkSeconds))
        .Join(tweens.LocalMove(picture, glm::vec3(0.0f), kPictureSettleSeconds));
    return s;
}
}  // namespace

void PuzzleContacted::Start() {
    if (_name.empty()) {
        world().log().Error("PuzzleContacted on \"" + gameObject().name() + "\" in scene \"" + scene().name() +
                            "\": no PuzzleParticleSetup lists this piece, so its reveal is not saved");
        return;
    }
    // A saved mark means the piece was revealed earlier, so it is opened without a flight.
    if (world().store().HasKey(_name)) OpenPuzzleParticle(true);
}

void PuzzleContacted::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag(tags::kCollectRoller)) return;
    const auto* roller = other.gameObject().GetComponent<RollerCollectManager>();
    // A full roller leaves the piece untouched, so it can still be collected by a later contact.
    if (!roller || roller->full()) return;
    OpenPuzzleParticle(false);
}

void PuzzleContacted::OpenPuzzleParticle(bool i) {
    // True restores a saved reveal: the slot is opened and the piece destroyed at once. False
    // plays the flight.
    if (i) {
        if (!_name.empty()) world().store().SetString(_name, keys::kRevealedMark);
        if (puzzleUI) puzzleUI->OpenPuzzle(_index, true);
        scene().Destroy(gameObject());
        return;
    }
    // The collider goes off first, because the piece lives on until the flight ends and a second
    // contact would start another reveal.
    if (auto* box = GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
    if (auto* mesh = GetComponent<platform::MeshRenderer>()) mesh->SetEnabled(false);
    // This must come before SetCurrentSequence below, so that it acts on an earlier piece's flight
    // and not on the one about to start.
    if (puzzleUI) puzzleUI->CompleteCurrentSequence();
    // The mark is handled before the animation, so for pieces other than the last one, quitting
    // during the flight does not lose the reveal.
    SaveMark();
    if (!puzzlePartTransform || !particleParentUI) return;
    platform::RectTransform& picture = *puzzlePartTransform;
    picture.SetParent(&particleParentUI->transform(), false);
    // The rise point is where the picture rests under its new parent. It must be read before the
    // zero-second move sends the picture to the holder's origin, or the rise would cover no
    // distance.
    const glm::vec3 rise = picture.position();
    world().tweens().LocalMove(picture, glm::vec3(0.0f), 0.0f);
    const Flight f{puzzleUI, puzzlePartTransform, platform::Ref(&gameObject()), _index};
    platform::Sequence flight = FlySequence(world().tweens(), f, rise);
    if (puzzleUI) puzzleUI->SetCurrentSequence(flight);
    flight.OnComplete([f] { Landed(f); });
}

void PuzzleContacted::SaveMark() {
    if (_name.empty()) return;
    // The last piece's mark goes to the board to hold instead of straight into the store. Without
    // a board there is nobody to hold it, so it is stored directly.
    if (puzzleUI && puzzleUI->IsLastPiece()) puzzleUI->HoldLastMark(_name);
    else world().store().SetString(_name, keys::kRevealedMark);
}

void RegisterPuzzleContacted(platform::ComponentRegistry& r) {
    // `_name` is not a registered field; the error in Start ties it to PuzzleParticleSetup, and an
    // empty one means no mark is saved.
    r.Register<PuzzleContacted>("PuzzleContacted")
        .Field("_index", &PuzzleContacted::_index)
        .Required("puzzleUI", &PuzzleContacted::puzzleUI)
        .Required("puzzlePartTransform", &PuzzleContacted::puzzlePartTransform)
        .Required("particleParentUI", &PuzzleContacted::particleParentUI);
}

}  // namespace game
