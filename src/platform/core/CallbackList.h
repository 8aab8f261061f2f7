#pragma once
// CallbackList: a list of operations bound in the scene (button presses, bonus start and
// end), plus listeners added by code. The caller invokes the list without knowing its content.
// Scene form: [{"target": {"ref": id}, "component": "Type", "method": "Name", "arg": value?}, ...]

#include <functional>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;

class CallbackList {
public:
    struct Entry {
        Ref<GameObject> target;
        const ComponentType* component = nullptr;
        const MethodInfo* method = nullptr;
        MethodArg arg;
    };

    // Calls every scene entry in order (skipping destroyed targets), then every code listener.
    void Invoke() const;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Removes the listeners added by code; the entries bound in the scene stay.
    void RemoveAllListeners() { listeners_.clear(); }
    void AddEntry(Entry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<Entry>& entries() const { return entries_; }
    size_t listenerCount() const { return listeners_.size(); }

private:
    friend struct FieldCodec<CallbackList>;
    std::vector<Entry> entries_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<CallbackList> {
    static const char* TypeName() { return "callback list"; }
    static bool IsSet(const CallbackList&) { return true; }
    static void Read(const nlohmann::json& j, CallbackList& out, SceneRefResolver& refs);
    static void Remap(CallbackList& list, const RemapTable& table);
};

}  // namespace platform
