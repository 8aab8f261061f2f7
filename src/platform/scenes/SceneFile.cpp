/*
 * Reads a scene's JSON text from disk, merges it with a base scene if it names one, and builds the
 * objects, components and parent links in a Scene. ReadSceneFile yields the document; BuildScene
 * hands it to a Builder, which turns entries into plans, settles ids and parents as plan indexes,
 * creates and links the objects, and only then reads component fields, since a field may refer to
 * an object further down. The plans point into the document and the registry, so both must stay
 * unchanged during a build. Faults reach the caller as SceneLoadError.
 */
#include "platform/scenes/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/scenes/QuickJson.h"

namespace platform {

namespace {
// Spells control characters as escapes, so that a name or key quoted from a scene file cannot
// break a message over several lines. Byte 0x1b becomes the four characters \x1b: the high half is
// 1 and the low half 11, hex digit b. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names
// readable.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else out += ch;
    }
    return out;
}
}  // namespace

// Escaping here covers each place that throws this error, so callers can put file text into a
// message as it is.
SceneLoadError::SceneLoadError(const std::string& what) : std::runtime_error(OneLine(what)) {}


using nlohmann::json;

namespace {

constexpr size_t kMaxGenerated = 1'000'000;  // per generator: a typo in "count" should not eat the memory
constexpr size_t kMaxObjects = 2'000'000;    // per file, plain and generated objects together

using FieldSet = std::vector<std::pair<const FieldInfo*, const json*>>;

// What one element of "components" asks for. The field values are still raw JSON, pointed to in
// the document; they are read only when the objects exist.
struct ComponentPlan {
    const ComponentType* type = nullptr;
    bool enabled = true;
    FieldSet fields;  // in file order
};

// What one element of "overrides" changes. A null name or tag, like -1 for `active`, leaves the
// generator's own value in force. Several instances may share one plan.
struct OverridePlan {
    const std::string* name = nullptr;
    const std::string* tag = nullptr;
    int active = -1;                                  // -1: as the generator says
    std::vector<std::pair<size_t, FieldSet>> fields;  // component index -> fields
};

// One element of "objects": a plain object or a generator of many.
struct EntryPlan {
    const json* desc = nullptr;
    size_t index = 0;
    std::string id;  // "" when the file gives none
    std::string name = "GameObject";
    std::string tag = "Untagged";
    bool active = true;
    bool isTemplate = false;
    const json* parent = nullptr;
    // Index into plans_ of the parent object, set by ResolveParents; -1 for an object at the root.
    // All instances of a generator share it.
    int parentPlan = -1;
    std::string kindKey;  // "" for a plain transform
    const TransformKindReader* kind = nullptr;
    const json* kindValue = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentPlan> components;
    bool generated = false;
    std::vector<glm::vec3> positions;  // of the generated instances
    std::vector<OverridePlan> overrides;
    std::vector<int> overrideOf;  // instance -> index into overrides, or -1 (empty: none)
    // Index into plans_ of the entry's first object. A generator's instances lie next to each
    // other there, so instance i is found at firstPlan + i.
    int firstPlan = -1;
};

// One object to build.
struct ObjectPlan {
    int entry;
    int instance;  // -1 for a plain object
    int parent = -1;
    // Null until CreateObjects has run.
    GameObject* object = nullptr;
};

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Ids are compared as text, so 7 and "7" name the same object. A number with a fraction part, even
// 7.0, is refused because JSON gives it as a float.
std::string IdKey(const json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number_integer()) return std::to_string(id.get<long long>());
    throw FieldError("an id is a string or an int, got " + codec::Describe(id));
}

// Builds one scene from one document and serves meanwhile as the resolver that field readers ask
// for objects. Its containers are filled stage by stage and not reset, so a Builder is good for
// one Run.
class Builder : public SceneRefResolver {
public:
    Builder(const SceneDocument& doc, Scene& scene, const ComponentRegistry& registry)
        : doc_(doc), scene_(scene), registry_(registry) {}

    // The order matters. Space for objects and components is reserved before they are made, and
    // space for children after, since that needs the objects, yet before the links fill it. Fields
    // wait until each plan has its object. Overrides replace values the fields set, and the checks
    // come last so that they judge the final values.
    void Run() {
        ReadEntries();
        PlanObjects();
        ResolveParents();
        ReserveLists();
        CreateObjects();
        ReserveChildren();
        for (ObjectPlan& p : plans_)
            scene_.LinkLoaded(*p.object, p.parent >= 0 ? plans_[static_cast<size_t>(p.parent)].object : nullptr);
        ReadFields();
        ApplyOverrides();
        CheckComponents();
    }

    // Field readers come here through the SceneRefResolver interface. It may be called only after
    // CreateObjects, as the plan's object pointer is null before that. A generated object is
    // reached by its instance id, such as "floor.3".
    GameObject& ObjectById(const json& id) override {
        const std::string key = IdKey(id);
        const int plan = FindId(key);
        if (plan < 0) throw FieldError("no object has the id " + Quote(key));
        return *plans_[static_cast<size_t>(plan)].object;
    }

private:
    // ---- messages

    std::string Describe(const EntryPlan& e, int instance) const {
        std::string name = e.name;
        // overrideOf stays empty until ReadOverrides fills it, and Describe may be called earlier
        // for a message, hence the test before indexing.
        if (instance >= 0 && !e.overrideOf.empty() && e.overrideOf[static_cast<size_t>(instance)] >= 0) {
            const OverridePlan& o = e.overrides[static_cast<size_t>(e.overrideOf[static_cast<size_t>(instance)])];
            if (o.name) name = *o.name;
        }
        // Instance 3 of a generator with the id floor is shown as "floor.3". Without an id the
        // position in "objects" stands in, counted from 0: the second entry is #1, and its
        // instance 3 is #1[3].
        std::string who;
        if (!e.id.empty()) who = Quote(instance >= 0 ? e.id + "." + std::to_string(instance) : e.id);
        else who = "#" + std::to_string(e.index) + (instance >= 0 ? "[" + std::to_string(instance) + "]" : "");
        return "object " + who + " (" + name + ")";
    }

    // Every message about an object goes through here and reads like: yard.json: object "door"
    // (Door), field "tag": expected a string. It does not return, so callers may use the checked
    // value right after it without an else.
    [[noreturn]] void Fail(const EntryPlan& e, int instance, const std::string& field, const std::string& what) const {
        throw SceneLoadError(doc_.file + ": " + Describe(e, instance) + ", " + field + ": " + what);
    }
    [[noreturn]] void Fail(const EntryPlan& e, const std::string& field, const std::string& what) const {
        Fail(e, -1, field, what);
    }
    static std::string Field(std::string_view key) { return "field " + Quote(key); }
    static std::string Field(const ComponentType& t, std::string_view key) { return t.name + " field " + Quote(key); }

    // ---- reading the entries

    void ReadEntries() {
        const json& root = doc_.root;
        if (!root.is_object()) throw SceneLoadError(doc_.file + ": expected an object with \"objects\", got " +
                                                    codec::Describe(root));
        // "base" and "edits" are unknown here too: ComposeWithBase has already replaced the root
        // by one that holds "objects" alone. A document that comes straight from ParseSceneText
        // with a "base" in it is therefore refused.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "objects") throw SceneLoadError(doc_.file + ": unknown top-level key " + Quote(it.key()));
        auto objects = root.find("objects");
        if (objects == root.end()) throw SceneLoadError(doc_.file + ": missing \"objects\"");
        if (!objects->is_array())
            throw SceneLoadError(doc_.file + ": \"objects\": expected a list, got " + codec::Describe(*objects));
        if (objects->size() > kMaxObjects)
            throw SceneLoadError(doc_.file + ": \"objects\": more than " + std::to_string(kMaxObjects) + " objects");
        // The count starts with one for each entry, and Generate adds the instances on top. Three
        // entries of which one generates 100 objects count as 103, slightly more than the 102 that
        // are built.
        objects_ = objects->size();
        entries_.resize(objects->size());
        for (size_t i = 0; i < objects->size(); ++i) ReadEntry((*objects)[i], i, entries_[i]);
    }

    // Collects one entry in two steps. A json object gives its members sorted by key, not as
    // written, so the loop only remembers the members that depend on others and reads them
    // afterwards: ReadTransform must know whether the entry is generated, and ReadOverrides needs
    // both the components and the number of positions.
    void ReadEntry(const json& d, size_t index, EntryPlan& e) {
        e.desc = &d;
        e.index = index;
        if (!d.is_object()) Fail(e, "entry", "expected an object, got " + codec::Describe(d));
        // The id and the name first, so that every later message can name the object.
        if (auto it = d.find("name"); it != d.end()) e.name = String(e, "name", *it);
        if (auto it = d.find("id"); it != d.end()) {
            try {
                e.id = IdKey(*it);
            } catch (const FieldError& ex) {
                Fail(e, Field("id"), ex.what());
            }
        }
        const json* grid = nullptr;
        const json* positions = nullptr;
        const json* overrides = nullptr;
        const json* transform = nullptr;
        for (auto it = d.begin(); it != d.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "id" || key == "name") continue;
            if (key == "tag") e.tag = String(e, key, v);
            else if (key == "active") e.active = Bool(e, key, v);
            else if (key == "template") e.isTemplate = Bool(e, key, v);
            else if (key == "parent") e.parent = v.is_null() ? nullptr : &v;
            else if (key == "transform") transform = &v;
            else if (key == "components") ReadComponents(e, v);
            else if (key == "grid") grid = &v;
            else if (key == "positions") positions = &v;
            else if (key == "overrides") overrides = &v;
            else if (const TransformKindReader* kind = registry_.FindTransformKind(key)) {
                // One object has one transform, so a second kind is an error; otherwise the kind
                // that sorts last would win without a word.
                if (e.kind) Fail(e, Field(key), "the object already has a " + Quote(e.kindKey) + " transform");
                e.kind = kind;
                e.kindKey = key;
                e.kindValue = &v;
            } else {
                Fail(e, Field(key), "unknown key");
            }
        }
        // A special transform takes its settings from its own value. CreateObjects would ignore
        // the rotation and scale of a plain "transform" beside it, so the pair is refused.
        if (e.kind && transform) Fail(e, Field(e.kindKey), "the object already has a \"transform\"");
        if (grid && positions) Fail(e, Field("positions"), "an object is generated by \"grid\" or by \"positions\", not both");
        // True even if the list or grid turns out empty; such an entry then builds no object at
        // all, where a plain one builds exactly one.
        e.generated = grid || positions;
        if (grid) ReadGrid(e, *grid);
        if (positions) ReadPositions(e, *positions);
        if (transform) ReadTransform(e, *transform);
        if (overrides) ReadOverrides(e, *overrides);
    }

    std::string String(const EntryPlan& e, std::string_view key, const json& v) const {
        if (!v.is_string()) Fail(e, Field(key), "expected a string, got " + codec::Describe(v));
        return v.get<std::string>();
    }
    bool Bool(const EntryPlan& e, std::string_view key, const json& v) const {
        if (!v.is_boolean()) Fail(e, Field(key), "expected a bool, got " + codec::Describe(v));
        return v.get<bool>();
    }
    // Reads a value through its codec and turns whatever the codec throws into a message that
    // names the object and the field.
    template <class T>
    void Read(const EntryPlan& e, const std::string& field, const json& v, T& out) {
        try {
            FieldCodec<T>::Read(v, out, *this);
        } catch (const std::exception& ex) {
            Fail(e, field, ex.what());
        }
    }

    // As Read, but `field` is a function that is called only on failure, so that reading a good
    // transform builds no message text.
    template <class T, class Name>
    void ReadNamed(const EntryPlan& e, const Name& field, const json& v, T& out) {
        try {
            FieldCodec<T>::Read(v, out, *this);
        } catch (const std::exception& ex) {
            Fail(e, field(), ex.what());
        }
    }

    void ReadTransform(EntryPlan& e, const json& t) {
        if (!t.is_object()) Fail(e, Field("transform"), "expected an object, got " + codec::Describe(t));
        for (auto it = t.begin(); it != t.end(); ++it) {
            auto field = [&] { return Field("transform." + it.key()); };  // named only when it fails
            if (it.key() == "position") {
                if (e.generated) Fail(e, field(), "a generated object takes its position from \"grid\" or \"positions\"");
                ReadNamed(e, field, it.value(), e.position);
            } else if (it.key() == "rotation") {
                ReadNamed(e, field, it.value(), e.rotation);
            } else if (it.key() == "scale") {
                ReadNamed(e, field, it.value(), e.scale);
            } else {
                Fail(e, field(), "unknown key (a transform has position, rotation and scale)");
            }
        }
    }

    // Fills e.positions with the cells of a flat grid, either the whole of it or the cells named
    // by "runs". Without a "step" the cells lie 1 apart, and without an "origin" the first lies at
    // zero; "count" must be given.
    void ReadGrid(EntryPlan& e, const json& g) {
        if (!g.is_object()) Fail(e, Field("grid"), "expected an object, got " + codec::Describe(g));
        glm::vec3 origin{0.0f};
        glm::vec2 step{1.0f};
        int count[2] = {-1, -1};
        const json* runs = nullptr;
        for (auto it = g.begin(); it != g.end(); ++it) {
            const std::string field = Field("grid." + it.key());
            const json& v = it.value();
            if (it.key() == "origin") {
                Read(e, field, v, origin);
            } else if (it.key() == "step") {
                Read(e, field, v, step);
            } else if (it.key() == "count") {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
                    v[0].get<long long>() < 0 || v[1].get<long long>() < 0)
                    Fail(e, field, "expected [nx, nz] (two ints of 0 or more), got " + codec::Describe(v));
                // The product is tested by division so that it cannot overflow. For nx = 2000 the
                // quotient is 500, so nz = 501 is refused. nx = 0 is let through before the
                // division, and the limit on each number makes the conversions to int below exact.
                const unsigned long long nx = v[0].get<unsigned long long>(), nz = v[1].get<unsigned long long>();
                if (nx > kMaxGenerated || nz > kMaxGenerated || (nx != 0 && nz > kMaxGenerated / nx))
                    Fail(e, field, "more than " + std::to_string(kMaxGenerated) + " objects");
                count[0] = v[0].get<int>();
                count[1] = v[1].get<int>();
            } else if (it.key() == "runs") {
                runs = &v;
            } else {
                Fail(e, field, "unknown key (a grid has origin, count, step and runs)");
            }
        }
        // -1 survives only if "count" was not given, since negative counts are refused when read.
        if (count[0] < 0) Fail(e, Field("grid.count"), "missing");
        const size_t cells = static_cast<size_t>(count[0]) * static_cast<size_t>(count[1]);
        // Cells are numbered along x first, then z; the second number of `step` is the distance in
        // z. With count [4, 3], step [2, 5] and the origin at zero, cell 6 is column 2 of row 1
        // and lies at (4, 0, 5). With nx = 0 the function is not called: there are no cells to
        // list, and each run fails its range test.
        auto at = [&](size_t cell) {
            const size_t nx = static_cast<size_t>(count[0]);
            return origin + glm::vec3(static_cast<float>(cell % nx) * step.x, 0.0f, static_cast<float>(cell / nx) * step.y);
        };
        if (!runs) {
            Generate(e, Field("grid.count"), cells);
            e.positions.reserve(cells);
            for (size_t cell = 0; cell < cells; ++cell) e.positions.push_back(at(cell));
            return;
        }
        // Only the cells of the runs, [first, count] each, in rising order: a floor with holes.
        if (!runs->is_array()) Fail(e, Field("grid.runs"), "expected a list of [first, count] runs, got " + codec::Describe(*runs));
        // `next` is the first cell a run may still begin with. Runs [0, 3] and [5, 2] on a grid of
        // 8 cells keep the cells 0, 1, 2, 5 and 6. A run beginning at 3, directly after the first,
        // would be accepted as well.
        size_t next = 0, total = 0;
        std::vector<std::pair<size_t, size_t>> kept;
        for (size_t k = 0; k < runs->size(); ++k) {
            const json& r = (*runs)[k];
            const std::string field = Field("grid.runs") + " element " + std::to_string(k);
            if (!r.is_array() || r.size() != 2 || !r[0].is_number_integer() || !r[1].is_number_integer() ||
                r[0].get<long long>() < 0 || r[1].get<long long>() < 1)
                Fail(e, field, "expected [first, count] (a cell number and a count of 1 or more), got " + codec::Describe(r));
            const size_t first = r[0].get<size_t>(), n = r[1].get<size_t>();
            if (first < next) Fail(e, field, "runs must rise and not overlap: cell " + std::to_string(first) + " comes too early");
            // `first` is compared on its own so that the subtraction cannot wrap below zero;
            // testing first + n instead could overflow for huge numbers in the file.
            if (first > cells || n > cells - first)
                Fail(e, field, "the run passes the grid's last cell " + std::to_string(cells == 0 ? 0 : cells - 1));
            kept.emplace_back(first, n);
            next = first + n;
            total += n;
        }
        // The runs lie inside the grid and do not overlap, so `total` is at most `cells`, which
        // has already passed the limit per generator. Only the limit for the file is left to test.
        Generate(e, Field("grid.runs"), total);
        e.positions.reserve(total);
        for (const auto& [first, n] : kept)
            for (size_t cell = first; cell < first + n; ++cell) e.positions.push_back(at(cell));
    }

    // Counts `n` more generated objects against the file's limit (the entries themselves are
    // counted in ReadEntries) before any memory is asked for them.
    void Generate(const EntryPlan& e, const std::string& field, size_t n) {
        // Each caller passes at most kMaxGenerated, and the build ends as soon as the sum exceeds
        // the limit, so the sum itself cannot overflow.
        objects_ += n;
        if (objects_ > kMaxObjects)
            Fail(e, field, "the file would hold more than " + std::to_string(kMaxObjects) + " objects");
    }

    void ReadPositions(EntryPlan& e, const json& list) {
        // A list packed by ReadSceneJsonQuickly arrives as a binary value whose subtype is its
        // index in positionLists. A list that the full parser read, or that was not packed, is an
        // ordinary array and is handled further down. A binary value without a matching list falls
        // through to the "expected a list" message.
        if (list.is_binary() && list.get_binary().has_subtype() &&
            list.get_binary().subtype() < doc_.positionLists.size()) {
            const std::vector<glm::vec3>& packed = doc_.positionLists[static_cast<size_t>(list.get_binary().subtype())];
            if (packed.size() > kMaxGenerated) Fail(e, Field("positions"), "more than " + std::to_string(kMaxGenerated) + " objects");
            Generate(e, Field("positions"), packed.size());
            e.positions = packed;
            return;
        }
        if (!list.is_array()) Fail(e, Field("positions"), "expected a list, got " + codec::Describe(list));
        if (list.size() > kMaxGenerated) Fail(e, Field("positions"), "more than " + std::to_string(kMaxGenerated) + " objects");
        Generate(e, Field("positions"), list.size());
        // All elements exist before the codec fills them one by one, so the size test and Generate
        // have to come first.
        e.positions.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            try {
                FieldCodec<glm::vec3>::Read(list[i], e.positions[i], *this);
            } catch (const std::exception& ex) {
                Fail(e, Field("positions") + " element " + std::to_string(i), ex.what());  // named only when it fails
            }
        }
    }

    void ReadComponents(EntryPlan& e, const json& list) {
        if (!list.is_array()) Fail(e, Field("components"), "expected a list, got " + codec::Describe(list));
        e.components.resize(list.size());
        for (size_t k = 0; k < list.size(); ++k) ReadComponent(e, list[k], k, e.components[k]);
    }

    void ReadComponent(EntryPlan& e, const json& c, size_t k, ComponentPlan& plan) {
        const std::string at = "component " + std::to_string(k);
        if (!c.is_object()) Fail(e, at, "expected an object, got " + codec::Describe(c));
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) Fail(e, at, "missing \"type\" (a component type name)");
        // The type is looked up ahead of the loop because ReadFieldSet needs it, and "fields"
        // sorts before "type" among the members.
        plan.type = registry_.Find(type->get<std::string>());
        if (!plan.type) Fail(e, at, "unknown component type " + Quote(type->get<std::string>()));
        const ComponentType& t = *plan.type;
        if (!t.create) Fail(e, at, t.name + " cannot be created from a scene (it is abstract)");
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (!it->is_boolean()) Fail(e, t.name + " " + Field("enabled"), "expected a bool, got " + codec::Describe(*it));
                plan.enabled = it->get<bool>();
            } else if (it.key() == "fields") {
                plan.fields = ReadFieldSet(e, t, *it);
            } else {
                Fail(e, at + " (" + t.name + ")", "unknown key " + Quote(it.key()) + " (a component has type, enabled and fields)");
            }
        }
        // A required field must be given by the component itself; one supplied only by an override
        // does not count. Fields are compared by address, which relies on FindField returning
        // pointers into t.fields.
        for (const FieldInfo& f : t.fields) {
            if (!f.required) continue;
            bool given = std::any_of(plan.fields.begin(), plan.fields.end(), [&](auto& p) { return p.first == &f; });
            if (!given) Fail(e, Field(t, f.name), "missing required " + f.typeName);
        }
    }

    // Only matches names to the type's fields and keeps pointers to the values. A misspelt field
    // is thus reported before any object has been created, while the values wait for the other
    // ReadFieldSet, which runs when references can be resolved.
    FieldSet ReadFieldSet(const EntryPlan& e, const ComponentType& t, const json& fields) const {
        if (!fields.is_object()) Fail(e, t.name + " " + Field("fields"), "expected an object, got " + codec::Describe(fields));
        FieldSet out;
        out.reserve(fields.size());
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* f = t.FindField(it.key());
            if (!f) Fail(e, Field(t, it.key()), "unknown field (" + KnownFields(t) + ")");
            out.emplace_back(f, &it.value());
        }
        return out;
    }

    static std::string KnownFields(const ComponentType& t) {
        if (t.fields.empty()) return t.name + " has no scene fields";
        std::string s = t.name + " has ";
        for (size_t i = 0; i < t.fields.size(); ++i) s += (i ? ", " : "") + t.fields[i].name;
        return s;
    }

    void ReadOverrides(EntryPlan& e, const json& list) {
        if (!e.generated) Fail(e, Field("overrides"), "only a generated object (\"grid\" or \"positions\") has overrides");
        if (!list.is_array()) Fail(e, Field("overrides"), "expected a list, got " + codec::Describe(list));
        // One slot for each instance, so the positions must have been read by now. The slots are
        // what later stages use to get from an instance to its override.
        e.overrideOf.assign(e.positions.size(), -1);
        e.overrides.resize(list.size());
        for (size_t k = 0; k < list.size(); ++k) {
            const json& o = list[k];
            const std::string at = Field("overrides") + " element " + std::to_string(k);
            if (!o.is_object()) Fail(e, at, "expected an object, got " + codec::Describe(o));
            auto index = o.find("index");
            auto indexes = o.find("indexes");
            // The two sides are equal when both members are missing and also when both are
            // present, so one test refuses either case.
            if ((index == o.end()) == (indexes == o.end()))
                Fail(e, at, "an override has \"index\" (one instance) or \"indexes\" (a list of them), one of the two");
            if (index != o.end()) {
                MarkOverridden(e, at, "\"index\"", *index, k);
            } else {
                if (!indexes->is_array())
                    Fail(e, at + " \"indexes\"", "expected a list of instance indexes, got " + codec::Describe(*indexes));
                if (indexes->empty()) Fail(e, at + " \"indexes\"", "an empty list overrides nothing");
                for (size_t j = 0; j < indexes->size(); ++j)
                    MarkOverridden(e, at, "\"indexes\" element " + std::to_string(j), (*indexes)[j], k);
            }
            ReadOverride(e, o, at, e.overrides[k]);
        }
    }

    // Points instance `index` (an element of the override's "index" or "indexes") at override k.
    void MarkOverridden(EntryPlan& e, const std::string& at, const std::string& what, const json& index, size_t k) {
        // The sign is tested before the value is read as unsigned, where -1 would become a huge
        // number. For an empty generator no index passes.
        if (!index.is_number_integer() || index.get<long long>() < 0 || index.get<unsigned long long>() >= e.positions.size())
            Fail(e, at, what + " must be an instance index from 0 to " + std::to_string(e.positions.size()) + " (excluded)");
        const size_t i = index.get<size_t>();
        // With at most one override for an instance, the order of the elements in "overrides"
        // cannot change the result.
        if (e.overrideOf[i] >= 0) Fail(e, at, "instance " + std::to_string(i) + " is overridden twice");
        e.overrideOf[i] = static_cast<int>(k);
    }

    void ReadOverride(const EntryPlan& e, const json& o, const std::string& at, OverridePlan& plan) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "index" || key == "indexes") continue;
            if (key == "name" || key == "tag") {
                if (!v.is_string()) Fail(e, at + " " + Quote(key), "expected a string, got " + codec::Describe(v));
                (key == "name" ? plan.name : plan.tag) = v.get_ptr<const std::string*>();
            } else if (key == "active") {
                if (!v.is_boolean()) Fail(e, at + " \"active\"", "expected a bool, got " + codec::Describe(v));
                plan.active = v.get<bool>() ? 1 : 0;
            } else if (key == "components") {
                if (!v.is_object()) Fail(e, at + " \"components\"", "expected {\"Type\": {fields}}, got " + codec::Describe(v));
                for (auto c = v.begin(); c != v.end(); ++c) {
                    // The component is found by its type name. If the object has two of one type,
                    // the override applies to the first of them.
                    auto match = std::find_if(e.components.begin(), e.components.end(),
                                              [&](const ComponentPlan& p) { return p.type->name == c.key(); });
                    if (match == e.components.end()) Fail(e, at, "the object has no " + c.key() + " component");
                    const size_t k = static_cast<size_t>(match - e.components.begin());
                    // The index is kept rather than a pointer to the component plan, because
                    // ApplyOverrides uses it both for the plan and for the real component of each
                    // instance.
                    plan.fields.emplace_back(k, ReadFieldSet(e, *match->type, c.value()));
                }
            } else {
                Fail(e, at, "unknown key " + Quote(key) + " (an override has index or indexes, name, tag, active and components)");
            }
        }
    }

    // ---- objects, ids and parents

    void PlanObjects() {
        // Lays out one plan for each object to build, in entry order with a generator's instances
        // in a row. A plain entry, a generator of three and another plain entry get firstPlan 0, 1
        // and 4. Parents, references and duplicates are all expressed as indexes into this list,
        // so nothing may be inserted later.
        size_t total = 0;
        for (const EntryPlan& e : entries_) total += e.generated ? e.positions.size() : 1;
        plans_.reserve(total);
        for (size_t ei = 0; ei < entries_.size(); ++ei) {
            EntryPlan& e = entries_[ei];
            e.firstPlan = static_cast<int>(plans_.size());
            if (!e.generated) {
                // AddId takes the present size of plans_ as the object's index, so it has to run
                // before the push.
                AddId(e, -1, e.id);
                plans_.push_back({static_cast<int>(ei), -1});
                continue;
            }
            // A generator's instances are "id.0", "id.1"...: found from the id, not each listed.
            if (!e.id.empty() && !e.positions.empty()) {
                // Two generators with the same id clash from their instance 0 on, so the second is
                // reported at its ".0". Empty generators are left out, as they own no instance
                // ids.
                auto [it, fresh] = generators_.emplace(e.id, static_cast<int>(ei));
                if (!fresh) Duplicate(e.firstPlan, e.id + ".0", it->second, 0);
            }
            for (size_t i = 0; i < e.positions.size(); ++i) plans_.push_back({static_cast<int>(ei), static_cast<int>(i)});
        }
        // A plain id that reads as a generator's instance.
        for (const auto& [id, plan] : ids_) {
            // A plain object called "floor.2" clashes with a generator called "floor" that has
            // three or more instances. This waits until all entries are planned, since the
            // generator may come after the plain object.
            const auto [entry, instance] = GeneratedId(id);
            if (entry < 0) continue;
            const int other = entries_[static_cast<size_t>(entry)].firstPlan + instance;
            Duplicate(std::max(plan, other), id, std::min(plan, other), -2);
        }
        // Reported only now, because clashes are not found in scene order: the loop above goes
        // through an unordered map.
        if (duplicate_) {
            const ObjectPlan& later = plans_[static_cast<size_t>(duplicate_->later)];
            const ObjectPlan& first = plans_[static_cast<size_t>(duplicate_->first)];
            Fail(entries_[static_cast<size_t>(later.entry)], later.instance, Field("id"),
                 "duplicate id " + Quote(duplicate_->id) + ", already used by " +
                     Describe(entries_[static_cast<size_t>(first.entry)], first.instance));
        }
    }

    void AddId(const EntryPlan& e, int instance, const std::string& id) {
        // An empty id means the object has none, and many objects may lack one.
        if (id.empty()) return;
        auto [it, fresh] = ids_.emplace(id, static_cast<int>(plans_.size()));
        if (!fresh) Duplicate(static_cast<int>(plans_.size()), id, it->second, -2);
    }

    // Notes a duplicate id; the one met first in scene order is reported. `first` is a plan
    // index, or with `firstInstance` >= 0 an entry whose instance it is.
    void Duplicate(int later, const std::string& id, int first, int firstInstance) {
        // A generator's entry is turned into a plan index here; its firstPlan is already set, as
        // it was planned earlier. A negative `firstInstance` says that `first` is a plan index
        // already.
        if (firstInstance >= 0) first = entries_[static_cast<size_t>(first)].firstPlan + firstInstance;
        // Keeps the clash whose later object has the smallest plan index, which makes the message
        // the same whatever order the maps are walked in.
        if (duplicate_ && duplicate_->later <= later) return;
        duplicate_ = DuplicateId{later, first, id};
    }

    // The entry and instance of a generated id ("piece.12"), or -1.
    std::pair<int, int> GeneratedId(const std::string& id) const {
        // Splits at the last dot, so "a.b.3" is instance 3 of the generator "a.b".
        const size_t dot = id.rfind('.');
        if (dot == std::string::npos || dot + 1 == id.size() || generators_.empty()) return {-1, 0};
        const std::string_view digits = std::string_view(id).substr(dot + 1);
        // A leading zero is refused so that each instance has one spelling: "floor.03" is not
        // "floor.3". Nine digits give at most 999,999,999, which fits an int, so the sum below
        // cannot overflow.
        if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return {-1, 0};
        int instance = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return {-1, 0};
            instance = instance * 10 + (c - '0');
        }
        auto it = generators_.find(id.substr(0, dot));
        if (it == generators_.end()) return {-1, 0};
        // An instance beyond the generator's last is no object, and the caller treats the id as
        // unknown.
        if (static_cast<size_t>(instance) >= entries_[static_cast<size_t>(it->second)].positions.size()) return {-1, 0};
        return {it->second, instance};
    }

    // The plan of the object with `id`, or -1.
    int FindId(const std::string& id) const {
        // Plain ids come first, but the order decides nothing: PlanObjects has already refused an
        // id that is both plain and generated.
        if (auto it = ids_.find(id); it != ids_.end()) return it->second;
        const auto [entry, instance] = GeneratedId(id);
        return entry < 0 ? -1 : entries_[static_cast<size_t>(entry)].firstPlan + instance;
    }

    // Turns parent ids into plan indexes and refuses cycles. It needs the complete plans, since a
    // parent may come after its child or be a single instance of a generator.
    void ResolveParents() {
        for (EntryPlan& e : entries_) {
            if (!e.parent) continue;
            std::string key;
            try {
                key = IdKey(*e.parent);
            } catch (const FieldError& ex) {
                Fail(e, Field("parent"), ex.what());
            }
            const int plan = FindId(key);
            if (plan < 0) Fail(e, Field("parent"), "no object has the id " + Quote(key));
            e.parentPlan = plan;
        }
        for (ObjectPlan& p : plans_) p.parent = entries_[static_cast<size_t>(p.entry)].parentPlan;
        // Walk each parent chain once; a chain that meets itself is a cycle.
        std::vector<char> state(plans_.size(), 0);  // 0 unseen, 1 on the current chain, 2 fine
        std::vector<int> chain;
        for (size_t i = 0; i < plans_.size(); ++i) {
            chain.clear();
            int j = static_cast<int>(i);
            // The walk ends at a root, at an object already proved fine, or at one marked earlier
            // in this same walk. No object is marked 1 twice, so the work grows with the number of
            // objects and not with the depth of the chains.
            while (j >= 0 && state[static_cast<size_t>(j)] == 0) {
                state[static_cast<size_t>(j)] = 1;
                chain.push_back(j);
                j = plans_[static_cast<size_t>(j)].parent;
            }
            // Finished chains are set to 2, so a 1 can only belong to the current one. If A has
            // the parent B and B the parent A, the walk marks A, then B, and comes back to A,
            // which is still 1. An object that is its own parent is caught in the same way.
            if (j >= 0 && state[static_cast<size_t>(j)] == 1) {
                const ObjectPlan& p = plans_[static_cast<size_t>(j)];
                Fail(entries_[static_cast<size_t>(p.entry)], p.instance, Field("parent"),
                     "the chain of parents leads back to this object");
            }
            for (int c : chain) state[static_cast<size_t>(c)] = 2;
        }
    }

    // The scene's lists of objects and of each component type made to their size at once (a
    // floor of 100,000 pieces would otherwise grow them by doubling, to 131,072). The types
    // in the order they first come, which is the order the scene files them in.
    void ReserveLists() {
        scene_.ReserveObjects(plans_.size());
        std::vector<std::pair<const ComponentType*, size_t>> perType;
        for (const EntryPlan& e : entries_) {
            const size_t n = e.generated ? e.positions.size() : 1;
            // A generator without instances would otherwise enter its types with a count of 0 and
            // so change the order in which types first appear.
            if (n == 0) continue;
            for (const ComponentPlan& c : e.components) {
                // An entry that has the same type twice passes here once for each, so both of its
                // components are counted.
                auto it = std::find_if(perType.begin(), perType.end(), [&](const auto& t) { return t.first == c.type; });
                if (it == perType.end()) perType.emplace_back(c.type, n);
                else it->second += n;
            }
        }
        for (const auto& [type, n] : perType) scene_.ReserveComponents(*type, n);
    }

    // Each parent's list of children made to its size at once (a floor's pieces).
    void ReserveChildren() {
        // Counts the children of each plan index first. The reserving needs real objects, so this
        // runs after CreateObjects.
        std::vector<std::uint32_t> children(plans_.size(), 0);
        for (const ObjectPlan& p : plans_)
            if (p.parent >= 0) children[static_cast<size_t>(p.parent)] += 1;
        for (size_t i = 0; i < plans_.size(); ++i)
            if (children[i] > 0) scene_.ReserveChildren(*plans_[i].object, children[i]);
    }

    // Makes each object with its transform and its components, but without a parent and with the
    // component fields unread. Objects are made in plan order. Values from an override outrank
    // those of the entry for name, tag and active; its component fields follow in ApplyOverrides.
    void CreateObjects() {
        for (ObjectPlan& p : plans_) {
            const EntryPlan& e = entries_[static_cast<size_t>(p.entry)];
            const OverridePlan* o = OverrideOf(e, p.instance);
            GameObject& obj = scene_.CreateUnlinked(o && o->name ? *o->name : e.name);
            p.object = &obj;
            obj.SetTag(o && o->tag ? *o->tag : e.tag);
            // An override's `active` is 1 or 0 when given and decides alone; -1 falls back to the
            // entry.
            const bool active = o && o->active >= 0 ? o->active == 1 : e.active;
            // A template is made inactive whatever its "active" says.
            if (!active || e.isTemplate) obj.SetActive(false);
            obj.SetTemplate(e.isTemplate);
            if (e.kind) {
                try {
                    // The kind's reader makes a transform from the entry's value, which takes the
                    // place of the one the object has. The reference `t` must therefore be fetched
                    // after this step, not before.
                    scene_.ReplaceUnlinkedTransform(obj, (*e.kind)(obj, *e.kindValue));
                } catch (const std::exception& ex) {
                    Fail(e, p.instance, Field(e.kindKey), ex.what());
                }
            }
            Transform& t = obj.transform();
            // A special transform keeps the position its own value gave it, unless the entry is
            // generated: then all instances got the same value, and only the generated position
            // tells them apart.
            if (!e.kind || e.generated) t.SetLocalPosition(p.instance >= 0 ? e.positions[static_cast<size_t>(p.instance)] : e.position);
            if (!e.kind) {
                t.SetLocalRotation(e.rotation);
                t.SetLocalScale(e.scale);
            }
            for (const ComponentPlan& c : e.components) {
                // Components are added in the order of e.components. ReadFields, ApplyOverrides
                // and CheckComponents rely on components()[k] being the one planned at index k.
                Component& component = obj.AddComponent(*c.type);
                if (!c.enabled) component.SetEnabled(false);
            }
        }
    }

    // Null for a plain object, for a generator without overrides and for an instance that none of
    // them names.
    static const OverridePlan* OverrideOf(const EntryPlan& e, int instance) {
        if (instance < 0 || e.overrideOf.empty()) return nullptr;
        const int k = e.overrideOf[static_cast<size_t>(instance)];
        return k < 0 ? nullptr : &e.overrides[static_cast<size_t>(k)];
    }

    // ---- fields (every object exists now, so references resolve)

    void ReadFields() {
        for (ObjectPlan& p : plans_) {
            const EntryPlan& e = entries_[static_cast<size_t>(p.entry)];
            const auto& components = p.object->components();
            // Instance 0 stands before the others in plans_, so its fields have been read by the
            // time they are copied. Overrides must not be applied yet: a change to instance 0
            // would spread to all the others.
            if (p.instance > 0) {
                // Later instances of a generator copy what the first one read.
                const auto& first = plans_[static_cast<size_t>(e.firstPlan)].object->components();
                for (size_t k = 0; k < e.components.size(); ++k)
                    for (const auto& [f, v] : e.components[k].fields) f->copy(*first[k], *components[k]);
                continue;
            }
            for (size_t k = 0; k < e.components.size(); ++k)
                ReadFieldSet(e, p.instance, *e.components[k].type, e.components[k].fields, *components[k]);
        }
    }

    void ApplyOverrides() {
        for (const EntryPlan& e : entries_) {
            if (e.overrideOf.empty()) continue;
            // The later instances of one override copy what its first instance read (a level's
            // hard pieces share one material, as its plain pieces do).
            std::vector<const GameObject*> firstOf(e.overrides.size(), nullptr);
            for (size_t i = 0; i < e.overrideOf.size(); ++i) {
                const int k = e.overrideOf[i];
                if (k < 0) continue;
                const OverridePlan& o = e.overrides[static_cast<size_t>(k)];
                // Instance i of the entry is at firstPlan + i, the layout that PlanObjects made.
                GameObject& obj = *plans_[static_cast<size_t>(e.firstPlan) + i].object;
                const GameObject*& first = firstOf[static_cast<size_t>(k)];
                for (const auto& [c, fields] : o.fields) {
                    Component& to = *obj.components()[c];
                    if (!first) ReadFieldSet(e, static_cast<int>(i), *e.components[c].type, fields, to);
                    else
                        for (const auto& [f, v] : fields) f->copy(*first->components()[c], to);
                }
                // Set only after all the override's components are done. Set inside the loop, it
                // would make the first instance copy its second component from itself instead of
                // reading it.
                if (!first) first = &obj;
            }
        }
    }

    // ---- the types' own checks (every field and override is set now)

    void CheckComponents() const {
        for (const ObjectPlan& p : plans_) {
            const EntryPlan& e = entries_[static_cast<size_t>(p.entry)];
            const auto& components = p.object->components();
            for (size_t k = 0; k < e.components.size(); ++k) {
                const ComponentType& t = *e.components[k].type;
                if (t.checks.empty()) continue;
                // A check may compare several fields, so its fault names the field to blame, and
                // that name goes into the message.
                if (std::optional<FieldFault> fault = t.Check(*components[k]))
                    Fail(e, p.instance, Field(t, fault->field), fault->what);
            }
        }
    }

    // Reads the values into a real component. `*this` goes along as the resolver, so a field that
    // names another object ends up in ObjectById; an unknown id thrown there is reported with the
    // object and field being read.
    void ReadFieldSet(const EntryPlan& e, int instance, const ComponentType& t, const FieldSet& fields, Component& c) {
        for (const auto& [f, v] : fields) {
            try {
                f->read(c, *v, *this);
            } catch (const std::exception& ex) {
                Fail(e, instance, Field(t, f->name), ex.what());
            }
        }
    }

    const SceneDocument& doc_;
    Scene& scene_;
    const ComponentRegistry& registry_;
    std::vector<EntryPlan> entries_;
    std::vector<ObjectPlan> plans_;
    std::unordered_map<std::string, int> ids_;  // plain objects' ids -> index into plans_
    std::unordered_map<std::string, int> generators_;  // generators' ids -> index into entries_
    struct DuplicateId {
        int later, first;  // plan indexes
        std::string id;
    };
    std::optional<DuplicateId> duplicate_;  // the first met
    size_t objects_ = 0;  // objects the file asks for so far
};

}  // namespace

// Where a parse fails: the byte offset of the offending text (counted from 1), which the
// out-of-range errors of the DOM parser (a number like 1e999) do not carry.
struct ErrorOffset : json::json_sax_t {
    // Stays 0 if the parser reports no error, which ThrowAt then shows as the start of the text.
    size_t byte = 0;
    // The callbacks for values ignore what they get; returning true makes the parser go on until
    // it meets the fault.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse, so the offset noted is that of the first fault.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        byte = position;
        return false;
    }
};

[[noreturn]] void ThrowAt(std::string_view text, const std::string& file, size_t byte, std::string what) {
    // Line and column of the offending character (`byte` counts from 1).
    const size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t column = lineStart == std::string_view::npos || at == 0 ? at + 1 : at - lineStart;
    // The parser's message has its own tag and may have its own position in front. Both are cut,
    // so that only the reason follows the position worked out above.
    if (size_t p = what.find("column "); p != std::string::npos)
        if (size_t q = what.find(": ", p); q != std::string::npos) what = what.substr(q + 2);
    if (what.rfind("[json.exception.", 0) == 0)
        if (size_t q = what.find("] "); q != std::string::npos) what = what.substr(q + 2);
    throw SceneLoadError(file + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": malformed JSON: " + what);
}

SceneDocument ParseSceneText(std::string_view text, std::string file) {
    SceneDocument doc;
    doc.file = std::move(file);
    // The common case: the quick reader takes the whole text. If it declines, the root is
    // overwritten below, and the lists gathered so far are dropped because nothing in the new root
    // refers to them.
    if (ReadSceneJsonQuickly(text, doc.root, doc.positionLists)) return doc;
    doc.positionLists.clear();
    try {
        doc.root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so its handler must come first. It carries the
        // byte offset, which the general handler has to find by parsing the text a second time
        // with ErrorOffset.
        ThrowAt(text, doc.file, e.byte, e.what());
    } catch (const json::exception& e) {
        ErrorOffset where;
        json::sax_parse(text.begin(), text.end(), &where);
        ThrowAt(text, doc.file, where.byte, e.what());
    }
    return doc;
}

namespace {

SceneDocument ReadOneSceneFile(const std::string& path, const std::function<void(float)>& progress) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on some platforms and fail only while reading,
    // so it is refused by name here. A path that does not exist passes this test and gets the
    // "cannot open" message below.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        throw SceneLoadError(path + ": not a scene file (a directory or device)");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneLoadError(path + ": cannot open the scene file");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure; cast to size_t for the string that would be a huge length.
    if (size < 0) throw SceneLoadError(path + ": cannot read the scene file");
    std::string text(static_cast<size_t>(std::max<std::streamoff>(size, 0)), '\0');
    // Reading in pieces of 262,144 bytes lets the progress move. A file of 600,000 bytes takes
    // three reads and reports about 0.44, 0.87 and 1.
    constexpr size_t kChunk = 1 << 18;
    for (size_t done = 0; done < text.size();) {
        const size_t n = std::min(kChunk, text.size() - done);
        if (!in.read(text.data() + done, static_cast<std::streamsize>(n)))
            throw SceneLoadError(path + ": cannot read the scene file");
        done += n;
        if (progress) progress(static_cast<float>(done) / static_cast<float>(text.size()));
    }
    // An empty file has no pieces, so this is its only report; other files get a second 1 here.
    if (progress) progress(1.0f);
    return ParseSceneText(text, path);
}

// A base is a file name beside the scene: no folders, so a scene cannot reach outside its own.
std::string BasePath(const std::string& file, const json& base) {
    const std::string at = file + ": \"base\": ";
    if (!base.is_string()) throw SceneLoadError(at + "expected a file name, got " + codec::Describe(base));
    const std::string name = base.get<std::string>();
    // A leading dot rules out "..", and the colon rules out Windows drive prefixes such as
    // C:yard.json, which would replace the folder when the paths are joined.
    const bool plain = !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.front() != '.' &&
                       std::filesystem::path(name).extension() == ".json";
    if (!plain) throw SceneLoadError(at + Quote(name) + " is not a scene file name in the same folder (like \"yard.json\")");
    const std::string path = (std::filesystem::path(file).parent_path() / name).string();
    if (std::filesystem::path(path) == std::filesystem::path(file)) throw SceneLoadError(at + "a scene cannot be its own base");
    return path;
}

// Applies one element of "edits" to the base object with its id.
void ApplyEdit(const std::string& file, size_t k, const json& edit, json& objects, size_t baseCount) {
    // Changes the JSON of the base object and builds nothing, so most values are checked later,
    // when the Builder reads the merged entries. A later edit of the same object overwrites what
    // an earlier one set.
    const std::string at = file + ": \"edits\" element " + std::to_string(k);
    if (!edit.is_object()) throw SceneLoadError(at + ": expected an object, got " + codec::Describe(edit));
    auto id = edit.find("id");
    if (id == edit.end()) throw SceneLoadError(at + ": missing \"id\" (the base object it changes)");
    std::string key;
    try {
        key = IdKey(*id);
    } catch (const FieldError& ex) {
        throw SceneLoadError(at + " \"id\": " + ex.what());
    }
    json* target = nullptr;
    for (size_t i = 0; i < baseCount && !target; ++i) {
        // Ids are compared in the form IdKey gives, so 7 matches "7". The type is tested first
        // because IdKey throws on other values, and a bad id in the base is left for the Builder
        // to report. Only ids written in the base match: a generator "floor" can be edited as a
        // whole, but "floor.2" is not found.
        auto oid = objects[i].find("id");
        if (oid != objects[i].end() && (oid->is_string() || oid->is_number_integer()) && IdKey(*oid) == key) target = &objects[i];
    }
    if (!target) throw SceneLoadError(at + ": the base has no object with the id " + Quote(key));
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        const std::string& field = it.key();
        if (field == "id") continue;
        if (field == "name" || field == "tag" || field == "active") {
            (*target)[field] = it.value();  // checked with the object when the scene is built
            continue;
        }
        if (field != "components")
            throw SceneLoadError(at + ": unknown key " + Quote(field) + " (an edit has id, name, tag, active and components)");
        if (!it.value().is_object())
            throw SceneLoadError(at + " \"components\": expected {\"Type\": {fields}}, got " + codec::Describe(it.value()));
        for (auto c = it.value().begin(); c != it.value().end(); ++c) {
            // The first component of the named type is taken, as for overrides.
            json* component = nullptr;
            if (auto list = target->find("components"); list != target->end() && list->is_array())
                for (json& candidate : *list)
                    if (candidate.is_object() && candidate.value("type", json()) == c.key()) {
                        component = &candidate;
                        break;
                    }
            if (!component) throw SceneLoadError(at + ": object " + Quote(key) + " has no " + c.key() + " component");
            if (!c.value().is_object())
                throw SceneLoadError(at + " " + c.key() + ": expected {field: value}, got " + codec::Describe(c.value()));
            // operator[] adds a null "fields" if the component has none, and the next line makes
            // an empty object of whatever is not one. Edited fields are then set singly and the
            // rest stay: {a: 1, b: 2} edited with {b: 3} gives {a: 1, b: 3}.
            json& fields = (*component)["fields"];
            if (!fields.is_object()) fields = json::object();
            for (auto f = c.value().begin(); f != c.value().end(); ++f) fields[f.key()] = f.value();
        }
    }
}

// A scene with a "base": the base file's objects come first, changed by "edits", then the
// scene's own. A fault found later, in a base object too, names the scene file and the object.
void ComposeWithBase(SceneDocument& doc) {
    // A root that is not an object is passed on untouched; the Builder has the message for it.
    if (!doc.root.is_object()) return;
    auto base = doc.root.find("base");
    if (base == doc.root.end()) {
        if (doc.root.contains("edits")) throw SceneLoadError(doc.file + ": \"edits\" change a base's objects, and the scene has no \"base\"");
        return;
    }
    // The base is read without a progress callback, so the reported progress covers the scene's
    // own file. ReadOneSceneFile does not compose, and the test below refuses a base that has a
    // "base" of its own, so the nesting ends at one level.
    SceneDocument under = ReadOneSceneFile(BasePath(doc.file, *base), {});
    if (!under.root.is_object()) throw SceneLoadError(under.file + ": expected an object with \"objects\", got " + codec::Describe(under.root));
    for (auto it = under.root.begin(); it != under.root.end(); ++it)
        if (it.key() != "objects") throw SceneLoadError(under.file + ": a base scene holds \"objects\" only, not " + Quote(it.key()));
    auto baseObjects = under.root.find("objects");
    if (baseObjects == under.root.end() || !baseObjects->is_array())
        throw SceneLoadError(under.file + ": \"objects\": expected a list");
    auto own = doc.root.find("objects");
    if (own == doc.root.end() || !own->is_array()) throw SceneLoadError(doc.file + ": \"objects\": expected a list");
    // The scene's packed position lists follow the base's.
    const std::uint64_t shift = under.positionLists.size();
    // Both files number their lists from 0. If the base has two, the scene's list 0 becomes 2 and
    // its list 1 becomes 3, which is where the loop after this one puts them. Without the shift
    // the scene's entries would get positions from the base.
    for (json& o : *own)
        if (o.is_object())
            if (auto p = o.find("positions"); p != o.end() && p->is_binary() && p->get_binary().has_subtype())
                p->get_binary().set_subtype(p->get_binary().subtype() + shift);
    for (auto& list : doc.positionLists) under.positionLists.push_back(std::move(list));
    json objects = std::move(*baseObjects);
    // Taken before the scene's own objects are added, which keeps the edits to objects of the
    // base.
    const size_t baseCount = objects.size();
    if (auto edits = doc.root.find("edits"); edits != doc.root.end()) {
        if (!edits->is_array()) throw SceneLoadError(doc.file + ": \"edits\": expected a list, got " + codec::Describe(*edits));
        for (size_t k = 0; k < edits->size(); ++k) ApplyEdit(doc.file, k, (*edits)[k], objects, baseCount);
    }
    for (json& o : *own) objects.push_back(std::move(o));
    // The root is rebuilt below with "objects" alone, so an unknown key must be caught here; the
    // Builder would no longer see it.
    for (auto it = doc.root.begin(); it != doc.root.end(); ++it)
        if (it.key() != "objects" && it.key() != "base" && it.key() != "edits")
            throw SceneLoadError(doc.file + ": unknown top-level key " + Quote(it.key()));
    // Replacing the root ends the life of what `base` and `own` point to, so it comes after their
    // last use.
    doc.root = {{"objects", std::move(objects)}};
    doc.positionLists = std::move(under.positionLists);
}

}  // namespace

// The result is ready for BuildScene: its root no longer has "base" or "edits". `progress` may be
// an empty function.
SceneDocument ReadSceneFile(const std::string& path, const std::function<void(float)>& progress) {
    SceneDocument doc = ReadOneSceneFile(path, progress);
    ComposeWithBase(doc);
    return doc;
}

void BuildScene(const SceneDocument& doc, Scene& scene, const ComponentRegistry& registry) {
    try {
        // No stage undoes the work of an earlier one. If it throws during or after CreateObjects,
        // the objects made so far are still in `scene`, and what becomes of them is up to the
        // caller.
        Builder(doc, scene, registry).Run();
    } catch (const SceneLoadError&) {
        // These messages already carry the file name, so they pass as they are. The handler must
        // stand before the general one, which would catch them too and put the name in front
        // again.
        throw;
    } catch (const std::exception& e) {
        throw SceneLoadError(doc.file + ": " + e.what());
    }
}

}  // namespace platform
