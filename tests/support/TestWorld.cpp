/*
 * Runs an engine world on in-memory and recording services and moves its time only by fixed-length
 * frames that the test asks for. The world works through pointers to services that are members
 * here or belong to the caller.
 */
#include "TestWorld.h"

#include <random>

#include "platform/core/ComponentRegistry.h"
#include "platform/scenes/PlatformComponents.h"

namespace testing_support {

namespace {
void RegisterEngineComponentsOnce() {
    // A local static is initialised once, so the registry gets the engine types a single time
    // however many worlds a process makes.
    static const bool done = [] {
        platform::RegisterPlatformComponents(platform::ComponentRegistry::Get());
        return true;
    }();
    (void)done;
}
}  // namespace

TestWorld::TestWorld(std::unique_ptr<platform::ProgressStore> store, unsigned long long seed,
                     platform::AdMediationSdk* ads, platform::SecondAdNetwork* secondAdNetwork,
                     platform::FrameClock clock)
    : store_(store ? std::move(store) : platform::MakeMemoryStore()) {
    RegisterEngineComponentsOnce();
    platform::WorldServices s;
    s.store = store_.get();
    s.input = &input_;
    s.audio = &audio_;
    s.haptics = &haptics_;
    s.log = &log_;
    s.ads = ads;
    s.secondAdNetwork = secondAdNetwork;
    s.assetsDir = AssetsDir();
    s.seed = seed;
    s.clock = clock;
    world_ = std::make_unique<platform::World>(s);
}

// Destroyed explicitly, before the services it points to, whatever the order of the members.
TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::LoadBuilt(platform::World::SceneBuilder build, int buildIndex, const std::string& name) {
    world_->RequestScene(buildIndex, name, std::move(build));
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Frame(platform::GameTime::kFixedFrameTime);
}

void TestWorld::StepSeconds(double seconds) {
    // The nanosecond absorbs rounding in the summed time: with frames of 0.02 s, 0.6 s takes 30
    // frames even if the sum falls just short.
    const double end = world_->time().time + seconds - 1e-9;
    while (world_->time().time < end) world_->Frame(platform::GameTime::kFixedFrameTime);
}

std::string TestWorld::AssetsDir() { return SCRAPER_SOURCE_ASSETS; }

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("scraper-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
