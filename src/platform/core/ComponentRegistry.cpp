#include "platform/core/ComponentRegistry.h"

#include "platform/core/Component.h"

namespace platform {

const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
    for (const MethodInfo& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

std::optional<FieldFault> ComponentType::Check(const Component& c) const {
    for (const ComponentCheck& check : checks)
        if (std::optional<FieldFault> fault = check(c)) return fault;
    return std::nullopt;
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType& type) { types_[type.name] = &type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : types_) out.push_back(name);
    return out;
}

void ComponentRegistry::RegisterTransformKind(std::string key, TransformKindReader read) {
    transformKinds_[std::move(key)] = std::move(read);
}

const TransformKindReader* ComponentRegistry::FindTransformKind(std::string_view key) const {
    auto it = transformKinds_.find(key);
    return it == transformKinds_.end() ? nullptr : &it->second;
}

}  // namespace platform
