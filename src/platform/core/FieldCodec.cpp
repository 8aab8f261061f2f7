#include "platform/core/FieldCodec.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace platform::codec {

std::string Describe(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an int";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

void Fail(const std::string& expected, const nlohmann::json& got) {
    throw FieldError("expected " + expected + ", got " + Describe(got));
}

float ReadFloat(const nlohmann::json& j) {
    if (!j.is_number()) Fail("a number", j);
    double v = j.get<double>();
    if (!std::isfinite(v)) Fail("a finite number", j);
    return static_cast<float>(v);
}

void ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount, const char* what) {
    const int n = j.is_array() ? static_cast<int>(j.size()) : -1;
    if (n < minCount || n > maxCount) {
        std::string count = minCount == maxCount ? std::to_string(minCount)
                                                 : std::to_string(minCount) + " or " + std::to_string(maxCount);
        Fail(std::string(what) + " (a list of " + count + " numbers)", j);
    }
    for (int i = 0; i < n; ++i) out[i] = ReadFloat(j[static_cast<size_t>(i)]);
}

GameObject* ReadObjectRef(const nlohmann::json& j, SceneRefResolver& refs) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || !j.contains("ref")) Fail("a reference {\"ref\": id}", j);
    return &refs.ObjectById(j.at("ref"));
}

Object* TransformOf(GameObject* object) { return object ? &object->transform() : nullptr; }

Component* ReadComponentRef(const nlohmann::json& j, SceneRefResolver& refs, const ComponentType& wanted) {
    GameObject* o = ReadObjectRef(j, refs);
    if (!o) return nullptr;
    std::string typeName = wanted.name;
    if (j.contains("component")) {
        if (!j["component"].is_string()) Fail("a component type name", j["component"]);
        typeName = j["component"].get<std::string>();
    }
    for (const auto& c : o->components()) {
        bool named = c->GetType().name == typeName;
        if (named && wanted.isInstance(*c)) return c.get();
    }
    if (!j.contains("component"))
        for (const auto& c : o->components())
            if (wanted.isInstance(*c)) return c.get();
    throw FieldError("object '" + o->name() + "' has no " + typeName + " component");
}

Object* Lookup(const RemapTable& table, const Object* original) {
    if (!original) return nullptr;
    auto it = table.find(original);
    return it == table.end() ? nullptr : it->second;
}

glm::quat EulerDegrees(glm::vec3 degrees) { return glm::quat(glm::radians(degrees)); }

size_t ListLength(const nlohmann::json& j, const std::string& expected) {
    if (!j.is_array()) Fail(expected, j);
    return j.size();
}

const nlohmann::json& Element(const nlohmann::json& j, size_t i) { return j[i]; }

}  // namespace platform::codec

namespace platform {

void FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, SceneRefResolver&) {
    if (!j.is_boolean()) codec::Fail("a bool", j);
    out = j.get<bool>();
}

void FieldCodec<int>::Read(const nlohmann::json& j, int& out, SceneRefResolver&) {
    if (!j.is_number_integer()) codec::Fail("an int", j);
    out = j.get<int>();
}

void FieldCodec<float>::Read(const nlohmann::json& j, float& out, SceneRefResolver&) { out = codec::ReadFloat(j); }

void FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, SceneRefResolver&) {
    if (!j.is_string()) codec::Fail("a string", j);
    out = j.get<std::string>();
}

void FieldCodec<glm::quat>::Read(const nlohmann::json& j, glm::quat& out, SceneRefResolver&) {
    float v[3] = {0, 0, 0};
    codec::ReadFloats(j, v, 3, 3, "rotation");
    out = codec::EulerDegrees({v[0], v[1], v[2]});
}

}  // namespace platform
