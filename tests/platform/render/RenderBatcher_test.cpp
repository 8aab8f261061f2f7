/*
 * Checks how mesh renderers are gathered into instanced draw batches and how little is uploaded
 * again when a later frame differs. BatcherScene keeps one world, one batcher and one frame
 * together; a test changes the world, calls Count to rebuild the frame, and then reads the
 * returned statistics or looks into the frame's batches. What Batch returns is therefore only as
 * fresh as the last Count. SixPieces does a first Count while it is constructed, so its tests see
 * just their own changes. The last test needs no world and checks the primitive meshes themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "TestWorld.h"
#include "platform/world/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderBatcher.h"
#include "platform/render/RenderDevice.h"

using platform::MeshRenderer;
using platform::PrimitiveMesh;
using testing_support::TestWorld;

namespace {

// Each call makes a separate material object, so two calls with the same texture can show that
// batches go by texture and not by material identity.
platform::SharedMaterial NewMaterial(glm::vec4 color, std::string texture = "") {
    auto m = std::make_shared<platform::Material>();
    m->color = color;
    m->texture = std::move(texture);
    return m;
}

// A world with a camera, a batcher and its frame.
struct BatcherScene {
    // The camera is needed by every count of draws: without an enabled one the frame has no draw
    // calls at all.
    BatcherScene() { tw.Create("Camera").AddComponent<platform::Camera>(); }

    MeshRenderer& Add(PrimitiveMesh mesh, platform::SharedMaterial material, glm::vec3 position = glm::vec3(0.0f)) {
        platform::GameObject& o = tw.Create("Piece");
        o.transform().SetLocalPosition(position);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetSharedMaterial(0, std::move(material));
        return r;
    }

    // Builds into the same frame with the same batcher each time, so upload figures describe the
    // difference from the previous call. Read them from the first Count after a change; a second
    // one reports nothing uploaded.
    platform::RenderStats Count() {
        batcher.Build(tw.world(), frame);
        return platform::CountFrame(frame);
    }

    // Passes over batches without instances, so null means that nothing of this mesh and texture
    // is drawn. The pointer leads into the frame; ask again after another Count. The shadow
    // setting is not compared, so with both kinds present the first match is returned.
    const platform::DrawBatch* Batch(PrimitiveMesh mesh, const std::string& texture = "") const {
        for (const auto& b : frame.batches)
            if (b.mesh == mesh && b.texture == texture && !b.instances.empty()) return &b;
        return nullptr;
    }

    // Declared first and so destroyed last: the batcher and the frame go away while the world
    // still exists.
    TestWorld tw;
    platform::RenderBatcher batcher;
    platform::RenderFrame frame;
};

class RenderBatcherTest : public ::testing::Test, public BatcherScene {};

TEST_F(RenderBatcherTest, OneDrawCallPerMeshAndTextureWhateverTheMaterialValues) {
    auto red = NewMaterial({1, 0, 0, 1}), blue = NewMaterial({0, 0, 1, 1});
    // Alternating colours give 25 red and 25 blue cubes, which must still share one batch.
    for (int i = 0; i < 50; ++i) Add(PrimitiveMesh::Cube, i % 2 ? red : blue);
    for (int i = 0; i < 7; ++i) Add(PrimitiveMesh::Cylinder, red);
    Add(PrimitiveMesh::Cube, NewMaterial({1, 1, 1, 1}, "belt"));
    Add(PrimitiveMesh::Cube, NewMaterial({1, 1, 1, 1}, "belt"));  // another material with the same texture
    const platform::RenderStats s = Count();
    // Untextured cubes, cylinders and "belt" cubes make three batches, holding 50 + 7 + 2 = 59
    // instances.
    EXPECT_EQ(s.drawCalls, 3);
    EXPECT_EQ(s.instanceUploads, 3);
    EXPECT_EQ(s.instances, 59);
    ASSERT_NE(Batch(PrimitiveMesh::Cube), nullptr);
    EXPECT_EQ(Batch(PrimitiveMesh::Cube)->instances.size(), 50u);
    EXPECT_EQ(Batch(PrimitiveMesh::Cube, "belt")->instances.size(), 2u);
}

// The ground and grass stay out of the sun's depth pass: they draw in a batch of their own
// that has no shadow draw, and the count of batches does not grow with the pieces.
TEST_F(RenderBatcherTest, RenderersThatCastNoShadowDrawOnlyInTheLitPass) {
    auto grey = NewMaterial({0.5f, 0.5f, 0.5f, 1});
    for (int i = 0; i < 40; ++i) Add(PrimitiveMesh::Cube, grey, {float(i), 0, 0});
    MeshRenderer& ground = Add(PrimitiveMesh::Cube, grey);
    ground.castShadows = false;
    // The flag is a plain field that reports nothing when written, so MarkChanged has to follow
    // each change to it.
    ground.MarkChanged();
    const platform::RenderStats s = Count();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.shadowDrawCalls, 1);
    EXPECT_EQ(s.instances, 41);
    for (int i = 0; i < 40; ++i) Add(PrimitiveMesh::Cube, grey, {float(i), 0, 1});
    const platform::RenderStats more = Count();
    // 40 more cubes raise the instances to 81 but leave the same two batches, one of them casting.
    EXPECT_EQ(more.drawCalls, 2);
    EXPECT_EQ(more.shadowDrawCalls, 1);
    ground.castShadows = true;  // back into the casting batch
    ground.MarkChanged();
    const platform::RenderStats cast = Count();
    EXPECT_EQ(cast.drawCalls, 1);
    EXPECT_EQ(cast.shadowDrawCalls, 1);
    EXPECT_EQ(cast.instances, 81);
}

TEST_F(RenderBatcherTest, HiddenRenderersAreSkippedAndShownAgain) {
    auto grey = NewMaterial({0.5f, 0.5f, 0.5f, 1});
    MeshRenderer& disabled = Add(PrimitiveMesh::Cube, grey);
    MeshRenderer& onInactive = Add(PrimitiveMesh::Cube, grey);
    Add(PrimitiveMesh::Cube, grey);
    // A renderer can be hidden by itself or through its inactive object; both ways must take it
    // out of the count and bring it back.
    disabled.SetEnabled(false);
    onInactive.gameObject().SetActive(false);
    EXPECT_EQ(Count().instances, 1);
    disabled.SetEnabled(true);
    onInactive.gameObject().SetActive(true);
    EXPECT_EQ(Count().instances, 3);
    for (MeshRenderer* r : {&disabled, &onInactive}) r->SetEnabled(false);
    // Index 2 has to be the third piece, which has no variable here; with the other two already
    // off, nothing is left to draw.
    tw.scene().FindObjectsOfType<MeshRenderer>()[2]->SetEnabled(false);
    const platform::RenderStats none = Count();
    EXPECT_EQ(none.drawCalls, 0) << "an empty batch is no draw call";
}

TEST_F(RenderBatcherTest, PerRendererColourEmissionAndOffsetTravelInTheInstance) {
    auto shared = NewMaterial({0.8f, 0.3f, 0.2f, 1});
    MeshRenderer& plain = Add(PrimitiveMesh::Cube, shared, {1, 0, 0});
    MeshRenderer& own = Add(PrimitiveMesh::Cube, shared, {2, 0, 0});
    own.SetColor({0.1f, 0.2f, 0.3f, 1});
    // The flag goes on this renderer's own material; the plain renderer sharing the original must
    // keep zero emission, as checked below.
    own.material().emission = true;
    own.SetEmissionColor({0.5f, 0.25f, 0, 1});
    own.SetTextureOffset({0, 0.75f});
    EXPECT_EQ(Count().drawCalls, 1) << "a renderer's own copy does not split the batch";
    const auto& inst = Batch(PrimitiveMesh::Cube)->instances;
    ASSERT_EQ(inst.size(), 2u);
    EXPECT_EQ(inst[0].color, glm::vec4(0.8f, 0.3f, 0.2f, 1));
    EXPECT_EQ(inst[0].emission, glm::vec4(0.0f));
    // Column 3 of the model matrix is the translation, so this ties instance 0 to the piece at x =
    // 1.
    EXPECT_EQ(glm::vec3(inst[0].model[3]), glm::vec3(1, 0, 0));
    EXPECT_EQ(inst[1].color, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    // Only the three colour channels of the emission travel: the alpha of 1 set above arrives as
    // 0.
    EXPECT_EQ(inst[1].emission, glm::vec4(0.5f, 0.25f, 0, 0));
    EXPECT_EQ(inst[1].texOffset.y, 0.75f);
    EXPECT_EQ(glm::vec3(inst[1].model[3]), glm::vec3(2, 0, 0));
    (void)plain;
}

TEST_F(RenderBatcherTest, NothingThreeDimensionalWithoutAnEnabledCamera) {
    Add(PrimitiveMesh::Sphere, NewMaterial({1, 1, 1, 1}));
    tw.scene().FindObjectOfType<platform::Camera>()->SetEnabled(false);
    const platform::RenderStats s = Count();
    EXPECT_FALSE(frame.view.hasCamera);
    EXPECT_EQ(s.drawCalls, 0);
}

TEST_F(RenderBatcherTest, ParticleBurstJoinsTheCubeBatchAndEnds) {
    Add(PrimitiveMesh::Cube, NewMaterial({1, 1, 1, 1}));
    auto& fx = tw.Create("Sparks").AddComponent<platform::ParticleEffect>();
    fx.burstCount = 12;
    fx.duration = 0.5f;
    fx.Play();
    tw.Step(6);
    platform::RenderStats s = Count();
    EXPECT_EQ(s.drawCalls, 1);
    // One cube and 12 particles: the burst adds instances to the untextured cube batch instead of
    // a draw call.
    EXPECT_EQ(s.instances, 13);
    // This is the whole duration again, so the burst is over however much time the six steps took.
    tw.StepSeconds(0.5);
    EXPECT_EQ(Count().instances, 1);
}

// Between frames the batches are kept: what a frame changes must show in the next one's
// instances, and nothing else is rewritten or uploaded.
struct SixPieces : BatcherScene {
    // Piece i stands at x = i. The closing Count takes the first full upload, so that it does not
    // hide what a test changes.
    SixPieces() {
        auto grey = NewMaterial({0.5f, 0.5f, 0.5f, 1});
        for (int i = 0; i < 6; ++i) pieces.push_back(&Add(PrimitiveMesh::Cube, grey, {float(i), 0, 0}));
        Count();
    }

    // The x positions the cube batch draws, in any order.
    std::multiset<float> Positions() const {
        // A multiset keeps duplicates, so a piece drawn twice fails the comparison just as a
        // missing one does.
        std::multiset<float> xs;
        if (const platform::DrawBatch* b = Batch(PrimitiveMesh::Cube))
            for (const auto& inst : b->instances) xs.insert(inst.model[3].x);
        return xs;
    }

    std::vector<MeshRenderer*> pieces;
};

class RenderBatcherChangesTest : public ::testing::Test, public SixPieces {};

TEST_F(RenderBatcherChangesTest, AnUnchangedFrameReusesItsData) {
    // Copied as a number before the rebuild, because the batch itself is updated in place by
    // Count.
    const std::uint64_t revision = Batch(PrimitiveMesh::Cube)->revision;
    const platform::RenderStats s = Count();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instances, 6);
    EXPECT_EQ(s.instanceUploads, 0);
    EXPECT_EQ(s.uploadedInstances, 0);
    EXPECT_EQ(Batch(PrimitiveMesh::Cube)->revision, revision);
}

TEST(RenderBatcherChanges, ChangesShowInTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(SixPieces&)> change;
        // The x positions expected after the change, to be compared without regard to instance
        // order.
        std::multiset<float> positions;
    };
    const std::vector<Case> cases = {
        {"destroyed", [](auto& t) { t.tw.scene().Destroy(t.pieces[1]->gameObject()); }, {0, 2, 3, 4, 5}},
        {"disabled", [](auto& t) { t.pieces[0]->SetEnabled(false); }, {1, 2, 3, 4, 5}},
        {"deactivated", [](auto& t) { t.pieces[5]->gameObject().SetActive(false); }, {0, 1, 2, 3, 4}},
        {"moved", [](auto& t) { t.pieces[2]->transform().SetLocalPosition({9, 0, 0}); }, {0, 1, 9, 3, 4, 5}},
        {"two destroyed", [](auto& t) {
             t.tw.scene().Destroy(t.pieces[0]->gameObject());
             t.tw.scene().Destroy(t.pieces[5]->gameObject());
         }, {1, 2, 3, 4}},
        {"disabled and shown again", [](auto& t) {
             // Both switches happen before the next build, so the batcher meets only their net
             // result: the piece must be there once.
             t.pieces[3]->SetEnabled(false);
             t.pieces[3]->SetEnabled(true);
         }, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SixPieces t;
        c.change(t);
        // Destroy only marks the object; the step lets it leave the world before the batches are
        // rebuilt.
        t.tw.Step();
        t.Count();
        EXPECT_EQ(t.Positions(), c.positions);
        t.tw.Step();
        EXPECT_EQ(t.Count().uploadedInstances, 0) << "settled again";
    }
}

TEST_F(RenderBatcherChangesTest, AMovedOrRecolouredPieceRewritesOnlyItsInstance) {
    pieces[4]->transform().SetLocalPosition({4, 2, 0});
    platform::RenderStats s = Count();
    EXPECT_EQ(s.instanceUploads, 1);
    EXPECT_EQ(s.uploadedInstances, 1);
    EXPECT_EQ(Batch(PrimitiveMesh::Cube)->instances[4].model[3].y, 2.0f);

    pieces[3]->SetColor({0, 1, 0, 1});
    // The move above was uploaded by the previous Count, so only the recoloured instance may be
    // counted now.
    s = Count();
    EXPECT_EQ(s.uploadedInstances, 1);
    EXPECT_EQ(Batch(PrimitiveMesh::Cube)->instances[3].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(Batch(PrimitiveMesh::Cube)->instances[2].color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

// A hole near the start of a big batch and a moving piece at its end are two small uploads,
// not the whole span between them; many scattered changes merge into a few ranges.
TEST(RenderBatcherChanges, ScatteredChangesUploadOnlyWhatChanged) {
    BatcherScene t;
    auto grey = NewMaterial({0.5f, 0.5f, 0.5f, 1});
    std::vector<MeshRenderer*> pieces;
    for (int i = 0; i < 1000; ++i) pieces.push_back(&t.Add(PrimitiveMesh::Cube, grey, {float(i), 0, 0}));
    t.Count();
    // What a device holds after uploading only the changed ranges must be the whole batch.
    std::vector<platform::InstanceData> held = t.Batch(PrimitiveMesh::Cube)->instances;
    // Plays the device's part: it copies just the changed ranges into its old data and compares
    // the result with the full batch. A change left out of the ranges shows up as a stale model
    // matrix.
    auto expectHeldMatches = [&] {
        const platform::DrawBatch& b = *t.Batch(PrimitiveMesh::Cube);
        // The batch may have shrunk since the last upload, and the ranges refer to its new size.
        held.resize(b.instances.size());
        for (const platform::InstanceRange& r : b.changed)
            std::copy(b.instances.begin() + long(r.begin), b.instances.begin() + long(r.end), held.begin() + long(r.begin));
        for (size_t i = 0; i < held.size(); ++i)
            ASSERT_EQ(held[i].model, b.instances[i].model) << "instance " << i;
    };

    t.tw.scene().Destroy(pieces[3]->gameObject());
    t.tw.Step();
    pieces[998]->transform().SetLocalPosition({-1, 2, 0});
    platform::RenderStats s = t.Count();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instanceUploads, 1);
    // Closing the gap by shifting would rewrite the 996 instances after it. A limit of 2 leaves
    // room for one instance to fill the hole and for the moved piece.
    EXPECT_LE(s.uploadedInstances, 2);
    expectHeldMatches();
    const platform::DrawBatch& batch = *t.Batch(PrimitiveMesh::Cube);
    ASSERT_EQ(batch.instances.size(), 999u);
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < batch.changed.size(); ++i)
        EXPECT_LT(batch.changed[i].end, batch.changed[i + 1].begin) << "ascending and apart";

    for (int i = 0; i < 100; ++i) {
        // Touches pieces 5, 6, 15, 16 and so on up to 996, which avoids the destroyed piece 3.
        pieces[10 * i + 5]->SetColor({0, 1, 0, 1});
        pieces[10 * i + 6]->transform().SetLocalPosition({float(10 * i + 6), 1, 0});
    }
    s = t.Count();
    EXPECT_LE(t.Batch(PrimitiveMesh::Cube)->changed.size(), platform::kMaxChangedRanges);
    // All 200 touched instances must go up. Merging ranges to stay within the limit may carry
    // unchanged neighbours along, but never the whole batch of 999.
    EXPECT_GE(s.uploadedInstances, 200);
    EXPECT_LT(s.uploadedInstances, 999);
    expectHeldMatches();
    int green = 0;
    for (const auto& inst : t.Batch(PrimitiveMesh::Cube)->instances)
        if (inst.color == glm::vec4(0, 1, 0, 1)) {
            // Slots need not match creation order after the removal, so the x position tells
            // whether the colour reached the right piece.
            EXPECT_EQ(int(inst.model[3].x) % 10, 5);
            ++green;
        }
    EXPECT_EQ(green, 100);
}

TEST_F(RenderBatcherChangesTest, ANewTextureMovesThePieceToItsBatch) {
    // The texture decides the batch, so the piece must leave the untextured one as well as appear
    // in the new one; otherwise it would be drawn twice.
    pieces[0]->SetSharedMaterial(0, NewMaterial({1, 1, 1, 1}, "belt"));
    const platform::RenderStats s = Count();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(Positions(), (std::multiset<float>{1, 2, 3, 4, 5}));
    ASSERT_NE(Batch(PrimitiveMesh::Cube, "belt"), nullptr);
    EXPECT_EQ(Batch(PrimitiveMesh::Cube, "belt")->instances[0].model[3].x, 0.0f);
}

TEST_F(RenderBatcherChangesTest, AMovedParentMovesItsChildPieces) {
    platform::GameObject& vehicle = tw.Create("Vehicle");
    platform::GameObject& cabin = tw.scene().CreateObject("Cabin", &vehicle);
    cabin.transform().SetLocalPosition({20, 0, 0});
    // No mesh is chosen, so the test relies on Cube being the default: Positions reads the
    // untextured cube batch alone.
    cabin.AddComponent<MeshRenderer>().SetSharedMaterial(0, NewMaterial({1, 1, 0, 1}));
    // The cabin is drawn once at x = 20 first, so the next build has to notice a move made only on
    // its parent: 10 + 20 = 30.
    Count();
    vehicle.transform().SetLocalPosition({10, 0, 0});
    Count();
    EXPECT_EQ(Positions(), (std::multiset<float>{0, 1, 2, 3, 4, 5, 30}));
}

TEST_F(RenderBatcherChangesTest, ANewBatcherStartsFromEveryPiece) {
    platform::RenderBatcher other;
    platform::RenderFrame otherFrame;
    // The first batcher has already taken in these pieces, yet a second one must find all six
    // without any of them changing.
    other.Build(tw.world(), otherFrame);
    EXPECT_EQ(platform::CountFrame(otherFrame).instances, 6);
    pieces[0]->SetEnabled(false);
    EXPECT_EQ(Count().instances, 5) << "the first batcher takes over again";
}

TEST(PrimitiveMeshTest, EveryMeshIsClosedIndexedTrianglesWithUnitNormals) {
    for (PrimitiveMesh kind : platform::kAllPrimitiveMeshes) {
        SCOPED_TRACE(static_cast<int>(kind));
        const platform::MeshData m = platform::MakePrimitiveMesh(kind);
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    EXPECT_EQ(platform::MakePrimitiveMesh(PrimitiveMesh::Cube).indices.size(), 36u);
    // The rounded cube still fills the unit cube: its faces touch +-0.5 and its corners are cut in.
    const platform::MeshData cube = platform::MakePrimitiveMesh(PrimitiveMesh::RoundedCube);
    // Both start beyond the cube's +-0.5 on the far side, so the first vertex replaces them.
    glm::vec3 lo(1.0f), hi(-1.0f);
    float farthest = 0.0f;
    for (const auto& v : cube.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        farthest = std::max(farthest, glm::length(v.position));
    }
    EXPECT_NEAR(lo.x, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
    // A sharp corner of the unit cube lies sqrt(3 * 0.25), about 0.866, from the centre; every
    // vertex must stay below about 0.846.
    EXPECT_LT(farthest, std::sqrt(0.75f) - 0.02f) << "the corners are rounded";
}

}  // namespace
