#include "platform/routines/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/routines/Routine.h"

namespace platform {

RoutineScheduler::~RoutineScheduler() = default;
void RoutineScheduler::ResumeDue(double) {}
void RoutineScheduler::StopAll(Component&) {}

void Component::StartRoutine(Routine) {}
void Component::StopAllRoutines() { world().routines().StopAll(*this); }
void Component::Invoke(std::function<void()>, float) {}

}  // namespace platform
