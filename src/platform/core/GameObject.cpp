#include "platform/core/GameObject.h"

#include <array>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "platform/core/Scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(&Interned(std::move(name))), tag_(&Untagged()),
      transform_(std::make_unique<Transform>(*this)) {}

const std::string& GameObject::Untagged() {
    static const std::string& untagged = Interned("Untagged");
    return untagged;
}

const std::string& GameObject::Interned(std::string text) {
    // The last few texts this thread asked for: a level's pieces repeat the same two.
    thread_local std::array<const std::string*, 4> recent{};
    thread_local size_t next = 0;
    for (const std::string* r : recent)
        if (r && *r == text) return *r;
    static std::mutex lock;
    static auto* texts = new std::unordered_set<std::string>;  // lives to the end of the program
    const std::string* kept;
    {
        std::lock_guard<std::mutex> hold(lock);
        kept = &*texts->insert(std::move(text)).first;
    }
    recent[next] = kept;
    next = (next + 1) % recent.size();
    return *kept;
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    if (scene_->loading()) return;  // Scene::FinishLoad settles the flags in scene order
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        for (size_t i = 0; i < components_.size(); ++i) {
            // A hook that flipped this object back (SetActive inside OnEnable / OnDisable) has
            // settled it and its children already; the rest must not see the stale state.
            if (activeInHierarchy_ != now) return;
            if (now) scene_->ActivateComponent(*components_[i]);
            else scene_->DeactivateComponent(*components_[i]);
        }
    }
    // By index: a child's hooks may add children here (Instantiate under this object).
    const std::vector<Transform*>& children = transform_->children();
    // A child re-parented meanwhile leaves an empty slot.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]) children[i]->gameObject().RefreshActive(activeInHierarchy_);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> fresh) {
    Transform* parent = transform_->parent();
    transform_->DetachFromParent();
    fresh->observers_ = std::exchange(transform_->observers_, {});
    fresh->extras_ = std::move(transform_->extras_);  // no children: only the extra observers
    transform_ = std::move(fresh);
    transform_->SetParent(parent, false);
}

Component& GameObject::AddComponent(const ComponentType& type) {
    return Attach(type.create(), type);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    c.gameObject_ = this;
    c.type_ = &type;
    c.hooks_ = type.hooks;
    // Room for three at once: the smallest block holds them, and most objects have no more.
    if (components_.capacity() == 0) components_.reserve(3);
    components_.push_back(std::move(component));
    scene_->IndexComponent(c);
    if (activeInHierarchy_ && !scene_->loading()) scene_->ActivateComponent(c);
    return c;
}

void GameObject::SendTriggerEnter(Collider& other) {
    if (!activeInHierarchy_) return;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnTriggerEnter(other);
}

void GameObject::SendTriggerStay(Collider& other) {
    if (!activeInHierarchy_) return;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnTriggerStay(other);
}

void GameObject::SendTriggerExit(Collider& other) {
    if (!activeInHierarchy_) return;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnTriggerExit(other);
}

}  // namespace platform
