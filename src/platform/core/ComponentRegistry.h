#pragma once
// The component registry: every component type registers once, with its name, its scene
// fields (name, member, type, required or not) and its scene-callable methods (at most one
// bool, int, float or string argument) and checks of its scene data as a whole. Scene files,
// Instantiate and callback lists work from this table only.
//
//   void RegisterOscillator(ComponentRegistry& r) {
//       r.Register<Oscillator>("Oscillator")
//           .Field("period", &Oscillator::period)
//           .Required("target", &Oscillator::target)
//           .Check([](const Oscillator& o) -> std::optional<FieldFault> {
//               if (o.period > 0.0f) return std::nullopt;
//               return FieldFault{"period", "must be above 0"};
//           })
//           .Method("Play", &Oscillator::Play);
//   }

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/ComponentType.h"
#include "platform/core/FieldFault.h"

namespace platform {

class Component;
class GameObject;
class Object;
class Transform;

// Finds the objects a scene file refers to by id while its fields are read.
class SceneRefResolver {
public:
    virtual ~SceneRefResolver() = default;
    // The object with this id; throws FieldError when no object has it.
    virtual GameObject& ObjectById(const nlohmann::json& id) = 0;
};

template <class T>
class TypeBuilder;

// Makes the transform of one kind for `owner` from its scene-file value (the object under the
// kind's key, e.g. "rect"); throws FieldError naming the bad field.
using TransformKindReader =
    std::function<std::unique_ptr<Transform>(GameObject& owner, const nlohmann::json& value)>;

class ComponentRegistry {
public:
    // The process-wide table of component types (type metadata, like RTTI).
    static ComponentRegistry& Get();

    template <class T>
    TypeBuilder<T> Register(std::string name);

    const ComponentType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

    // A transform kind that scene objects may use under `key` instead of "transform"
    // (the UI registers "rect" for its rect transforms). Registering a key again replaces it.
    void RegisterTransformKind(std::string key, TransformKindReader read);
    const TransformKindReader* FindTransformKind(std::string_view key) const;

private:
    void Add(ComponentType& type);
    std::map<std::string, ComponentType*, std::less<>> types_;
    std::map<std::string, TransformKindReader, std::less<>> transformKinds_;
};

}  // namespace platform

#include "platform/core/FieldCodec.h"

namespace platform {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // An optional scene field: absent in the file, the member keeps its default.
    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) { return AddField(std::move(name), member, false); }
    // A field the scene file must set (a reference that may not be missing or null).
    template <class M, class C>
    TypeBuilder& Required(std::string name, M C::*member) { return AddField(std::move(name), member, true); }

    // A method that callback lists and buttons may call: void() or void(bool|int|float|string).
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)()) {
        type_.methods.push_back({std::move(name), 0, [fn](Component& c, const MethodArg&) {
                                     (static_cast<T&>(c).*fn)();
                                 }});
        return *this;
    }
    template <class C, class A>
    TypeBuilder& Method(std::string name, void (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        static_assert(std::is_same_v<Arg, bool> || std::is_same_v<Arg, int> || std::is_same_v<Arg, float> ||
                          std::is_same_v<Arg, std::string>,
                      "scene-callable methods take at most one bool, int, float or string");
        type_.methods.push_back({std::move(name), static_cast<int>(MethodArg(Arg{}).index()),
                                 [fn](Component& c, const MethodArg& a) {
                                     (static_cast<T&>(c).*fn)(std::get<Arg>(a));
                                 }});
        return *this;
    }

    // A check of scene data that no single field can make alone: a list's length, an index into
    // another field, entries that must be set. `check` is std::optional<FieldFault>(const T&).
    // It runs on every component a scene file builds (templates and generated instances
    // included) once all fields and overrides are set and before any hook of the scene runs; a
    // fault refuses the file with one line naming it, the object and the fault's field, and
    // nothing of the scene is kept. Components made in code and copies made by Instantiate (of
    // templates already checked when their scene was built) are not checked.
    template <class F>
    TypeBuilder& Check(F check) {
        static_assert(std::is_invocable_r_v<std::optional<FieldFault>, F, const T&>,
                      "a check is std::optional<FieldFault>(const T&)");
        type_.checks.push_back([check = std::move(check)](const Component& c) -> std::optional<FieldFault> {
            return check(static_cast<const T&>(c));
        });
        return *this;
    }

    // Takes over the fields, methods and checks already registered for a base class.
    template <class B>
    TypeBuilder& Inherits() {
        const ComponentType& base = ComponentTypeOf<B>();
        type_.fields.insert(type_.fields.begin(), base.fields.begin(), base.fields.end());
        type_.methods.insert(type_.methods.begin(), base.methods.begin(), base.methods.end());
        type_.checks.insert(type_.checks.begin(), base.checks.begin(), base.checks.end());
        return *this;
    }

private:
    template <class M, class C>
    TypeBuilder& AddField(std::string name, M C::*member, bool required) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::TypeName();
        f.required = required;
        f.read = [member, required](Component& c, const nlohmann::json& j, SceneRefResolver& refs) {
            M& m = static_cast<T&>(c).*member;
            FieldCodec<M>::Read(j, m, refs);
            if (required && !FieldCodec<M>::IsSet(m)) throw FieldError("a required reference is null");
        };
        f.copy = [member](const Component& from, Component& to) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        f.remap = [member](Component& c, const RemapTable& table) {
            FieldCodec<M>::Remap(static_cast<T&>(c).*member, table);
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    ComponentType& type_;
};

template <class T>
TypeBuilder<T> ComponentRegistry::Register(std::string name) {
    ComponentType& type = ComponentTypeOf<T>();
    type.name = std::move(name);
    type.fields.clear();
    type.methods.clear();
    type.checks.clear();
    Add(type);
    return TypeBuilder<T>(type);
}

}  // namespace platform
