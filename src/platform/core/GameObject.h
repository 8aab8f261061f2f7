#pragma once
// GameObject: a named, tagged node of a scene with one Transform and a list of components.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class Component;
class Scene;
class Collider;
struct ComponentType;

// A game object's components in order of adding: a buffer from the object pool and its length
// in 16 bytes (a floor piece's three components cost a 24-byte block and no more).
class ComponentList {
public:
    using value_type = std::unique_ptr<Component>;

    ComponentList() = default;
    ~ComponentList();  // destroys the components in order
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    value_type* begin() { return data_; }
    value_type* end() { return data_ + size_; }
    const value_type* begin() const { return data_; }
    const value_type* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    value_type& operator[](size_t i) { return data_[i]; }
    const value_type& operator[](size_t i) const { return data_[i]; }
    const value_type& front() const { return data_[0]; }
    const value_type& back() const { return data_[size_ - 1]; }

    // Room for `count` components in all (the buffer moves when it grows).
    void reserve(size_t count);
    void push_back(value_type component);

private:
    value_type* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

class GameObject : public Object {
public:
    // Objects are made by Scene::CreateObject, never directly.
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return InternedText(name_); }
    void SetName(std::string name) { name_ = Interned(std::move(name)); }
    const std::string& tag() const { return InternedText(tag_); }
    void SetTag(std::string tag) { tag_ = Interned(std::move(tag)); }
    bool CompareTag(std::string_view tag) const { return InternedText(tag_) == tag; }

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    // The object's own flag; activeInHierarchy also needs every ancestor active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable on the components that become live;
    // deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);

    // Adds a component; outside a scene load its Awake and OnEnable run inside the call.
    template <class T>
    T& AddComponent();
    // First component of type T (or derived from it), or null.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Calls visit(T&) for each component of type T, in order, with no list made (for the
    // searches a frame repeats); visit must not add or remove components of this object.
    template <class T, class F>
    void ForEachComponent(F&& visit) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // In order of adding.
    const ComponentList& components() const { return components_; }
    // Adds a component made from a registered type (used by the scene loader and Instantiate).
    Component& AddComponent(const ComponentType& type);

    // An inactive prototype kept in its scene for Instantiate (a scene-file "template");
    // Instantiate makes its copies active.
    bool isTemplate() const { return template_; }
    void SetTemplate(bool value) { template_ = value; }

    // True once Destroy was called on this object or an ancestor; it leaves at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // Sends a trigger event to every component of this object (active objects only).
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);

    // Replaces the plain Transform by a derived one (RectTransform); only before any child.
    template <class T>
    T& UseTransform();

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    // The number of the program's one copy of `text`: names and tags are kept once (a floor
    // repeats one name and one tag 100,000 times), live to the end of the program and are
    // told by a 32-bit number (a game object takes 64 bytes, not 88).
    static std::uint32_t Interned(std::string text);
    static const std::string& InternedText(std::uint32_t number);
    static std::uint32_t Untagged();
    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type);
    template <class T>
    static T* AsComponent(Component* c);  // dynamic_cast<T*>
    void RefreshActive(bool parentActive);
    void ReplaceTransform(std::unique_ptr<Transform> fresh);  // only while it has no children

    Scene* scene_;
    std::unique_ptr<Transform> transform_;
    ComponentList components_;
    std::uint32_t name_;  // interned
    std::uint32_t tag_;   // interned
    std::uint32_t sceneSlot_ = 0;  // its slot in the scene's object list (a scene holds at most two million)
    // Flags of one byte in all.
    bool activeSelf_ : 1 = true;
    bool activeInHierarchy_ : 1 = false;
    bool destroying_ : 1 = false;
    bool dead_ : 1 = false;        // being freed at this end of frame
    bool persistent_ : 1 = false;  // kept across scene loads
    bool template_ : 1 = false;
};

}  // namespace platform

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace platform {

template <class T>
T& GameObject::AddComponent() {
    return static_cast<T&>(Attach(std::make_unique<T>(), ComponentTypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = AsComponent<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = AsComponent<T>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F>
void GameObject::ForEachComponent(F&& visit) const {
    for (const auto& c : components_)
        if (auto* t = AsComponent<T>(c.get())) visit(*t);
}

template <class T>
T* GameObject::AsComponent(Component* c) {
    // The last few kinds found not to be a T: a scene search asks the same of thousands of
    // pieces of a few kinds, and a failed dynamic_cast is the slow part.
    thread_local std::array<const std::type_info*, 8> notT{};
    thread_local size_t next = 0;
    const std::type_info* kind = &typeid(*c);
    for (const std::type_info* k : notT)
        if (k == kind) return nullptr;
    T* cast = dynamic_cast<T*>(c);
    if (!cast) {
        notT[next] = kind;
        next = (next + 1) % notT.size();
    }
    return cast;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T& GameObject::UseTransform() {
    auto fresh = std::make_unique<T>(*this);
    T& ref = *fresh;
    fresh->CopyLocalFrom(*transform_);
    ReplaceTransform(std::move(fresh));
    return ref;
}

}  // namespace platform
