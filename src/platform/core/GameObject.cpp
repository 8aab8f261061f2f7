#include "platform/core/GameObject.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/Scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), transform_(std::make_unique<Transform>(*this)), name_(Interned(std::move(name))),
      tag_(Untagged()) {}

std::uint32_t GameObject::Untagged() {
    static const std::uint32_t untagged = Interned("Untagged");
    return untagged;
}

namespace {

// The interned texts by number: chunks of a fixed size under a fixed table, so that a number
// is read with no lock while other threads add texts (a chunk, once published, never moves).
constexpr size_t kTextsPerChunk = 4096;
constexpr size_t kTextChunks = 4096;  // 16,777,216 texts at most

struct InternedTexts {
    std::mutex lock;
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::array<std::atomic<const std::string**>, kTextChunks> chunks{};
    size_t count = 0;
};

InternedTexts& Texts() {
    static auto* texts = new InternedTexts;  // lives to the end of the program
    return *texts;
}

}  // namespace

const std::string& GameObject::InternedText(std::uint32_t number) {
    const std::string** chunk = Texts().chunks[number / kTextsPerChunk].load(std::memory_order_acquire);
    return *chunk[number % kTextsPerChunk];
}

std::uint32_t GameObject::Interned(std::string text) {
    // The last few texts this thread asked for: a level's pieces repeat the same two.
    thread_local std::array<std::pair<const std::string*, std::uint32_t>, 4> recent{};
    thread_local size_t next = 0;
    for (const auto& [r, number] : recent)
        if (r && *r == text) return number;
    InternedTexts& texts = Texts();
    const std::string* kept;
    std::uint32_t number;
    {
        std::lock_guard<std::mutex> hold(texts.lock);
        const auto [it, fresh] = texts.numbers.try_emplace(std::move(text), static_cast<std::uint32_t>(texts.count));
        kept = &it->first;
        number = it->second;
        if (fresh) {
            if (texts.count == kTextsPerChunk * kTextChunks) {
                std::fprintf(stderr, "fatal: more than %zu distinct object names and tags\n", kTextsPerChunk * kTextChunks);
                std::abort();
            }
            std::atomic<const std::string**>& slot = texts.chunks[texts.count / kTextsPerChunk];
            const std::string** chunk = slot.load(std::memory_order_relaxed);
            if (!chunk) {
                chunk = new const std::string*[kTextsPerChunk];  // lives to the end of the program
                slot.store(chunk, std::memory_order_release);
            }
            chunk[texts.count % kTextsPerChunk] = kept;
            texts.count += 1;
        }
    }
    recent[next] = {kept, number};
    next = (next + 1) % recent.size();
    return number;
}

GameObject::~GameObject() = default;

ComponentList::~ComponentList() {
    if (!data_) return;
    for (std::uint32_t i = 0; i < size_; ++i) data_[i].~value_type();
    PoolGive(data_, capacity_ * sizeof(value_type));
}

void ComponentList::reserve(size_t count) {
    if (count <= capacity_) return;
    auto* grown = static_cast<value_type*>(PoolTake(count * sizeof(value_type)));
    for (std::uint32_t i = 0; i < size_; ++i) {
        new (&grown[i]) value_type(std::move(data_[i]));
        data_[i].~value_type();
    }
    if (data_) PoolGive(data_, capacity_ * sizeof(value_type));
    data_ = grown;
    capacity_ = static_cast<std::uint32_t>(count);
}

void ComponentList::push_back(value_type component) {
    if (size_ == capacity_) reserve(capacity_ == 0 ? 1 : 2 * static_cast<size_t>(capacity_));
    new (&data_[size_]) value_type(std::move(component));
    size_ += 1;
}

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
