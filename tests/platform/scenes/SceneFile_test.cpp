/*
 * These tests feed JSON scene text to the scene loader and check the world that results, or the
 * one-line error and the untouched running scene when the text is bad. Small component types
 * registered before each test give the text something to create, and their wake-up hook writes
 * object names to a journal, so the tests can tell which hooks ran and in what order. Good text is
 * parsed into a document and then built into a scene; bad text goes through a scene request whose
 * failure handler captures the message. The later tests write files to a temporary folder to cover
 * a scene that extends a base scene.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "HookJournal.h"
#include "TestWorld.h"
#include "platform/core/CallbackList.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scenes/SceneFile.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

using testing_support::HookJournal;

// Carries one field for each kind of value the tests read from a file: plain values, vectors, a
// rotation, references to an object, a transform and a component, lists and callbacks. Files can
// set just what RegisterTestComponents names, so a new field needs a line there too.
struct Probe : Component {
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec2 offset{0.0f};
    glm::vec3 size{1.0f};
    glm::vec4 colour{1.0f};
    // glm's constructor takes w first, so this is the rotation that turns nothing.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Probe> peer;
    std::vector<int> numbers;
    // The size is part of the type, so a file must give exactly two elements; null is a valid
    // element and leaves that slot empty.
    std::array<Ref<GameObject>, 2> pair;
    std::vector<Ref<GameObject>> list;
    CallbackList onPress;

    // This counter and the two members after it are not registered as fields. A file cannot set
    // them, so a changed value proves that a method or hook ran.
    int hits = 0;
    std::string heard;
    // Stays at -1 when Awake has not run or found no peer, which keeps those cases apart from a
    // peer whose count is 0.
    int peerCountAtAwake = -1;

    // Records the owner's name, not the component, so an object with two probes appears twice in
    // the journal. Reading the peer's count here shows whether the peer's fields were already
    // filled in when this hook ran.
    void Awake() override {
        HookJournal::Note(gameObject().name());
        if (peer) peerCountAtAwake = peer->count;
    }
    // Hit and Say accumulate instead of assigning, so a callback that ran twice would show: Hit
    // with 3 would leave 6, and Say with "go" would leave "gogo".
    void Hit(int n) { hits += n; }
    void Say(std::string s) { heard += s; }
    // Adds a step far larger than the argument passed to Hit in these tests, so the total in hits
    // tells which of the two methods was called.
    void Ping() { hits += 100; }
};

// Exists for its single reference, which is registered with Required: leaving the field out and
// setting it to null are both errors, each with its own message.
struct Needy : Component {
    Ref<GameObject> target;
};

// A type whose scene check relates two fields, the way a slot index must point into its list.
struct Ranged : Component {
    // Both bounds start at 0, which passes the check. A file that sets lo to 3 and leaves hi out
    // therefore fails with "0 is below lo (3)".
    int lo = 0;
    int hi = 0;
};
struct WideRanged : Ranged {};  // takes over the check of Ranged

// A second transform type, chosen by the key "anchored" in place of "transform". An object may
// have one or the other, not both.
struct Anchored : Transform {
    using Transform::Transform;
    glm::vec2 sizeDelta{0.0f};
};

// Called from SetUp, so it runs before each test. The type names given here are what the JSON uses
// in "type", and the field and method names are its keys and callback targets.
void RegisterTestComponents() {
    ComponentRegistry& r = ComponentRegistry::Get();
    // The order of the Field calls shows in a message: the unknown-field case expects the list to
    // begin "flag, count, speed, label". Moving these lines breaks that case.
    r.Register<Probe>("Probe")
        .Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("size", &Probe::size)
        .Field("colour", &Probe::colour)
        .Field("turn", &Probe::turn)
        .Field("target", &Probe::target)
        .Field("anchor", &Probe::anchor)
        .Field("peer", &Probe::peer)
        .Field("numbers", &Probe::numbers)
        .Field("pair", &Probe::pair)
        .Field("list", &Probe::list)
        .Field("onPress", &Probe::onPress)
        .Method("Hit", &Probe::Hit)
        .Method("Say", &Probe::Say)
        .Method("Ping", &Probe::Ping);
    // Required replaces Field here; with Field, a file could leave the reference out, as the Probe
    // without a target in the tests below does.
    r.Register<Needy>("Needy").Required("target", &Needy::target);
    // The check returns nothing when the component is sound, or the name of the field to blame
    // with the reason. The loader puts the file, object and type in front, giving for example:
    // Ranged field "hi": 1 is below lo (2).
    r.Register<Ranged>("Ranged")
        .Field("lo", &Ranged::lo)
        .Field("hi", &Ranged::hi)
        .Check([](const Ranged& c) -> std::optional<FieldFault> {
            // Equal bounds pass, so a component with no fields set, 0 and 0, is accepted.
            if (c.hi >= c.lo) return std::nullopt;
            return FieldFault{"hi", std::to_string(c.hi) + " is below lo (" + std::to_string(c.lo) + ")"};
        });
    // Brings over the fields lo and hi as well as the check. Errors still name the type the file
    // used, so a fault found by the inherited check reads "WideRanged field", not "Ranged field".
    r.Register<WideRanged>("WideRanged").Inherits<Ranged>();
    // The loader passes the value found under the "anchored" key as v. A FieldError thrown here
    // needs to say only what is wrong with the value, since the loader adds the file, the object
    // and the field "anchored".
    r.RegisterTransformKind("anchored", [](GameObject& owner, const nlohmann::json& v) -> std::unique_ptr<Transform> {
        auto t = std::make_unique<Anchored>(owner);
        // Must come before the loop: nlohmann's iterators have a key() only when they walk an
        // object, and using it on a list would throw a different exception with a less useful
        // message.
        if (!v.is_object()) throw FieldError("expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Refusing unknown keys turns a misspelling into an error instead of a silently
            // ignored setting. An empty object passes and leaves sizeDelta at 0, 0.
            if (it.key() != "sizeDelta") throw FieldError("unknown key \"" + it.key() + "\"");
            // Writes two floats starting at the address of x, which relies on glm::vec2 keeping y
            // directly after x.
            codec::ReadFloats(it.value(), &t->sizeDelta.x, 2, 2, "sizeDelta");
        }
        return t;
    });
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types have to be known before a scene is built, because component names and
        // transform keys are looked up in the registry.
        RegisterTestComponents();
    }

    // Parsing happens before the world is involved, so a parse error goes straight to the calling
    // test. The builder captures doc by reference, and doc lives only until Load returns, so the
    // builder must not be kept for later. The scene gets build index 5.
    void Load(const std::string& text) {
        SceneDocument doc = ParseSceneText(text, "good.json");
        tw.LoadBuilt([&](Scene& s) { BuildScene(doc, s); }, 5, "good");
    }
    // Returns the first object with that name in scene order, so for generated objects that share
    // a name it finds the earliest. Inactive objects and templates are found too. A name that
    // matches nothing throws, which fails the test at once instead of handing back a null.
    GameObject& Named(std::string_view name) {
        for (const auto& o : tw.scene().objects())
            if (o->name() == name) return *o;
        throw std::runtime_error("no object " + std::string(name));
    }

    // Declared before the world on purpose to maintain: members are destroyed in reverse order, so
    // the journal outlives the world whose probes report to it.
    HookJournal awakes;  // names of the objects whose probe woke, in order
    TestWorld tw;
};

// ---- bad files: one line each, and the running scene is left as it was

struct BadCase {
    // Becomes the test's name once punctuation and spaces are replaced, so labels must still
    // differ after that replacement.
    const char* label;
    // Raw strings hold the one-line files. Cases that need a real line break in the JSON use
    // ordinary strings with \n, since their expected line and column depend on it.
    const char* text;
    const char* error;  // the whole line, or its start when it ends in "..."
};

// Errors name an object by its id, or by its position, as in #0, when it has no usable id.
// Generated instances use the generator's id, a dot and the index, such as p.1. Two grid cases
// guard the size limit against arithmetic: 4294967296 times itself is 2 to the power 64, which
// wraps to 0 in 64 bits, and 0 times 99999999999 is 0, yet both must be refused as too many.
const BadCase kBadCases[] = {
    {"malformed JSON", "{\"objects\": [\n  {\"id\": \"a\",, \"name\": \"A\"}\n]}",
     "bad.json: line 2, column 14: malformed JSON: syntax error while parsing object key..."},
    {"truncated JSON", "{\"objects\": [", "bad.json: line 1, column 14: malformed JSON: ..."},
    {"top level not an object", "[]", "bad.json: expected an object with \"objects\", got a list"},
    {"unknown top-level key", R"({"objects": [], "grids": []})", "bad.json: unknown top-level key \"grids\""},
    {"unknown component", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Nope"}]}]})",
     "bad.json: object \"a\" (A), component 0: unknown component type \"Nope\""},
    {"unknown field", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"sped": 1}}]}]})",
     "bad.json: object \"a\" (A), Probe field \"sped\": unknown field (Probe has flag, count, speed, label, ..."},
    {"wrong type", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"count": "three"}}]}]})",
     "bad.json: object \"a\" (A), Probe field \"count\": expected an int, got a string"},
    {"wrong vector size", R"({"objects": [{"id": 7, "name": "A", "components": [{"type": "Probe", "fields": {"size": [1, 2]}}]}]})",
     "bad.json: object \"7\" (A), Probe field \"size\": expected vec3 (a list of 3 numbers), got a list"},
    {"wrong list element", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"numbers": [1, 2.5]}}]}]})",
     "bad.json: object #0 (A), Probe field \"numbers\": element 1: expected an int, got a number"},
    {"fixed-length list of the wrong length", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"pair": [null]}}]}]})",
     "bad.json: object #0 (A), Probe field \"pair\": expected a list of exactly 2 elements, got 1"},
    {"dangling reference", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"target": {"ref": "ghost"}}}]}]})",
     "bad.json: object \"a\" (A), Probe field \"target\": no object has the id \"ghost\""},
    {"component reference to an object without it",
     R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"peer": {"ref": "b"}}}]}, {"id": "b", "name": "B"}]})",
     "bad.json: object \"a\" (A), Probe field \"peer\": object 'B' has no Probe component"},
    {"missing required reference", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Needy"}]}]})",
     "bad.json: object \"a\" (A), Needy field \"target\": missing required object reference"},
    {"null required reference", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Needy", "fields": {"target": null}}]}]})",
     "bad.json: object \"a\" (A), Needy field \"target\": a required reference is null"},
    {"duplicate id", R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})",
     "bad.json: object \"a\" (B), field \"id\": duplicate id \"a\", already used by object \"a\" (A)"},
    {"plain id taken by a later generator's instance",
     R"({"objects": [{"id": "p.1", "name": "Plain"}, {"id": "p", "name": "Gen", "positions": [[0, 0, 0], [1, 0, 0], [2, 0, 0]]}]})",
     "bad.json: object \"p.1\" (Gen), field \"id\": duplicate id \"p.1\", already used by object \"p.1\" (Plain)"},
    {"generator's instance id taken by a later plain object",
     R"({"objects": [{"id": "p", "name": "Gen", "positions": [[0, 0, 0], [1, 0, 0]]}, {"id": "p.0", "name": "Plain"}]})",
     "bad.json: object \"p.0\" (Plain), field \"id\": duplicate id \"p.0\", already used by object \"p.0\" (Gen)"},
    {"two generators of one id",
     R"({"objects": [{"id": "p", "name": "G1", "positions": [[0, 0, 0]]}, {"id": "p", "name": "G2", "grid": {"count": [2, 1]}}]})",
     "bad.json: object \"p.0\" (G2), field \"id\": duplicate id \"p.0\", already used by object \"p.0\" (G1)"},
    {"reference past a generator's instances",
     R"({"objects": [{"id": "p", "name": "Gen", "positions": [[0, 0, 0]]}, {"id": "c", "name": "C", "parent": "p.1"}]})",
     "bad.json: object \"c\" (C), field \"parent\": no object has the id \"p.1\""},
    {"duplicate id across int and string", R"({"objects": [{"id": 3, "name": "A"}, {"id": "3", "name": "B"}]})",
     "bad.json: object \"3\" (B), field \"id\": duplicate id \"3\", already used by object \"3\" (A)"},
    {"dangling parent", R"({"objects": [{"id": "a", "name": "A", "parent": "nowhere"}]})",
     "bad.json: object \"a\" (A), field \"parent\": no object has the id \"nowhere\""},
    {"parent cycle", R"({"objects": [{"id": "a", "name": "A", "parent": "b"}, {"id": "b", "name": "B", "parent": "a"}]})",
     "bad.json: object \"a\" (A), field \"parent\": the chain of parents leads back to this object"},
    {"own parent", R"({"objects": [{"id": "a", "name": "A", "parent": "a"}]})",
     "bad.json: object \"a\" (A), field \"parent\": the chain of parents leads back to this object"},
    {"unknown object key", R"({"objects": [{"id": "a", "name": "A", "colour": [1, 0, 0]}]})",
     "bad.json: object \"a\" (A), field \"colour\": unknown key"},
    {"line break in a key", R"({"objects": [{"id": "a", "name": "A", "col\nour": [1, 0, 0]}]})",
     "bad.json: object \"a\" (A), field \"col\\nour\": unknown key"},
    {"wrong object value type", R"({"objects": [{"id": "a", "name": "A", "active": "yes"}]})",
     "bad.json: object \"a\" (A), field \"active\": expected a bool, got a string"},
    {"bad id type", R"({"objects": [{"id": [1], "name": "A"}]})",
     "bad.json: object #0 (A), field \"id\": an id is a string or an int, got a list"},
    {"unknown transform key", R"({"objects": [{"id": "a", "name": "A", "transform": {"postion": [0, 0, 0]}}]})",
     "bad.json: object \"a\" (A), field \"transform.postion\": unknown key (a transform has position, rotation and scale)"},
    {"two transform kinds", R"({"objects": [{"id": "a", "name": "A", "transform": {}, "anchored": {}}]})",
     "bad.json: object \"a\" (A), field \"anchored\": the object already has a \"transform\""},
    {"bad transform kind value", R"({"objects": [{"id": "a", "name": "A", "anchored": {"pivot": [0, 0]}}]})",
     "bad.json: object \"a\" (A), field \"anchored\": unknown key \"pivot\""},
    {"callback with an unknown method",
     R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"onPress": [{"target": {"ref": "a"}, "component": "Probe", "method": "Jump"}]}}]}]})",
     "bad.json: object \"a\" (A), Probe field \"onPress\": callback 0: Probe has no scene-callable method \"Jump\""},
    {"callback with a wrong argument",
     R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"onPress": [{"target": {"ref": "a"}, "component": "Probe", "method": "Hit", "arg": "x"}]}}]}]})",
     "bad.json: object \"a\" (A), Probe field \"onPress\": callback 0: Hit takes an int argument"},
    {"grid without count", R"({"objects": [{"id": "p", "name": "P", "grid": {"step": [1, 1]}}]})",
     "bad.json: object \"p\" (P), field \"grid.count\": missing"},
    {"grid with a negative count", R"({"objects": [{"id": "p", "name": "P", "grid": {"count": [-1, 2]}}]})",
     "bad.json: object \"p\" (P), field \"grid.count\": expected [nx, nz] (two ints of 0 or more), got a list"},
    {"grid whose nx * nz wraps around 64 bits",
     R"({"objects": [{"id": "p", "name": "P", "grid": {"count": [4294967296, 4294967296]}}]})",
     "bad.json: object \"p\" (P), field \"grid.count\": more than 1000000 objects"},
    {"grid with one huge side", R"({"objects": [{"id": "p", "name": "P", "grid": {"count": [0, 99999999999]}}]})",
     "bad.json: object \"p\" (P), field \"grid.count\": more than 1000000 objects"},
    {"generators above the file's limit together",
     R"({"objects": [{"id": "p", "name": "P", "grid": {"count": [1000, 1000]}}, {"id": "q", "name": "Q", "positions": []},
                    {"id": "r", "name": "R", "grid": {"count": [1000, 1000]}}]})",
     "bad.json: object \"r\" (R), field \"grid.count\": the file would hold more than 2000000 objects"},
    {"number beyond a double", "{\"objects\": [\n  {\"name\": \"A\", \"transform\": {\"position\": [1e999, 0, 0]}}\n]}",
     "bad.json: line 2, column ..."},
    {"override out of range", R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0]], "overrides": [{"index": 1}]}]})",
     "bad.json: object \"p\" (P), field \"overrides\" element 0: \"index\" must be an instance index from 0 to 1 (excluded)"},
    {"override with both index and indexes", R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0]], "overrides": [{"index": 0, "indexes": [0]}]}]})",
     "bad.json: object \"p\" (P), field \"overrides\" element 0: an override has \"index\" (one instance) or \"indexes\" (a list of them), one of the two"},
    {"override indexes out of range", R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0], [1, 0, 0]], "overrides": [{"indexes": [1, 2]}]}]})",
     "bad.json: object \"p\" (P), field \"overrides\" element 0: \"indexes\" element 1 must be an instance index from 0 to 2 (excluded)"},
    {"override indexes empty", R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0]], "overrides": [{"indexes": []}]}]})",
     "bad.json: object \"p\" (P), field \"overrides\" element 0 \"indexes\": an empty list overrides nothing"},
    {"instance in two override lists", R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0], [1, 0, 0]], "overrides": [{"indexes": [0, 1]}, {"index": 1}]}]})",
     "bad.json: object \"p\" (P), field \"overrides\" element 1: instance 1 is overridden twice"},
    {"grid runs overlapping", R"({"objects": [{"id": "p", "name": "P", "grid": {"count": [4, 2], "runs": [[0, 3], [2, 1]]}}]})",
     "bad.json: object \"p\" (P), field \"grid.runs\" element 1: runs must rise and not overlap: cell 2 comes too early"},
    {"grid run past the end", R"({"objects": [{"id": "p", "name": "P", "grid": {"count": [4, 2], "runs": [[6, 3]]}}]})",
     "bad.json: object \"p\" (P), field \"grid.runs\" element 0: the run passes the grid's last cell 7"},
    {"grid run of nothing", R"({"objects": [{"id": "p", "name": "P", "grid": {"count": [4, 2], "runs": [[1, 0]]}}]})",
     "bad.json: object \"p\" (P), field \"grid.runs\" element 0: expected [first, count] (a cell number and a count of 1 or more), got a list"},
    {"override of a missing component", R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0]], "overrides": [{"index": 0, "components": {"Probe": {}}}]}]})",
     "bad.json: object \"p\" (P), field \"overrides\" element 0: the object has no Probe component"},
    {"override with a wrong field type",
     R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0], [1, 0, 0]], "components": [{"type": "Probe"}], "overrides": [{"index": 1, "components": {"Probe": {"flag": 1}}}]}]})",
     "bad.json: object \"p.1\" (P), Probe field \"flag\": expected a bool, got an int"},
    {"fault found by the type's check",
     R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Ranged", "fields": {"lo": 2, "hi": 1}}]}]})",
     "bad.json: object \"a\" (A), Ranged field \"hi\": 1 is below lo (2)"},
    {"fault found by an inherited check",
     R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe"}, {"type": "WideRanged", "fields": {"lo": 1, "hi": 0}}]}]})",
     "bad.json: object \"a\" (A), WideRanged field \"hi\": 0 is below lo (1)"},
    {"fault found by a check in a template",
     R"({"objects": [{"id": "t", "name": "T", "template": true, "components": [{"type": "Ranged", "fields": {"lo": 3}}]}]})",
     "bad.json: object \"t\" (T), Ranged field \"hi\": 0 is below lo (3)"},
    {"fault found by a check after an override",
     R"({"objects": [{"id": "p", "name": "P", "positions": [[0, 0, 0], [1, 0, 0]], "components": [{"type": "Ranged"}], "overrides": [{"index": 1, "components": {"Ranged": {"lo": 5}}}]}]})",
     "bad.json: object \"p.1\" (P), Ranged field \"hi\": 0 is below lo (5)"},
    {"generated object with its own position", R"({"objects": [{"name": "P", "positions": [], "transform": {"position": [1, 0, 0]}}]})",
     "bad.json: object #0 (P), field \"transform.position\": a generated object takes its position from \"grid\" or \"positions\""},
};

// Joins the shared fixture with a table row as parameter, so each row runs as its own test with a
// fresh world.
class BadSceneFile : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFile, GivesOneLineAndKeepsTheRunningScene) {
    const BadCase& c = GetParam();
    // Puts a known scene in place first, with index 3 and a single object, so the checks at the
    // end can tell it from the requested scene with index 4.
    tw.LoadBuilt([](Scene& s) { s.CreateObject("Old"); }, 3, "old");
    Scene* before = &tw.scene();
    // Starts the journal afresh, so that anything in it afterwards was written during the failed
    // request.
    awakes.clear();
    std::string error;
    // Parsing and building both happen inside the builder, so a fault in either stage reaches the
    // same handler. If the file were wrongly accepted, error would stay empty and the comparison
    // below would fail.
    tw.world().RequestScene(4, "bad", [&](Scene& s) { BuildScene(ParseSceneText(c.text, "bad.json"), s); },
                            [&](const std::exception& e) { error = e.what(); });
    std::string expected = c.error;
    if (expected.size() > 3 && expected.substr(expected.size() - 3) == "...")
        EXPECT_EQ(error.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3)) << error;
    else
        EXPECT_EQ(error, expected);
    // Holds even when the bad text itself spans lines or has a line break inside a key; the
    // message shows such a break as a backslash and n.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Compares addresses, so a new scene that merely looked the same would not pass.
    EXPECT_EQ(&tw.scene(), before);
    EXPECT_EQ(tw.scene().buildIndex(), 3);
    // One object means that nothing from the refused file was added to the old scene, even when
    // the fault came after some objects had been read.
    ASSERT_EQ(tw.scene().objects().size(), 1u);
    EXPECT_TRUE(awakes.empty()) << "a hook of the dropped scene ran";
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so other characters
// become underscores: "own parent" turns into own_parent.
INSTANTIATE_TEST_SUITE_P(Table, BadSceneFile, ::testing::ValuesIn(kBadCases), [](const auto& info) {
    std::string name;
    // The cast matters because isalnum has undefined behaviour for negative values, which a plain
    // char can hold.
    for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// ---- a good file, every feature once

const char* kGoodFile = R"({"objects": [
  {"id": "level", "name": "Level", "tag": "Level"},
  {"id": "late", "name": "Late Child", "parent": "hub"},
  {"id": "hub", "name": "Hub", "parent": "level",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [
     {"type": "Probe", "fields": {
       "flag": true, "count": 4, "speed": 2.5, "label": "hub", "offset": [1, 2], "size": [3, 4, 5],
       "colour": [0.5, 0.25, 0], "turn": [0, 180, 0],
       "target": {"ref": "late"}, "anchor": {"ref": 12}, "peer": {"ref": "button", "component": "Probe"},
       "numbers": [1, 2, 3], "pair": [{"ref": "late"}, null], "list": [{"ref": "level"}, null, {"ref": "late"}],
       "onPress": [{"target": {"ref": "button"}, "component": "Probe", "method": "Hit", "arg": 3},
                   {"target": {"ref": "button"}, "component": "Probe", "method": "Say", "arg": "go"},
                   {"target": {"ref": "hub"}, "component": "Probe", "method": "Ping"}]}},
     {"type": "Probe", "enabled": false}]},
  {"id": 12, "name": "Twelve", "parent": "level", "active": false, "tag": "Hidden"},
  {"id": "button", "name": "Button", "anchored": {"sizeDelta": [200, 80]},
   "components": [{"type": "Probe", "fields": {"count": 9, "peer": {"ref": "hub"}}}]},
  {"id": "coin", "name": "Coin", "template": true,
   "components": [{"type": "Probe", "fields": {"target": {"ref": "coinChild"}, "peer": {"ref": "button"}}}]},
  {"id": "coinChild", "name": "Coin Child", "parent": "coin",
   "components": [{"type": "Probe", "fields": {"peer": {"ref": "coin"}}}]}
]})";

// Checks the built scene against kGoodFile part by part: order, hierarchy, transforms, the fields
// of Hub's first probe, and finally the callbacks.
TEST_F(SceneFileTest, GoodFileBuildsObjectsHierarchyAndFields) {
    Load(kGoodFile);
    Scene& s = tw.scene();
    EXPECT_EQ(s.buildIndex(), 5);
    std::vector<std::string> order;
    // Scene order follows the file, so Late Child stays ahead of its parent Hub. Linking parents
    // must not reorder the objects.
    for (const auto& o : s.objects()) order.push_back(o->name());
    EXPECT_EQ(order, (std::vector<std::string>{"Level", "Late Child", "Hub", "Twelve", "Button", "Coin", "Coin Child"}));

    GameObject& level = Named("Level");
    GameObject& hub = Named("Hub");
    GameObject& late = Named("Late Child");
    GameObject& twelve = Named("Twelve");
    // Four of the seven objects name a parent, which leaves three roots, in file order.
    ASSERT_EQ(s.roots().size(), 3u);  // Level, Button, Coin
    EXPECT_EQ(s.roots()[1]->name(), "Button");
    EXPECT_EQ(hub.transform().parent(), &level.transform());
    // Children are numbered in file order among those with the same parent: Hub is listed before
    // Twelve under Level.
    EXPECT_EQ(hub.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(twelve.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(late.transform().parent(), &hub.transform());  // listed before its parent
    EXPECT_EQ(level.tag(), "Level");
    EXPECT_EQ(hub.tag(), "Untagged");
    EXPECT_FALSE(twelve.activeSelf());
    EXPECT_TRUE(late.activeInHierarchy());

    // Level has no transform of its own in the file, so Hub's world position equals the local
    // position given there.
    EXPECT_NEAR(hub.transform().position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(hub.transform().localEulerAngles().y, 90.0f, 1e-3f);
    // Late Child sets no scale; the 2 comes from Hub, its parent.
    EXPECT_NEAR(late.transform().lossyScale().x, 2.0f, 1e-5f);
    EXPECT_NE(dynamic_cast<Anchored*>(&Named("Button").transform()), nullptr);
    EXPECT_EQ(static_cast<Anchored&>(Named("Button").transform()).sizeDelta, glm::vec2(200, 80));

    auto probes = hub.GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    Probe& p = *probes[0];
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 4);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.label, "hub");
    EXPECT_EQ(p.offset, glm::vec2(1, 2));
    EXPECT_EQ(p.size, glm::vec3(3, 4, 5));
    EXPECT_EQ(p.colour, glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));  // alpha defaults to 1
    // A half turn about y has the quaternion y part sin(90 degrees) = 1. The sign is dropped
    // because a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::abs(p.turn.y), 1.0f, 1e-5f);
    EXPECT_EQ(p.target.Get(), &late);
    // The file refers to the number 12, an id written as an int, and the field's type decides that
    // the reference yields the object's transform instead of the object. The target being inactive
    // makes no difference.
    EXPECT_EQ(p.anchor.Get(), &twelve.transform());
    EXPECT_EQ(p.peer.Get(), Named("Button").GetComponent<Probe>());
    EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
    // Two separate references to the id "late" in differently shaped lists must lead to the same
    // object.
    EXPECT_EQ(p.pair[0].Get(), p.list[2].Get());
    EXPECT_FALSE(p.pair[1]);
    ASSERT_EQ(p.list.size(), 3u);
    EXPECT_EQ(p.list[0].Get(), &level);
    EXPECT_EQ(p.list[1].Get(), nullptr);
    EXPECT_FALSE(probes[1]->enabled());

    Probe& button = *Named("Button").GetComponent<Probe>();
    // Runs the three callbacks from the file: Hit with 3 and Say with "go" on Button's probe, then
    // Ping on Hub's own probe. Button ending at 3 and Hub at 100 shows that each call reached its
    // own target.
    p.onPress.Invoke();
    EXPECT_EQ(button.hits, 3);
    EXPECT_EQ(button.heard, "go");
    EXPECT_EQ(p.hits, 100);
}

TEST_F(SceneFileTest, HooksRunInFileOrderAfterEveryObjectIsBuilt) {
    Load(kGoodFile);
    // Only active objects wake; the template and its child wait.
    EXPECT_EQ(awakes, (std::vector<std::string>{"Hub", "Hub", "Button"}));
    // Hub wakes first, yet sees the fields of the Button's Probe, listed after it.
    EXPECT_EQ(Named("Hub").GetComponent<Probe>()->peerCountAtAwake, 9);
}

TEST_F(SceneFileTest, TemplatesWaitInactiveAndInstantiateWithRefsRepointed) {
    Load(kGoodFile);
    GameObject& coin = Named("Coin");
    EXPECT_TRUE(coin.isTemplate());
    EXPECT_FALSE(coin.activeInHierarchy());
    EXPECT_EQ(tw.scene().FindObjectOfType<Probe>(), Named("Hub").GetComponent<Probe>());
    // Drops the names recorded during loading, so the journal then holds just what Instantiate
    // wakes.
    awakes.clear();
    // The copy is an ordinary active object although its source is an inactive template, and the
    // source stays as it was.
    GameObject& copy = tw.scene().Instantiate(coin);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.isTemplate());
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copyChild = copy.transform().GetChild(0)->gameObject();
    // References inside the copied tree must point to the copies: the coin's target to the new
    // child, and the child's peer back to the new coin. Left alone, they would point into the
    // template, which never wakes.
    EXPECT_EQ(copy.GetComponent<Probe>()->target.Get(), &copyChild);
    EXPECT_EQ(copyChild.GetComponent<Probe>()->peer.Get(), copy.GetComponent<Probe>());
    EXPECT_EQ(copy.GetComponent<Probe>()->peer.Get(), Named("Button").GetComponent<Probe>());  // outside: kept
    // The parent wakes before the child, and the copies keep the template's names without any
    // suffix.
    EXPECT_EQ(awakes, (std::vector<std::string>{"Coin", "Coin Child"}));
    EXPECT_FALSE(coin.activeInHierarchy());
}

// ---- the compact form

TEST_F(SceneFileTest, GridAndPositionsGenerateObjectsInOrderWithOverrides) {
    // The grid fills along x first, then z. Instance i sits at the origin plus (i % 3) steps of 1
    // in x and (i / 3) steps of 2 in z, so instance 4 is at 10 + 1, 0, 20 + 2. The Marker entry
    // then refers to that instance by its generated id, p.4.
    Load(R"({"objects": [
      {"id": "floor", "name": "Floor"},
      {"id": "p", "name": "Piece", "tag": "Piece", "parent": "floor", "transform": {"scale": [0.5, 0.1, 0.5]},
       "grid": {"origin": [10, 0, 20], "count": [3, 2], "step": [1, 2]},
       "components": [{"type": "Probe", "fields": {"count": 7, "target": {"ref": "floor"}}}],
       "overrides": [{"index": 4, "name": "Hard Piece", "active": false, "components": {"Probe": {"flag": true, "count": 13}}}]},
      {"name": "Marker", "parent": "floor", "positions": [[0, 1, 0], [5, 1, 5]],
       "components": [{"type": "Probe", "fields": {"target": {"ref": "p.4"}}}]}
    ]})");
    GameObject& floor = Named("Floor");
    // Six pieces from the 3 by 2 grid, then two markers. Inactive children count as well.
    ASSERT_EQ(floor.transform().childCount(), 8);
    const glm::vec3 expected[] = {{10, 0, 20}, {11, 0, 20}, {12, 0, 20}, {10, 0, 22}, {11, 0, 22}, {12, 0, 22}};
    for (int i = 0; i < 6; ++i) {
        Transform& t = *floor.transform().GetChild(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(t.GetSiblingIndex(), i);
        // Exact comparison works here because these small whole numbers have exact float values.
        EXPECT_EQ(t.localPosition(), expected[i]);
        EXPECT_EQ(t.localScale(), glm::vec3(0.5f, 0.1f, 0.5f));
        EXPECT_EQ(t.gameObject().tag(), "Piece");
        Probe& probe = *t.gameObject().GetComponent<Probe>();
        EXPECT_EQ(probe.target.Get(), &floor);
        // The override replaces what it names, count and flag, and leaves the rest of the
        // generator's fields, such as the target checked above.
        EXPECT_EQ(probe.count, i == 4 ? 13 : 7);
        EXPECT_EQ(probe.flag, i == 4);
        EXPECT_EQ(t.gameObject().name(), i == 4 ? "Hard Piece" : "Piece");
        EXPECT_EQ(t.gameObject().activeSelf(), i != 4);
    }
    // The pieces take child slots 0 to 5 and the markers 6 and 7, so this is the second marker,
    // from position 5, 1, 5.
    GameObject& marker = floor.transform().GetChild(7)->gameObject();
    EXPECT_EQ(marker.transform().localPosition(), glm::vec3(5, 1, 5));
    EXPECT_EQ(marker.GetComponent<Probe>()->target.Get(), &floor.transform().GetChild(4)->gameObject());
}

// Runs name cells of the full grid as first cell and count. Cell c lies at x = c % 4 and z = (c /
// 4) * 2, so cell 9 gives 1, 0, 4. With no origin in the file, the grid starts at 0, 0, 0.
TEST_F(SceneFileTest, GridRunsKeepSomeCellsAndOneOverrideStandsForAListOfInstances) {
    Load(R"({"objects": [
      {"id": "floor", "name": "Floor"},
      {"id": "p", "name": "Piece", "parent": "floor", "grid": {"count": [4, 3], "step": [1, 2], "runs": [[1, 2], [5, 1], [9, 2]]},
       "components": [{"type": "Probe", "fields": {"count": 7}}],
       "overrides": [{"indexes": [0, 3], "name": "Hard Piece", "components": {"Probe": {"count": 13}}},
                     {"index": 4, "active": false}]}
    ]})");
    GameObject& floor = Named("Floor");
    ASSERT_EQ(floor.transform().childCount(), 5);
    // The runs keep cells 1, 2, 5, 9 and 10 of the 4 x 3 grid, in that order.
    const glm::vec3 expected[] = {{1, 0, 0}, {2, 0, 0}, {1, 0, 2}, {1, 0, 4}, {2, 0, 4}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        GameObject& piece = floor.transform().GetChild(i)->gameObject();
        EXPECT_EQ(piece.transform().localPosition(), expected[i]);
        // Override indexes count the instances that were kept, not grid cells: 0 and 3 here are
        // cells 1 and 9, and the inactive instance 4 is cell 10.
        const bool hard = i == 0 || i == 3;
        EXPECT_EQ(piece.name(), hard ? "Hard Piece" : "Piece");
        EXPECT_EQ(piece.GetComponent<Probe>()->count, hard ? 13 : 7);
        EXPECT_EQ(piece.activeSelf(), i != 4);
    }
}

// The instances of one override get the same values; what the file makes for them (a material)
// is made once and shared, as the generator's own fields are, until one of them asks for its own.
TEST_F(SceneFileTest, TheInstancesOfOneOverrideShareWhatItMakes) {
    // Instance 1 is left out of the override list so that it can show the generator's own values,
    // next to the three instances that take the overridden ones.
    Load(R"({"objects": [
      {"id": "floor", "name": "Floor"},
      {"id": "p", "name": "Piece", "parent": "floor", "positions": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0]],
       "components": [{"type": "MeshRenderer", "fields": {"materials": [{"name": "Plain", "color": [1, 1, 1]}]}},
                      {"type": "Probe", "fields": {"count": 7}}],
       "overrides": [{"indexes": [0, 2, 3], "name": "Hard Piece",
                      "components": {"MeshRenderer": {"materials": [{"name": "Hard", "color": [0.6, 0.3, 0.2]}]},
                                     "Probe": {"target": {"ref": "floor"}, "numbers": [4, 5]}}}]}
    ]})");
    GameObject& floor = Named("Floor");
    // Floor has no children but the pieces, so child number and instance number are the same.
    auto piece = [&](int i) -> GameObject& { return floor.transform().GetChild(i)->gameObject(); };
    auto renderer = [&](int i) -> MeshRenderer& { return *piece(i).GetComponent<MeshRenderer>(); };
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(renderer(i).sharedMaterial().name, "Hard");
        // Compares addresses, not contents: one material object serves the three instances. Equal
        // but separate copies would fail here.
        EXPECT_EQ(&renderer(i).sharedMaterial(), &renderer(0).sharedMaterial());
        EXPECT_FALSE(renderer(i).hasOwnCopy());
        const Probe& probe = *piece(i).GetComponent<Probe>();
        EXPECT_EQ(probe.target.Get(), &floor);
        EXPECT_EQ(probe.numbers, (std::vector<int>{4, 5}));
        // The override changes other fields of the same Probe, so count keeps the generator's 7.
        EXPECT_EQ(probe.count, 7);
    }
    EXPECT_EQ(renderer(1).sharedMaterial().name, "Plain");
    // The target set by the override must not leak into the instance that the override does not
    // list.
    EXPECT_EQ(piece(1).GetComponent<Probe>()->target.Get(), nullptr);
    // One piece changing its colour changes no other.
    renderer(2).SetColor({0, 0, 1, 1});
    // After the change this renderer reports the new colour through the same accessor, while
    // instances 0 and 3 keep the colour from the file, with alpha 1 filled in for the missing
    // fourth number.
    EXPECT_EQ(renderer(2).sharedMaterial().color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(renderer(0).sharedMaterial().color, glm::vec4(0.6f, 0.3f, 0.2f, 1.0f));
    EXPECT_EQ(renderer(3).sharedMaterial().color, glm::vec4(0.6f, 0.3f, 0.2f, 1.0f));
}

// A check sees a component with every field and override set, not one field at a time.
TEST_F(SceneFileTest, ChecksRunOnceEveryFieldAndOverrideIsSet) {
    // The numbers are picked to catch an early check: the second instance starts from 1 and 2, and
    // once its lo becomes 5 it would be refused against the old hi of 2 if the check ran before hi
    // became 6.
    Load(R"({"objects": [
      {"name": "Span", "positions": [[0, 0, 0], [1, 0, 0]],
       "components": [{"type": "Ranged", "fields": {"lo": 1, "hi": 2}}],
       "overrides": [{"index": 1, "components": {"Ranged": {"lo": 5, "hi": 6}}}]}
    ]})");
    std::vector<int> lows;
    for (const auto& o : tw.scene().objects()) lows.push_back(o->GetComponent<Ranged>()->lo);
    EXPECT_EQ(lows, (std::vector<int>{1, 5}));
}

TEST_F(SceneFileTest, MalformedJsonNamesLineAndColumnOfTheFault) {
    try {
        ParseSceneText("{\"objects\": [\n  {\"id\": \"a\"}\n  {\"id\": \"b\"}\n]}", "level.json");
        FAIL() << "no error";
    } catch (const SceneLoadError& e) {
        // The first 40 characters end just after "malformed ", which leaves the JSON parser's own
        // wording out of the comparison.
        EXPECT_EQ(std::string(e.what()).substr(0, 40), "level.json: line 3, column 3: malformed ");
    }
}

// ---- a scene on a base scene

class BaseSceneTest : public SceneFileTest {
protected:
    // Returns the full path, which is also the prefix that errors for the file carry. An existing
    // file of that name is replaced, which lets one test reuse level.json for many texts.
    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement. That closes the file,
        // so the text is on disk before the path is returned and read.
        std::ofstream(dir.path() / name) << text;
        return (dir.path() / name).string();
    }
    // Covers reading alone, without building a scene. An empty result means the file was read
    // without a SceneLoadError; other exceptions pass through and fail the test.
    std::string Error(const std::string& path) {
        try {
            ReadSceneFile(path);
        } catch (const SceneLoadError& e) {
            return e.what();
        }
        return "";
    }
    testing_support::TempDir dir;
};

// The scene's own objects may use ids from the base, as a parent ("floor") and as a reference
// target ("label"), and an edit is applied to the base object before the scene is built.
TEST_F(BaseSceneTest, BaseObjectsComeFirstChangedByEditsThenTheScenesOwn) {
    Write("yard.json", R"({"objects": [
      {"id": "floor", "name": "Floor"},
      {"id": "label", "name": "Label", "components": [{"type": "Probe", "fields": {"count": 1, "label": "Level ?"}}]}
    ]})");
    const std::string level = Write("level7.json", R"({"base": "yard.json",
      "edits": [{"id": "label", "tag": "Shown", "components": {"Probe": {"label": "Level 7"}}}],
      "objects": [{"id": "p", "name": "Piece", "parent": "floor", "positions": [[1, 0, 0], [2, 0, 0]],
                   "components": [{"type": "Probe", "fields": {"target": {"ref": "label"}}}],
                   "overrides": [{"indexes": [1], "name": "Hard Piece"}]}]})");
    const SceneDocument doc = ReadSceneFile(level);
    tw.LoadBuilt([&](Scene& s) { BuildScene(doc, s); }, 5, "level7");
    std::vector<std::string> order;
    for (const auto& o : tw.scene().objects()) order.push_back(o->name());
    // The two base objects keep their order and come before the two generated pieces. Only the
    // second piece carries the overridden name.
    EXPECT_EQ(order, (std::vector<std::string>{"Floor", "Label", "Piece", "Hard Piece"}));
    GameObject& label = Named("Label");
    EXPECT_EQ(label.tag(), "Shown");
    EXPECT_EQ(label.GetComponent<Probe>()->label, "Level 7");
    EXPECT_EQ(label.GetComponent<Probe>()->count, 1);  // fields the edit leaves alone stay
    GameObject& hard = Named("Hard Piece");
    EXPECT_EQ(hard.transform().localPosition(), glm::vec3(2, 0, 0));  // the scene's packed positions survive the merge
    // The reference must lead to the base's Label as changed by the edit, not to a second copy of
    // it.
    EXPECT_EQ(hard.GetComponent<Probe>()->target.Get(), &label);
    EXPECT_EQ(hard.transform().parent(), &Named("Floor").transform());
}

TEST_F(BaseSceneTest, BadBasesAndEditsNameTheFileAndTheEdit) {
    Write("yard.json", R"({"objects": [{"id": "label", "name": "Label", "components": [{"type": "Probe"}]}]})");
    // A base that names a base of its own, used below to show that bases do not chain.
    Write("deep.json", R"({"base": "yard.json", "objects": []})");
    const struct {
        const char* text;
        const char* error;  // after "<dir>/level.json: "
    } cases[] = {
        {R"({"base": "../yard.json", "objects": []})", "\"base\": \"../yard.json\" is not a scene file name in the same folder (like \"yard.json\")"},
        {R"({"base": "sub/yard.json", "objects": []})", "\"base\": \"sub/yard.json\" is not a scene file name in the same folder (like \"yard.json\")"},
        {R"({"base": 3, "objects": []})", "\"base\": expected a file name, got an int"},
        {R"({"base": "level.json", "objects": []})", "\"base\": a scene cannot be its own base"},
        {R"({"edits": [], "objects": []})", "\"edits\" change a base's objects, and the scene has no \"base\""},
        {R"({"base": "yard.json", "edits": [{"id": "nope"}], "objects": []})", "\"edits\" element 0: the base has no object with the id \"nope\""},
        {R"({"base": "yard.json", "edits": [{"id": "label", "components": {"Text": {}}}], "objects": []})",
         "\"edits\" element 0: object \"label\" has no Text component"},
        {R"({"base": "yard.json", "edits": [{"id": "label", "parent": "x"}], "objects": []})",
         "\"edits\" element 0: unknown key \"parent\" (an edit has id, name, tag, active and components)"},
        {R"({"base": "yard.json", "objects": [], "extra": 1})", "unknown top-level key \"extra\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The name level.json is fixed by the case in which the scene names itself as its base, so
        // the file must be called that for the loop to work.
        const std::string path = Write("level.json", c.text);
        EXPECT_EQ(Error(path), path + ": " + c.error);
    }
    // A fault in the base is reported under the base's path, so the message leads to the file that
    // has to be edited, not to the scene that uses it. The missing base below follows the same
    // rule.
    const std::string onDeep = Write("level.json", R"({"base": "deep.json", "objects": []})");
    EXPECT_EQ(Error(onDeep), (dir.path() / "deep.json").string() + ": a base scene holds \"objects\" only, not \"base\"");
    const std::string missing = Write("level.json", R"({"base": "gone.json", "objects": []})");
    EXPECT_EQ(Error(missing), (dir.path() / "gone.json").string() + ": cannot open the scene file");
    // A fault in a field an edit sets is found when the scene is built, like any other field's.
    const std::string badField = Write("level.json", R"({"base": "yard.json", "edits": [{"id": "label", "components": {"Probe": {"count": "x"}}}], "objects": []})");
    const SceneDocument doc = ReadSceneFile(badField);
    std::string error;
    // The document remembers the path it was read from, so a fault found at build time still
    // starts with the scene's full path.
    tw.world().RequestScene(4, "bad", [&](Scene& s) { BuildScene(doc, s); }, [&](const std::exception& e) { error = e.what(); });
    // The 33 characters after the path are: colon, space, object "label" (Label), Probe f. The
    // comparison stops at the first letter of "field".
    EXPECT_EQ(error.substr(0, badField.size() + 33), badField + ": object \"label\" (Label), Probe f");
}

}  // namespace
