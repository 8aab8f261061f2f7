/*
 * Owns the objects of a scene and carries their components from creation through the frame hooks
 * to destruction. Objects sit in slots whose order is the scene order; one that leaves makes a
 * null slot, packed later, and an index by component type follows the same order. A component
 * passes from ActivateComponent to the start queue, then through RunStarts into the frame lists.
 * Destroy only marks or schedules, and ProcessDestroys frees, so the raw pointers a frame step
 * walks outlive a Destroy made inside a hook.
 */
#include "platform/core/Scene.h"

#include <algorithm>

namespace platform {

Scene::Scene(SceneHost& host, int buildIndex, std::string name)
    : host_(&host), buildIndex_(buildIndex), name_(std::move(name)) {}

// A scene that is simply dropped (a load that failed half-way, or the world going away
// after Shutdown) frees its objects without running any hook.
Scene::~Scene() {
    roots_.clear();
    // Cleared here rather than left to member destruction, which would take the kind lists and
    // frame lists down before the objects, as they are declared later.
    objects_.clear();
}

// Null when this scene is itself the persistent one, so that look-ups walking both scenes do not
// search it twice.
const Scene* Scene::persistentScene() const {
    const Scene* p = &host_->persistentScene();
    return p == this ? nullptr : p;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    GameObject& o = CreateUnlinked(std::move(name));
    LinkLoaded(o, parent);
    o.RefreshActive(parent ? parent->activeInHierarchy() : true);
    return o;
}

// The slot number must match the place in objects_, since TakeObject and the component index both
// rely on it. The returned reference survives later growth of the list, because the list holds
// pointers.
GameObject& Scene::CreateUnlinked(std::string name) {
    if (objectHoles_ > 0) PackObjects();  // keeps scene order: the new object comes last
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    objects_.back()->sceneSlot_ = static_cast<std::uint32_t>(objects_.size() - 1);
    return *objects_.back();
}

// Frees the old transform, so it must run before LinkLoaded: a parent's child list would otherwise
// keep a pointer to the freed one.
void Scene::ReplaceUnlinkedTransform(GameObject& object, std::unique_ptr<Transform> transform) {
    object.transform_ = std::move(transform);
}

// Also the linking step of CreateObject, not just of loading. It does not check for an earlier
// link, so a second call would list the object twice.
void Scene::LinkLoaded(GameObject& object, GameObject* parent) {
    Transform& t = object.transform();
    t.parent_ = parent ? &parent->transform() : nullptr;
    if (parent) {
        parent->transform().AppendChild(t);
    } else {
        t.siblingIndex_ = static_cast<std::uint32_t>(roots_.size());
        roots_.push_back(&object);
    }
    t.MarkDirty();
}

void Scene::ReserveObjects(size_t count) { objects_.reserve(objects_.size() + count); }

// Makes the type's list if there is none yet, so the order of these calls also fixes the order of
// kinds_.
void Scene::ReserveComponents(const ComponentType& type, size_t count) {
    std::vector<Component*>& members = kinds_[KindOf(&type, true)].members;
    members.reserve(members.size() + count);
}

void Scene::ReserveChildren(GameObject& parent, size_t count) {
    std::vector<Transform*>& children = parent.transform().MakeExtras().children;
    children.reserve(children.size() + count);
}

namespace {

struct CloneJob {
    const GameObject* original;
    GameObject* copy;
};

}  // namespace

// Works in three passes: copy the tree and its fields, remap the references, then set the active
// flags. Remapping waits for the whole tree because a field may refer to an object that is copied
// later.
GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    RemapTable table;
    std::vector<CloneJob> jobs;
    // Build the copied tree inactive, so that no hook runs before every field is in place.
    std::function<GameObject&(const GameObject&, GameObject*)> copyTree = [&](const GameObject& from,
                                                                               GameObject* under) -> GameObject& {
        // Read before the copy joins: a copy made under its own original is not copied again.
        const std::vector<Transform*> children = from.transform().children();
        GameObject& to = CreateObject(from.name(), under);
        to.activeSelf_ = false;
        to.activeInHierarchy_ = false;
        to.SetTag(from.tag());
        to.ReplaceTransform(from.transform().Clone(to));
        // Objects, transforms and components each get an entry, as a field may refer to any of the
        // three. A reference to something outside the tree has no entry here.
        table[&from] = &to;
        table[&from.transform()] = &to.transform();
        for (const auto& c : from.components()) {
            Component& cc = to.AddComponent(c->GetType());
            for (const FieldInfo& f : c->GetType().fields) f.copy(*c, cc);
            table[c.get()] = &cc;
        }
        jobs.push_back({&from, &to});
        for (Transform* child : children) copyTree(child->gameObject(), &to);
        return to;
    };
    GameObject& root = copyTree(original, parent ? &parent->gameObject() : nullptr);
    for (const CloneJob& job : jobs) {
        for (const auto& c : job.copy->components())
            for (const FieldInfo& f : c->GetType().fields) f.remap(*c, table);
    }
    // The flags of the inner objects are written directly while the root is still inactive; the
    // root's SetActive below then acts on a finished tree.
    for (const CloneJob& job : jobs)
        if (job.copy != &root) job.copy->activeSelf_ = job.original->activeSelf();
    // A template waits inactive in its scene; its copies come to life.
    root.SetActive(original.activeSelf() || original.isTemplate());
    return root;
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        // Kept by the object's own scene, so it survives a scene change with the object.
        object.scene().delayedDestroys_.push_back({Ref<GameObject>(&object), host_->now() + delaySeconds});
        return;
    }
    MarkDestroying(object);
}

// Flags the whole subtree but lists just its top. The early return keeps an object from being
// listed twice, also when its parent was marked before it. A child marked before its parent does
// get its own entry, which ProcessDestroys sorts out.
void Scene::MarkDestroying(GameObject& object) {
    if (object.destroying_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroying_ = true;
    object.scene().markedForDestroy_.push_back(&object);
}

// Called on a child, it moves the whole tree from its topmost ancestor. The tree's entries in
// every list of this scene move along, since these lists hold raw pointers and this scene will no
// longer free the objects.
void Scene::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    Scene& target = host_->persistentScene();
    if (&root->scene() == &target) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(*root, subtree);
    roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
    target.roots_.push_back(root);
    // Moved components keep their relative order and come after those already in the target's
    // list.
    auto moveList = [&](std::vector<Component*>& from, std::vector<Component*>& to) {
        auto inTree = [&](Component* c) {
            return std::find(subtree.begin(), subtree.end(), c->gameObject_) != subtree.end();
        };
        std::copy_if(from.begin(), from.end(), std::back_inserter(to), inTree);
        from.erase(std::remove_if(from.begin(), from.end(), inTree), from.end());
    };
    moveList(pendingStart_, target.pendingStart_);
    moveList(fixedUpdaters_, target.fixedUpdaters_);
    moveList(updaters_, target.updaters_);
    moveList(lateUpdaters_, target.lateUpdaters_);
    // A destroy already asked for goes with the objects, to the scene that now frees them.
    auto moveMarks = [&](GameObject* o) {
        if (std::find(subtree.begin(), subtree.end(), o) == subtree.end()) return false;
        target.markedForDestroy_.push_back(o);
        return true;
    };
    markedForDestroy_.erase(std::remove_if(markedForDestroy_.begin(), markedForDestroy_.end(), moveMarks),
                            markedForDestroy_.end());
    // An entry whose object is already gone yields null, which is not in the subtree, so it stays
    // here until ProcessDestroys drops it. Due times need no change, being absolute.
    auto moveDelayed = [&](const DelayedDestroy& d) {
        if (std::find(subtree.begin(), subtree.end(), d.object.Get()) == subtree.end()) return false;
        target.delayedDestroys_.push_back(d);
        return true;
    };
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), moveDelayed),
                           delayedDestroys_.end());
    for (GameObject* o : subtree) {
        // The order matters: unindex while the component still has its place in this scene's
        // lists, take the object by its old slot, then give it the new slot and scene.
        // IndexComponent comes last because it sorts by the new slot.
        for (auto& c : o->components_) UnindexComponent(*c);
        // Packed before the append so that the new slot number, taken from the list's size, is not
        // followed by a renumbering on the next read.
        if (target.objectHoles_ > 0) target.PackObjects();
        target.objects_.push_back(TakeObject(*o));
        o->sceneSlot_ = static_cast<std::uint32_t>(target.objects_.size() - 1);
        o->scene_ = &target;
        for (auto& c : o->components_) target.IndexComponent(*c);
    }
}

// Inactive objects are passed over. Reading through objects() packs the list first, so the loop
// meets no null slots.
GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const Scene* s : {this, persistentScene()}) {
        if (!s) continue;
        for (const auto& o : s->objects())
            if (o->activeInHierarchy() && o->CompareTag(tag)) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const Scene* s : {this, persistentScene()}) {
        if (!s) continue;
        for (const auto& o : s->objects())
            if (o->activeInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
    }
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const Scene* s : {this, persistentScene()}) {
        if (!s) continue;
        for (const auto& o : s->objects())
            if (o->activeInHierarchy() && o->name() == name) return o.get();
    }
    return nullptr;
}

// Active flags are settled for the whole tree before the first hook runs, so an Awake sees the
// final state of objects that come after its own. An inactive parent makes its whole subtree
// inactive, whatever their own flags say.
void Scene::FinishLoad() {
    loading_ = false;
    struct Settle {
        static void Tree(GameObject& o, bool parentActive) {
            o.activeInHierarchy_ = parentActive && o.activeSelf_;
            for (Transform* c : o.transform().children()) Tree(c->gameObject(), o.activeInHierarchy_);
        }
    };
    for (GameObject* r : std::vector<GameObject*>(roots_)) Settle::Tree(*r, true);
    // Every object exists now: run the creation hooks in scene order.
    for (size_t i = 0; i < objects().size(); ++i) {
        // Looked up by index with the size read again each time, because a hook may add objects or
        // components. One that was already activated when added is not notified twice: awoken_ and
        // enableNotified_ guard that.
        GameObject& o = *objects()[i];
        if (!o.activeInHierarchy_) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) ActivateComponent(*o.components_[k]);
    }
}

// Awake runs once in a component's life, even if it is disabled; OnEnable and the start queue need
// it enabled. Each flag is set before its hook, so a hook that leads back here does not run again.
// If OnEnable deactivates the object, the component is still queued and RunStarts skips it.
void Scene::ActivateComponent(Component& c) {
    if (!c.gameObject_->activeInHierarchy_) return;  // a sibling's hook deactivated the object
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (!c.gameObject_->activeInHierarchy_) return;
    }
    if (!c.enabled_) return;
    if (!c.enableNotified_) {
        c.enableNotified_ = true;
        c.OnEnable();
    }
    QueueStart(c);
}

// OnDisable is paired with an earlier OnEnable: a component that was never notified, such as a
// disabled one, gets no call.
void Scene::DeactivateComponent(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    if (c.hadRoutines_) host_->OnComponentStopped(c);  // a component that never had one has none to stop
}

// The flag keeps one entry per component, so disabling and enabling again within a frame does not
// queue it twice. The object's current scene is used, as Awake or OnEnable may have moved it.
void Scene::QueueStart(Component& c) {
    if (c.started_ || c.pendingStart_) return;
    c.pendingStart_ = true;
    c.gameObject_->scene().pendingStart_.push_back(&c);
}

void Scene::RunStarts() {
    // Taken out first: a Start may queue more (next frame) or move its object to another
    // scene (DontDestroyOnLoad), which edits this scene's list.
    std::vector<Component*> due;
    due.swap(pendingStart_);
    for (size_t i = 0; i < due.size(); ++i) {
        Component* c = due[i];
        // Cleared before the test, so that a component skipped here can be queued again by a later
        // activation.
        c->pendingStart_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when it comes back
        c->started_ = true;
        // The component joins the frame lists before Start runs: if Start moves the object to the
        // persistent scene, DontDestroyOnLoad finds the entries and moves them too. The started_
        // flag means it joins them once.
        Scene& home = c->gameObject_->scene();
        if (c->hooks_ & kHookFixedUpdate) home.fixedUpdaters_.push_back(c);
        if (c->hooks_ & kHookUpdate) home.updaters_.push_back(c);
        if (c->hooks_ & kHookLateUpdate) home.lateUpdaters_.push_back(c);
        c->Start();
    }
}

namespace {
template <class Fn>
void RunHook(const std::vector<Component*>& list, Fn fn) {
    // Walked by index because a hook may change the list, which would invalidate an iterator. The
    // active test comes right before each call, so a component switched off by an earlier hook in
    // the same pass is skipped.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->enabled() && c->gameObject().activeInHierarchy()) fn(*c);
    }
}
}  // namespace

void Scene::RunFixedUpdate() { RunHook(fixedUpdaters_, [](Component& c) { c.FixedUpdate(); }); }
void Scene::RunUpdate() { RunHook(updaters_, [](Component& c) { c.Update(); }); }
void Scene::RunLateUpdate() { RunHook(lateUpdaters_, [](Component& c) { c.LateUpdate(); }); }

// Appends parents before their children, depth first, and leaves what is already in the output.
void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->gameObject(), out);
}

void Scene::ProcessDestroys(double now) {
    // The index stays put after an erase, since the next entry has moved into its place. The small
    // tolerance lets a due time missed by rounding count as reached.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        DelayedDestroy& d = delayedDestroys_[i];
        if (!d.object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (now + 1e-9 >= d.due) {
            MarkDestroying(*d.object);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Repeats until nothing is marked, because OnDisable or OnDestroy may mark more objects; those
    // go in this same call. The list is swapped out first so that new marks do not disturb the
    // walk.
    while (!markedForDestroy_.empty()) {
        std::vector<GameObject*> roots;
        roots.swap(markedForDestroy_);
        std::vector<GameObject*> doomed;
        for (GameObject* r : roots) {
            // A root whose ancestor is doomed too goes with that ancestor.
            Transform* p = r->transform().parent();
            while (p && !p->gameObject().destroying_) p = p->parent();
            // Skipping nested roots keeps each object in the doomed list once; a duplicate would
            // be taken from its slot twice and spoil the count compared below.
            if (!p) CollectSubtree(*r, doomed);
        }
        DestroyNow(doomed, true);
    }
}

// Expects each object once, with its whole subtree present. Every OnDisable runs before the first
// OnDestroy, and all objects stay allocated until the hooks are done, so hooks may still reach one
// another. A component that never awoke gets no OnDestroy.
void Scene::DestroyNow(std::vector<GameObject*>& doomed, bool runHooks) {
    if (doomed.empty()) return;
    for (GameObject* o : doomed) {
        o->destroying_ = true;
        o->dead_ = true;
    }
    if (runHooks) {
        for (GameObject* o : doomed)
            for (auto& c : o->components_) DeactivateComponent(*c);
        for (GameObject* o : doomed)
            for (auto& c : o->components_)
                if (c->awoken_ && (c->hooks_ & kHookDestroy)) c->OnDestroy();
    }
    // Counted after the hooks, since a hook may have created objects that must survive. Null slots
    // are not objects: 10 slots with 2 holes and 8 doomed is the whole scene.
    const bool wholeScene = doomed.size() == objects_.size() - objectHoles_;
    if (wholeScene) {
        // The whole scene goes (an unload, the game's quit): no survivor to unhook from, and its
        // lists go at once, not one component at a time.
        roots_.clear();
    } else {
        // Unhook the doomed from the survivors: a slot each in their parents' lists, a pass over
        // the few roots and frame lists (a large unload stays linear, one destroy is constant).
        bool rootDoomed = false;
        for (GameObject* o : doomed) {
            Transform* p = o->transform().parent();
            if (!p) rootDoomed = true;
            else if (!p->gameObject().dead_) o->transform().DetachFromParent();
        }
        if (rootDoomed)
            roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* o) { return o->dead_; }),
                         roots_.end());
    }
    // The type map and the recent entries hold indexes into kinds_, so all three are emptied
    // together.
    if (wholeScene) {
        kinds_.clear();
        kindOf_.clear();
        recentKinds_ = {};
        for (auto* list : {&pendingStart_, &fixedUpdaters_, &updaters_, &lateUpdaters_}) list->clear();
    } else {
        // Must come before the objects are freed: the kind lists hold raw pointers, and the filter
        // below reads the dead flag through the component's object.
        for (GameObject* o : doomed)
            for (auto& c : o->components_) UnindexComponent(*c);
        auto gone = [](Component* c) { return c->gameObject_->dead_; };
        for (auto* list : {&pendingStart_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
            list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    }
    if (wholeScene) {
        // Every object goes, in scene order, with no survivor to find.
        objects_.clear();
        objectHoles_ = 0;
        return;
    }
    // The size includes null slots. With 100 slots, 51 doomed take the single pass, while 50 are
    // taken out one by one.
    if (doomed.size() * 2 > objects_.size()) {
        // Most of the scene goes: one pass, in scene order.
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o || o->dead_; }),
                       objects_.end());
        objectHoles_ = 0;
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = static_cast<std::uint32_t>(i);
        return;
    }
    for (GameObject* o : doomed) TakeObject(*o).reset();
}

// Hands ownership to the caller and leaves a null slot, so other slot numbers stay valid. With 10
// slots the sixth hole triggers packing, which renumbers the rest; the taken object's own slot
// number is then stale.
std::unique_ptr<GameObject> Scene::TakeObject(GameObject& object) {
    std::unique_ptr<GameObject>& slot = objects_.at(object.sceneSlot_);
    std::unique_ptr<GameObject> taken = std::move(slot);
    objectHoles_ += 1;
    // Packed once the holes outnumber the objects, so the list stays at most twice its size.
    if (objectHoles_ * 2 > objects_.size()) PackObjects();
    return taken;
}

// Keeps the order and closes the gaps, renumbering as it goes. Const because reads call it; the
// list and its hole count are mutable. Moving a pointer onto itself, as happens before the first
// hole, leaves it intact.
void Scene::PackObjects() const {
    size_t at = 0;
    for (auto& o : objects_) {
        if (!o) continue;
        o->sceneSlot_ = static_cast<std::uint32_t>(at);
        objects_[at++] = std::move(o);
    }
    objects_.resize(at);
    objectHoles_ = 0;
}

namespace {

// Scene order of two components of one scene: their objects', then their places on the object.
bool Before(const Component& a, const Component& b, const GameObject& oa, const GameObject& ob,
            size_t slotA, size_t slotB) {
    if (&oa != &ob) return slotA < slotB;
    for (const auto& c : oa.components()) {
        if (c.get() == &a) return true;
        if (c.get() == &b) return false;
    }
    return false;
}

}  // namespace

// Tries the four recent entries, then the map. A failed look-up is not remembered, so a type added
// later is found.
size_t Scene::KindOf(const ComponentType* type, bool add) {
    for (const auto& [t, index] : recentKinds_)
        if (t == type) return index;
    size_t index;
    if (add) {
        // The map takes the size before the list grows, which is the new entry's index: with three
        // kinds present, the new one is 3.
        auto [at, fresh] = kindOf_.try_emplace(type, kinds_.size());
        if (fresh) kinds_.emplace_back().type = type;
        index = at->second;
    } else {
        auto at = kindOf_.find(type);
        if (at == kindOf_.end()) return kNoKind;
        index = at->second;
    }
    recentKinds_[nextRecentKind_] = {type, index};
    // Entries are replaced in turn, 0 to 3 and then 0 again, whichever was used last.
    nextRecentKind_ = (nextRecentKind_ + 1) % recentKinds_.size();
    return index;
}

void Scene::IndexComponent(Component& c) {
    const KindList& kind = kinds_[KindOf(c.type_, true)];
    std::vector<Component*>& members = kind.members;
    // Trailing nulls are dropped so that the last entry can be compared.
    while (!members.empty() && !members.back()) {
        members.pop_back();
        kind.holes -= 1;
    }
    auto before = [](const Component* a, const Component* b) {
        return Before(*a, *b, *a->gameObject_, *b->gameObject_, a->gameObject_->sceneSlot_, b->gameObject_->sceneSlot_);
    };
    // A new object comes last; a component added to an older object goes in its place.
    if (members.empty() || before(members.back(), &c)) {
        c.kindSlot_ = static_cast<std::uint32_t>(members.size());
        members.push_back(&c);
        return;
    }
    // The binary search reads the members it compares, so the nulls must go first. With members on
    // slots 1, 2 and 5, a component on slot 3 is inserted at index 2 and the old entry there
    // becomes 3.
    PackKind(kind);
    auto it = std::upper_bound(members.begin(), members.end(), &c,
                               [&](const Component* x, const Component* y) { return before(x, y); });
    it = members.insert(it, &c);
    for (auto i = it; i != members.end(); ++i) (*i)->kindSlot_ = static_cast<std::uint32_t>(i - members.begin());
}

// Leaves a null instead of erasing, so other components keep their kindSlot_. The check of the
// slot's content makes a call for an unlisted component do nothing.
void Scene::UnindexComponent(Component& c) {
    const size_t at = KindOf(c.type_, false);
    if (at == kNoKind) return;
    const KindList& kind = kinds_[at];
    if (c.kindSlot_ >= kind.members.size() || kind.members[c.kindSlot_] != &c) return;
    kind.members[c.kindSlot_] = nullptr;
    kind.holes += 1;
    // Packed once the holes outnumber the members, so the list stays at most twice its size.
    if (kind.holes * 2 > kind.members.size()) PackKind(kind);
}

void Scene::PackKind(const KindList& kind) const {
    size_t at = 0;
    for (Component* c : kind.members) {
        if (!c) continue;
        c->kindSlot_ = static_cast<std::uint32_t>(at);
        kind.members[at++] = c;
    }
    kind.members.resize(at);
    kind.holes = 0;
}

// Asking one member is enough, since all members of a kind share one concrete type. The answer is
// kept for the next look-up.
bool Scene::KindIs(const KindList& kind, const std::type_info& t, KindTest test) const {
    for (const auto& [asked, answer] : kind.isA)
        if (asked == &t) return answer;
    if (kind.holes > 0) PackKind(kind);
    if (kind.members.empty()) return false;  // asked again once it has a member to ask
    const bool answer = test(*kind.members.front());
    kind.isA.emplace_back(&t, answer);
    return answer;
}

// Each kind is sorted, so its first acceptable member is its only candidate, and the earliest
// candidate wins. With the best so far on slot 4, a kind with an inactive member on 2 and another
// on 6 skips the first and stops at the second. Two on the same object are decided by their places
// on it.
Component* Scene::FirstOfType(const std::type_info& t, KindTest test, bool includeInactive) const {
    Component* best = nullptr;
    for (const KindList& kind : kinds_) {
        if (!KindIs(kind, t, test)) continue;
        if (kind.holes > 0) PackKind(kind);
        for (Component* c : kind.members) {
            const GameObject& o = *c->gameObject_;
            if (best && best->gameObject_->sceneSlot_ < o.sceneSlot_) break;  // later than the best so far
            if (!includeInactive && !o.activeInHierarchy_) continue;
            if (!best || Before(*c, *best, o, *best->gameObject_, o.sceneSlot_, best->gameObject_->sceneSlot_)) best = c;
            break;
        }
    }
    return best;
}

// Appends to the output and sorts only its own part, because FindObjectsOfType passes one vector
// through two scenes and this scene's results must stay ahead.
void Scene::AllOfType(const std::type_info& t, KindTest test, bool includeInactive, std::vector<Component*>& out) const {
    const size_t first = out.size();
    int kindsFound = 0;
    for (const KindList& kind : kinds_) {
        if (!KindIs(kind, t, test)) continue;
        if (kind.holes > 0) PackKind(kind);
        kindsFound += 1;
        for (Component* c : kind.members)
            if (includeInactive || c->gameObject_->activeInHierarchy_) out.push_back(c);
    }
    if (kindsFound < 2) return;  // one kind is in scene order already
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [](const Component* a, const Component* b) {
        return Before(*a, *b, *a->gameObject_, *b->gameObject_, a->gameObject_->sceneSlot_, b->gameObject_->sceneSlot_);
    });
}

void Scene::UnloadAll() {
    std::vector<GameObject*> all;
    for (auto& o : objects()) all.push_back(o.get());
    DestroyNow(all, true);
    // Marks still listed may point at objects just freed, so they are dropped rather than
    // processed.
    markedForDestroy_.clear();
    delayedDestroys_.clear();
}

}  // namespace platform
