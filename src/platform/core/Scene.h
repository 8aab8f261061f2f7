#pragma once
// Scene: the objects of one loaded scene, in scene order, and the per-hook lists the frame
// loop walks. A scene belongs to a World (through SceneHost); the World replaces it on a scene
// change. Include platform/world/World.h to reach the services behind world().

#include <array>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneHost.h"

namespace platform {

class Scene {
public:
    Scene(SceneHost& host, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return host_->world(); }
    SceneHost& host() const { return *host_; }
    // Index in the scene list (-1 for scenes built in code or the persistent scene).
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }

    // Creates an active object, as the last child of `parent` (or the last root).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Deep copy of `original` and its children, appended under `parent` (or as a root, in this
    // scene), active as the original is; references inside the copied tree point at the copies.
    // Awake and OnEnable of the copies run inside the call; Start at the next frame.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Marks the object and its children; they leave at the end of the frame (OnDestroy then),
    // or at the end of the first frame `delaySeconds` of game time later.
    void Destroy(GameObject& object, float delaySeconds = 0.0f);
    // Moves a root object (and its children) to the world's persistent scene.
    void DontDestroyOnLoad(GameObject& object);

    // Look-ups in scene order; the persistent scene's objects are searched after this one's.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;

    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const {
        if (objectHoles_ > 0) PackObjects();
        return objects_;
    }

    // Loading: while loading, new components wait; FinishLoad runs Awake and OnEnable for
    // every component of active objects in scene order.
    void BeginLoad() { loading_ = true; }
    void FinishLoad();
    bool loading() const { return loading_; }
    // Loading: an object in scene order that is not yet in the hierarchy (no parent, not a
    // root), so a scene file can list children before their parents. Until LinkLoaded places
    // it, its transform may be replaced by another kind (a rect transform).
    GameObject& CreateUnlinked(std::string name);
    void ReplaceUnlinkedTransform(GameObject& object, std::unique_ptr<Transform> transform);
    // Appends an unlinked object as the last child of `parent` (or as the last root).
    void LinkLoaded(GameObject& object, GameObject* parent);
    // Loading: room for `count` more objects, components of `type` or children of `parent`,
    // so that a big file's lists are made once, to their size. Reserve the components' room
    // in the order their types first come in the file.
    void ReserveObjects(size_t count);
    void ReserveComponents(const ComponentType& type, size_t count);
    void ReserveChildren(GameObject& parent, size_t count);

    // The frame steps, called by the World.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    // Destroys what was marked (and what its delay made due by `now`).
    void ProcessDestroys(double now);
    // Unloads every object: OnDisable and OnDestroy, then frees them.
    void UnloadAll();

    // How many components each frame list walks: only started ones whose type overrides the hook.
    struct FrameListSizes {
        size_t fixedUpdate = 0;
        size_t update = 0;
        size_t lateUpdate = 0;
        bool operator==(const FrameListSizes&) const = default;
    };
    FrameListSizes frameListSizes() const { return {fixedUpdaters_.size(), updaters_.size(), lateUpdaters_.size()}; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    const Scene* persistentScene() const;
    void Adopt(std::unique_ptr<GameObject> object);
    void ActivateComponent(Component& c);   // object became active: Awake, OnEnable, queue Start
    void DeactivateComponent(Component& c); // object became inactive: OnDisable, stop routines
    void QueueStart(Component& c);
    void MarkDestroying(GameObject& object);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    void DestroyNow(std::vector<GameObject*>& doomed, bool runHooks);
    void PackObjects() const;
    std::unique_ptr<GameObject> TakeObject(GameObject& object);

    // The components of one concrete type, in scene order (the object's, then the place on
    // it), so that a look-up by type walks only the kinds that are of the type asked for, not
    // every object of the scene (a floor of 100,000 pieces is of kinds nobody looks up).
    struct KindList {
        const ComponentType* type = nullptr;
        mutable std::vector<Component*> members;  // a component that left is null until the next read
        mutable size_t holes = 0;
        // Types asked for so far, and whether this kind is one of them.
        mutable std::vector<std::pair<const std::type_info*, bool>> isA;
    };
    using KindTest = bool (*)(const Component&);
    static constexpr size_t kNoKind = static_cast<size_t>(-1);
    // The index into kinds_ of `type`'s list (made when `add`), or kNoKind.
    size_t KindOf(const ComponentType* type, bool add);
    void IndexComponent(Component& c);
    void UnindexComponent(Component& c);
    void PackKind(const KindList& kind) const;
    bool KindIs(const KindList& kind, const std::type_info& t, KindTest test) const;
    // The first component of type `t` (its kinds accepted by `test`) in scene order.
    Component* FirstOfType(const std::type_info& t, KindTest test, bool includeInactive) const;
    // Every component of type `t`, in scene order.
    void AllOfType(const std::type_info& t, KindTest test, bool includeInactive, std::vector<Component*>& out) const;

    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };

    SceneHost* host_;
    int buildIndex_;
    std::string name_;
    bool loading_ = false;
    // Scene order; an object that left is a null slot until the list is next read, so
    // that one destroy costs the same in a level of 100,000 objects as in one of 1,000.
    mutable std::vector<std::unique_ptr<GameObject>> objects_;
    mutable size_t objectHoles_ = 0;
    std::vector<GameObject*> roots_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<GameObject*> markedForDestroy_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<KindList> kinds_;
    std::unordered_map<const ComponentType*, size_t> kindOf_;  // type -> index into kinds_
    // The last few kinds looked up (a floor's pieces ask for the same three in turn).
    std::array<std::pair<const ComponentType*, size_t>, 4> recentKinds_{};
    size_t nextRecentKind_ = 0;
};

}  // namespace platform


namespace platform {

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<Component*> found;
    KindTest test = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    for (const Scene* s : {this, persistentScene()})
        if (s) s->AllOfType(typeid(T), test, includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    KindTest test = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    for (const Scene* s : {this, persistentScene()}) {
        if (!s) continue;
        if (Component* c = s->FirstOfType(typeid(T), test, includeInactive)) return dynamic_cast<T*>(c);
    }
    return nullptr;
}

}  // namespace platform
