// Scene load time of a level with 10,000 floor pieces, each with a collider-like component of
// a few fields: through the compact form (one grid entry) and through plain entries. Parsing
// (done off the main thread by LoadSceneAsync) and building plus Awake (main thread) are
// measured separately and together. Target: under 50 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "GameTestWorld.h"
#include "platform/scenes/SceneFile.h"

using namespace platform;

namespace {

constexpr int kSide = 100;  // 100 x 100 = 10,000 pieces

struct PieceCollider : Component {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
    int hardness = 0;
    Ref<GameObject> floor;
    void Awake() override { benchmark::DoNotOptimize(size); }
};

// The names given here are the keys used under "fields" in kPieceComponents, so a rename has to be
// made in both places. Run calls this before its first parse.
void RegisterPiece() {
    ComponentRegistry::Get()
        .Register<PieceCollider>("PieceCollider")
        .Field("center", &PieceCollider::center)
        .Field("size", &PieceCollider::size)
        .Field("isTrigger", &PieceCollider::isTrigger)
        .Field("hardness", &PieceCollider::hardness)
        .Field("floor", &PieceCollider::floor);
}

// Both level forms share this text, so they differ in how pieces are listed and placed, not in
// their component data. The "floor" reference names the id of the first object in each level.
const char* kPieceComponents =
    R"("components": [{"type": "PieceCollider", "fields": {"center": [0, 0.05, 0], "size": [0.5, 0.1, 0.5], "isTrigger": true, "hardness": 1, "floor": {"ref": "floor"}}}])";

// The raw text ends after a comma, so the components follow as the piece's last member, and the
// closing "}]}" ends the piece, the object list and the document. The override gives one piece
// hardness 3, which the plain form has no match for.
std::string CompactLevel() {
    return std::string(R"({"objects": [{"id": "floor", "name": "Floor"},
      {"name": "Piece", "tag": "Piece", "parent": "floor", "transform": {"scale": [0.5, 0.1, 0.5]},
       "grid": {"origin": [-25, 0, -25], "count": [100, 100], "step": [0.5, 0.5]},
       "overrides": [{"index": 17, "components": {"PieceCollider": {"hardness": 3}}}],
      )") + kPieceComponents + "}]}";
}

std::string PlainLevel() {
    std::string s = R"({"objects": [{"id": "floor", "name": "Floor"})";
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            s += R"(, {"name": "Piece", "tag": "Piece", "parent": "floor", "transform": {"position": [)";
            // These are the compact grid's origin and step written out: x and z run from -25 to
            // -25 + 0.5 * 99 = 24.5. to_string prints six decimals, which adds to the length of
            // this text.
            s += std::to_string(-25 + 0.5 * x) + ", 0, " + std::to_string(-25 + 0.5 * z);
            s += R"(], "scale": [0.5, 0.1, 0.5]}, )";
            s += kPieceComponents;
            s += "}";
        }
    return s + "]}";
}

// Each iteration builds a fresh scene in the same world. The scene is destroyed while timing is
// paused, so teardown is not measured and scenes don't pile up between iterations.
void Build(benchmark::State& state, const SceneDocument& doc, testing_support::GameTestWorld& tw) {
    auto scene = std::make_unique<Scene>(tw.world(), 2, "level");
    scene->BeginLoad();
    BuildScene(doc, *scene);
    scene->FinishLoad();
    benchmark::DoNotOptimize(scene->objects().size());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
}

void Run(benchmark::State& state, const std::string& text, bool parse, bool build) {
    testing_support::GameTestWorld tw;
    RegisterPiece();
    // Parsed once before the timed loop, so the build-only runs reuse one document and pay nothing
    // for parsing.
    const SceneDocument parsed = ParseSceneText(text, "level.json");
    for (auto _ : state) {
        if (parse && build) {
            // The temporary document lives until Build returns, by which time the clock is running
            // again, so freeing it counts towards this measurement. The build-only branch has no
            // such cost.
            Build(state, ParseSceneText(text, "level.json"), tw);
        } else if (parse) {
            benchmark::DoNotOptimize(ParseSceneText(text, "level.json"));
        } else {
            Build(state, parsed, tw);
        }
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    // The extra one is the floor object, giving 10,001; the figure is computed from kSide, not
    // counted in the scene.
    state.counters["objects"] = kSide * kSide + 1;
}

// The level text is made as an argument, before Run enters its timed loop, so composing it is not
// measured.
void BM_CompactForm_ParseAndBuild(benchmark::State& s) { Run(s, CompactLevel(), true, true); }
void BM_CompactForm_BuildOnly(benchmark::State& s) { Run(s, CompactLevel(), false, true); }
void BM_PlainEntries_ParseAndBuild(benchmark::State& s) { Run(s, PlainLevel(), true, true); }
void BM_PlainEntries_ParseOnly(benchmark::State& s) { Run(s, PlainLevel(), true, false); }
void BM_PlainEntries_BuildOnly(benchmark::State& s) { Run(s, PlainLevel(), false, true); }

BENCHMARK(BM_CompactForm_ParseAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactForm_BuildOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainEntries_ParseAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainEntries_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainEntries_BuildOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
