/*
 * Holds the choice between worker threads and frame-run steps, and the list of live steps. Each
 * BackgroundStep enters its own address when made and removes it when destroyed; nothing here
 * locks.
 */
#include "platform/core/BackgroundWork.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

#ifdef PLATFORM_NO_THREADS
constexpr bool kBuiltWithThreads = false;
#else
constexpr bool kBuiltWithThreads = true;
#endif

bool useThreads = kBuiltWithThreads;

// A local static is built on first use, so even a step made during static initialisation finds the
// list ready.
std::vector<const BackgroundStep*>& Steps() {
    static std::vector<const BackgroundStep*> steps;
    return steps;
}

}  // namespace

bool WorkerThreads() { return useThreads; }

void UseWorkerThreads(bool threads) { useThreads = threads && kBuiltWithThreads; }

BackgroundStep::BackgroundStep(std::function<void()> step) : step_(std::move(step)) { Steps().push_back(this); }

BackgroundStep::~BackgroundStep() {
    auto& steps = Steps();
    steps.erase(std::remove(steps.begin(), steps.end(), this), steps.end());
}

void RunBackgroundWork() {
    // By index: a step may make or end another object's step.
    auto& steps = Steps();
    for (size_t i = 0; i < steps.size(); ++i) steps[i]->Run();
}

}  // namespace platform
