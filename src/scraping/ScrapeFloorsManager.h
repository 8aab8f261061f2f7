#pragma once
// ScrapeFloorsManager: owns a level's floor pieces (its direct children) and its progress bar.
// When a piece's trip into the shredder ends it saves the piece as gone, destroys it and fills
// the bar by 1 / the starting number of pieces; after the last piece it pays the money stack in
// and, a second later, finishes the level.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class FillBar;
class GameObject;
class Text;
}  // namespace platform

namespace game {

class ParticleArrowManager;
class PlayerMove;

class ScrapeFloorsManager : public platform::Component {
public:
    platform::Ref<platform::FillBar> bar;
    platform::Ref<platform::Text> levelInfoText;
    platform::Ref<ParticleArrowManager> particleArrow;

    // Lists the pieces, shows the level number and hands the list to the arrow.
    void Awake() override;

    // A piece is gone for good: saved, destroyed, counted on the bar.
    void DestroyCount(platform::GameObject& _object);
    // Every remaining piece re-checks its hardness.
    void ChangePower();
    void AddToBar();
    void SetText(int i);
    void SetParticle(int i);
    void SetBarFillCount();
    platform::Routine CallToFinish();

    // The vehicle's movement (the object tagged "Player"), looked up once for all pieces.
    PlayerMove* Vehicle();
    // The pieces still in the level, in order.
    std::vector<platform::Ref<platform::GameObject>> pieces() const;
    size_t pieceCount() const { return count; }
    // Every piece the level started with, gone or not.
    size_t levelPieceCount() const { return particles.size(); }
    float fillPerPiece() const { return addBar; }

private:
    // The slot of `_object` among the pieces not yet counted, or kNone.
    size_t SlotOf(const platform::GameObject& _object) const;
    static constexpr size_t kNone = static_cast<size_t>(-1);

    float allParticle = 0.0f;
    float addBar = 0.0f;
    // In child order; a counted piece leaves an empty slot (`gone` set), so every piece keeps
    // its slot (its sibling index at creation) and is found without a search.
    std::vector<platform::Ref<platform::GameObject>> particles;
    std::vector<bool> gone;
    size_t count = 0;  // slots not gone
    platform::Ref<PlayerMove> vehicle_;
    bool vehicleSearched_ = false;
};

void RegisterScrapeFloorsManager(platform::ComponentRegistry& r);

}  // namespace game
