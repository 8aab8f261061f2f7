/*
 * Runs callbacks bound in a scene and reads them from JSON. Read resolves names to a component
 * type and a method and checks the argument once, so Invoke has only to find the component on the
 * target and call it. Listeners added by code take no part in reading or remapping.
 */
#include "platform/core/CallbackList.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace platform {

void CallbackList::Invoke() const {
    // Copies, so that a callback that changes this list does not disturb the walk.
    const std::vector<Entry> entries = entries_;
    for (const Entry& e : entries) {
        GameObject* target = e.target.Get();
        if (!target) continue;
        for (const auto& c : target->components()) {
            // Compares type descriptors by address, so only a component of exactly the bound type
            // matches. If the target no longer has one, the entry does nothing.
            if (&c->GetType() != e.component) continue;
            e.method->call(*c, e.arg);
            // Only the first match is called, even if the object has several of the type. Leaving
            // here also keeps the loop from going on over components the callback may have
            // changed.
            break;
        }
    }
    // Copied after the scene entries have run, so a listener that one of them adds is already
    // called this time, while one added by a listener waits for the next Invoke.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l();
}

void FieldCodec<CallbackList>::Read(const nlohmann::json& j, CallbackList& out, SceneRefResolver& refs) {
    if (!j.is_array()) codec::Fail("a list of callbacks", j);
    // Entries gather in a local list, so an error in a later one leaves `out` as it was.
    CallbackList list;
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& e = j[i];
        const std::string at = "callback " + std::to_string(i) + ": ";
        if (!e.is_object()) throw FieldError(at + "expected an object, got " + codec::Describe(e));
        for (const char* key : {"target", "component", "method"})
            if (!e.contains(key)) throw FieldError(at + "missing \"" + key + "\"");
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
                throw FieldError(at + "unknown key \"" + it.key() + "\"");
        CallbackList::Entry entry;
        entry.target.Reset(codec::ReadObjectRef(e["target"], refs));
        if (!entry.target) throw FieldError(at + "the target is null");
        if (!e["component"].is_string() || !e["method"].is_string())
            throw FieldError(at + "\"component\" and \"method\" must be strings");
        const std::string typeName = e["component"].get<std::string>();
        const std::string methodName = e["method"].get<std::string>();
        entry.component = ComponentRegistry::Get().Find(typeName);
        if (!entry.component) throw FieldError(at + "unknown component type \"" + typeName + "\"");
        bool onTarget = false;
        // Checked at load, so that a binding to a component the target lacks fails with a message
        // instead of being passed over in Invoke.
        for (const auto& c : entry.target->components()) onTarget = onTarget || &c->GetType() == entry.component;
        if (!onTarget) throw FieldError(at + "object '" + entry.target->name() + "' has no " + typeName + " component");
        entry.method = entry.component->FindMethod(methodName);
        if (!entry.method) throw FieldError(at + typeName + " has no scene-callable method \"" + methodName + "\"");
        // A missing "arg" and an explicit null are treated alike: fine for a method without an
        // argument, an error for the others.
        const nlohmann::json arg = e.value("arg", nlohmann::json());
        // argIndex tells the kind of argument the method takes, and the JSON value must fit it
        // without conversion. An int method refuses 2.0, while a float method accepts 2.
        switch (entry.method->argIndex) {
            case 0:
                if (!arg.is_null()) throw FieldError(at + methodName + " takes no argument");
                break;
            case 1:
                if (!arg.is_boolean()) throw FieldError(at + methodName + " takes a bool argument");
                entry.arg = arg.get<bool>();
                break;
            case 2:
                if (!arg.is_number_integer()) throw FieldError(at + methodName + " takes an int argument");
                entry.arg = arg.get<int>();
                break;
            case 3:
                if (!arg.is_number()) throw FieldError(at + methodName + " takes a float argument");
                entry.arg = arg.get<float>();
                break;
            default:
                if (!arg.is_string()) throw FieldError(at + methodName + " takes a string argument");
                entry.arg = arg.get<std::string>();
                break;
        }
        list.AddEntry(std::move(entry));
    }
    // Replaces only the scene entries; listeners already added to `out` stay.
    out.entries_ = std::move(list.entries_);
}

void FieldCodec<CallbackList>::Remap(CallbackList& list, const RemapTable& table) {
    // A target for which the table has no copy keeps pointing at the original object.
    for (auto& e : list.entries_)
        if (Object* copy = codec::Lookup(table, e.target.Get())) e.target.Reset(static_cast<GameObject*>(copy));
}

}  // namespace platform
