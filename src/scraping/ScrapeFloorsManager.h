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
    const std::vector<platform::Ref<platform::GameObject>>& pieces() const { return particles; }
    float fillPerPiece() const { return addBar; }

private:
    float allParticle = 0.0f;
    float addBar = 0.0f;
    std::vector<platform::Ref<platform::GameObject>> particles;
    platform::Ref<PlayerMove> vehicle_;
    bool vehicleSearched_ = false;
};

void RegisterScrapeFloorsManager(platform::ComponentRegistry& r);

}  // namespace game
