#pragma once
// ComponentType: what the engine knows of one component type at run time — its scene name,
// how to make one, its scene fields, its scene-callable methods, its checks and which frame
// hooks it overrides. ComponentTypeOf<T>() is the record of T; ComponentRegistry.h fills it
// from T's registration function.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/FieldFault.h"

namespace platform {

class Component;
class Object;
class SceneRefResolver;

// Original object -> its copy, for re-pointing references inside an instantiated tree.
using RemapTable = std::unordered_map<const Object*, Object*>;

// Argument of a scene-callable method.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

// A callable of the type table: a plain function pointer and a few bytes of bound data (a
// member pointer, a method pointer, a captureless check). Copying one copies bytes and runs
// no code, and each callable adds one function, called only when the table calls it, where a
// std::function adds a class with its virtual functions and type name. A registration of
// hundreds of fields stays cheap: at start nothing of a field runs before a scene reads it.
// F must be trivially copyable and fit in two pointers or a method pointer.
template <class Signature>
class TableCall;

template <class R, class... A>
class TableCall<R(A...)> {
    struct AnyClass {};
    using MethodPointer = void (AnyClass::*)();

public:
    TableCall() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TableCall>>>
    TableCall(F f) : call_(&Invoke<F>) {  // NOLINT: implicit, as std::function's
        static_assert(std::is_trivially_copyable_v<F>, "a type-table callable binds only trivially copyable data");
        static_assert(sizeof(F) <= sizeof(Storage) && alignof(F) <= alignof(Storage),
                      "a type-table callable binds at most two pointers or a method pointer");
        ::new (static_cast<void*>(data_.bytes)) F(f);
    }

    R operator()(A... args) const { return call_(data_.bytes, std::forward<A>(args)...); }
    explicit operator bool() const { return call_ != nullptr; }

private:
    union Storage {
        void* pointers[2];
        MethodPointer method;
        unsigned char bytes[sizeof(MethodPointer) > 2 * sizeof(void*) ? sizeof(MethodPointer) : 2 * sizeof(void*)];
    };
    template <class F>
    static R Invoke(const unsigned char* data, A... args) {
        return (*std::launder(reinterpret_cast<const F*>(data)))(std::forward<A>(args)...);
    }

    R (*call_)(const unsigned char*, A...) = nullptr;
    Storage data_{};
};

enum HookBits : std::uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookDestroy = 1u << 3,  // OnDestroy: a teardown calls only the components that have one
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages: "float", "vec3", "object reference", ...
    bool required = false;
    TableCall<void(Component&, const nlohmann::json&, SceneRefResolver&)> read;  // throws FieldError
    TableCall<void(const Component& from, Component& to)> copy;
    TableCall<void(Component&, const RemapTable&)> remap;
};

struct MethodInfo {
    std::string name;
    int argIndex = 0;  // index into MethodArg of the argument type (0: none)
    TableCall<void(Component&, const MethodArg&)> call;
};

// A check of one component's scene data; returns the first fault it finds, or none.
using ComponentCheck = TableCall<std::optional<FieldFault>(const Component&)>;

struct ComponentType {
    // Registered component types are looked up by this name in scene files.
    std::string name;
    TableCall<std::unique_ptr<Component>()> create;
    TableCall<bool(const Component&)> isInstance;  // true for this type and types derived from it
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<ComponentCheck> checks;  // in registration order, a base type's first
    std::uint32_t hooks = 0;             // HookBits of the hooks the type overrides

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    // The first fault any of the checks finds in `c` (a component of this type), or none.
    std::optional<FieldFault> Check(const Component& c) const;
};

// Which frame hooks (and OnDestroy) T overrides, found at compile time so that idle components
// cost nothing.
// T must be complete, and so must Component.
template <class T>
constexpr std::uint32_t HookMaskOf() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) mask |= kHookDestroy;
    return mask;
}

// The type record of T: registered data once its registration function ran, else a bare
// record (no fields) so that components made in code need no registration.
template <class T>
ComponentType& ComponentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = typeid(T).name();
        if constexpr (!std::is_abstract_v<T>)
            t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        t.hooks = HookMaskOf<T>();
        if constexpr (std::is_base_of_v<T, Component>)
            t.isInstance = [](const Component&) { return true; };
        else
            t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return t;
    }();
    return type;
}

}  // namespace platform
