#pragma once
// FieldCodec<M>: how a scene-field member of type M is read from JSON, whether a required
// one is set, and how its references are re-pointed inside an instantiated copy.
// Supported: bool, int, float, string, vec2/vec3/vec4 (arrays of numbers; a colour is a vec4
// and may omit alpha), quat (Euler degrees), Ref<GameObject>, Ref<Transform>, Ref<component>
// ({"ref": id} or {"ref": id, "component": "Type"}; null for none), and std::vector of any of these;
// std::array<E, N> is a list of exactly N elements.

#include <array>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/ComponentType.h"
#include "platform/core/Ref.h"

namespace platform {

class Component;
class GameObject;
class Transform;
class SceneRefResolver;

// A bad value in a scene file; the loader adds the file and object to the message.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace codec {
std::string Describe(const nlohmann::json& j);  // "a string", "an array", ... for messages
[[noreturn]] void Fail(const std::string& expected, const nlohmann::json& got);
float ReadFloat(const nlohmann::json& j);
void ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount, const char* what);
// Resolves {"ref": id} to an object (null for JSON null); throws FieldError when dangling.
GameObject* ReadObjectRef(const nlohmann::json& j, SceneRefResolver& refs);
Object* TransformOf(GameObject* object);  // the object's transform, or null
// The component named by "component" (or the first one accepted by `accepts`) on the object.
Component* ReadComponentRef(const nlohmann::json& j, SceneRefResolver& refs, const ComponentType& wanted);
Object* Lookup(const RemapTable& table, const Object* original);
glm::quat EulerDegrees(glm::vec3 degrees);
// The length of the list `j`; throws FieldError "expected <expected>, got ..." when `j` is no list.
size_t ListLength(const nlohmann::json& j, const std::string& expected);
const nlohmann::json& Element(const nlohmann::json& j, size_t i);  // j[i] of a list
}  // namespace codec

template <class M, class Enable = void>
struct FieldCodec;

template <class M>
struct PlainCodec {
    static bool IsSet(const M&) { return true; }
    static void Remap(M&, const RemapTable&) {}
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static const char* TypeName() { return "bool"; }
    static void Read(const nlohmann::json& j, bool& out, SceneRefResolver&);
};

template <>
struct FieldCodec<int> : PlainCodec<int> {
    static const char* TypeName() { return "int"; }
    static void Read(const nlohmann::json& j, int& out, SceneRefResolver&);
};

template <>
struct FieldCodec<float> : PlainCodec<float> {
    static const char* TypeName() { return "float"; }
    static void Read(const nlohmann::json& j, float& out, SceneRefResolver&);
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static const char* TypeName() { return "string"; }
    static void Read(const nlohmann::json& j, std::string& out, SceneRefResolver&);
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> : PlainCodec<glm::vec<N, float, glm::defaultp>> {
    static const char* TypeName() { return N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4"; }
    static void Read(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& out, SceneRefResolver&) {
        float v[4] = {0, 0, 0, 1};
        codec::ReadFloats(j, v, N == 4 ? 3 : N, N, TypeName());
        for (int i = 0; i < N; ++i) out[i] = v[i];
    }
};

template <>
struct FieldCodec<glm::quat> : PlainCodec<glm::quat> {
    static const char* TypeName() { return "rotation (Euler degrees)"; }
    static void Read(const nlohmann::json& j, glm::quat& out, SceneRefResolver&);
};

template <class T>
struct FieldCodec<Ref<T>> {
    static const char* TypeName() {
        if constexpr (std::is_same_v<T, GameObject>) return "object reference";
        else if constexpr (std::is_same_v<T, Transform> || std::is_base_of_v<Transform, T>) return "transform reference";
        else return "component reference";
    }
    static bool IsSet(const Ref<T>& r) { return static_cast<bool>(r); }
    static void Read(const nlohmann::json& j, Ref<T>& out, SceneRefResolver& refs);
    static void Remap(Ref<T>& r, const RemapTable& table) {
        if (Object* copy = codec::Lookup(table, r.Get())) r.Reset(static_cast<T*>(copy));
    }
};

// Any allocator: a list whose buffer comes from the object pool reads as a plain one.
template <class E, class A>
struct FieldCodec<std::vector<E, A>> {
    static std::string TypeName() { return std::string("list of ") + FieldCodec<E>::TypeName(); }
    static bool IsSet(const std::vector<E, A>&) { return true; }
    static void Read(const nlohmann::json& j, std::vector<E, A>& out, SceneRefResolver& refs) {
        std::vector<E, A> values(codec::ListLength(j, "a list"));
        for (size_t i = 0; i < values.size(); ++i) {
            try {
                FieldCodec<E>::Read(codec::Element(j, i), values[i], refs);
            } catch (const std::exception& e) {
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(values);
    }
    static void Remap(std::vector<E, A>& v, const RemapTable& table) {
        for (E& e : v) FieldCodec<E>::Remap(e, table);
    }
};

template <class E, size_t N>
struct FieldCodec<std::array<E, N>> {
    static std::string TypeName() { return "list of " + std::to_string(N) + " " + std::string(FieldCodec<E>::TypeName()); }
    static bool IsSet(const std::array<E, N>& a) {
        for (const E& e : a)
            if (!FieldCodec<E>::IsSet(e)) return false;
        return true;
    }
    static void Read(const nlohmann::json& j, std::array<E, N>& out, SceneRefResolver& refs) {
        const size_t length = codec::ListLength(j, "a list of exactly " + std::to_string(N) + " elements");
        if (length != N)
            throw FieldError("expected a list of exactly " + std::to_string(N) + " elements, got " +
                             std::to_string(length));
        std::array<E, N> values{};
        for (size_t i = 0; i < N; ++i) {
            try {
                FieldCodec<E>::Read(codec::Element(j, i), values[i], refs);
            } catch (const std::exception& e) {
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(values);
    }
    static void Remap(std::array<E, N>& a, const RemapTable& table) {
        for (E& e : a) FieldCodec<E>::Remap(e, table);
    }
};

template <class T>
void FieldCodec<Ref<T>>::Read(const nlohmann::json& j, Ref<T>& out, SceneRefResolver& refs) {
    if constexpr (std::is_same_v<T, GameObject>) {
        out.Reset(codec::ReadObjectRef(j, refs));
    } else if constexpr (std::is_same_v<T, Transform> || std::is_base_of_v<Transform, T>) {
        Object* t = codec::TransformOf(codec::ReadObjectRef(j, refs));
        T* typed = dynamic_cast<T*>(t);
        if (t && !typed) throw FieldError("the referenced object has no transform of the wanted kind");
        out.Reset(typed);
    } else {
        out.Reset(dynamic_cast<T*>(codec::ReadComponentRef(j, refs, ComponentTypeOf<T>())));
    }
}

}  // namespace platform
