#pragma once
// Runs timed routines and delayed calls; the World resumes the due ones in step 4.

namespace platform {

class World;
class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();
    // Resumes the routines and delayed calls whose wait is over at game time `now`.
    void ResumeDue(double now);
    // Stops every routine and delayed call owned by `owner` (deactivated or destroyed).
    void StopAll(Component& owner);

private:
    World& world_;
};

}  // namespace platform
