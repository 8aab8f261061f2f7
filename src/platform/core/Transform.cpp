/*
 * Keeps each transform's local position, rotation and scale, and derives world values from them
 * through the parent chain. Every setter, world ones included, stores local values and calls
 * MarkDirty, which tells observers and spreads down the children; localToWorldMatrix rebuilds the
 * cached matrix only when it is next read. A clean transform therefore has clean ancestors, and
 * code that changes a parent link must mark the transform dirty. A child that leaves may leave a
 * null slot until children() packs the list, so siblingIndex_ is checked before it is used.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace platform {

void Transform::SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(glm::quat r) {
    localRotation_ = glm::normalize(r);
    MarkDirty();
}

void Transform::SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

// Multiplies local rotations up the chain without reading the matrix, so scale cannot distort the
// result. dirty_ stays as it was, so this read alone does not make observers hear of the next
// move.
glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetPosition(glm::vec3 world) {
    // The inverse matrix undoes the parent's move, turn and scale: under an unrotated parent at x
    // 10 with scale 2, world x 14 becomes local x 2.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(glm::quat world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::forward() const { return glm::normalize(rotation() * glm::vec3(0, 0, 1)); }
glm::vec3 Transform::up() const { return glm::normalize(rotation() * glm::vec3(0, 1, 0)); }
glm::vec3 Transform::right() const { return glm::normalize(rotation() * glm::vec3(1, 0, 0)); }

namespace {

glm::mat4 Affine(const glm::mat4x3& m) {
    return glm::mat4(glm::vec4(m[0], 0.0f), glm::vec4(m[1], 0.0f), glm::vec4(m[2], 0.0f), glm::vec4(m[3], 1.0f));
}

}  // namespace

glm::mat4 Transform::localToWorldMatrix() const {
    if (!dirty_) return Affine(world_);
    // Scale applies first, then rotation, then the move: with scale 2, no rotation and position x
    // 5, a point at x 1 lands at x 7.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // Reading the parent's matrix cleans the whole chain above before dirty_ is cleared here,
    // which is what lets MarkDirty stop at a transform that is already dirty.
    world_ = glm::mat4x3(parent_ ? parent_->localToWorldMatrix() * local : local);
    dirty_ = false;
    return Affine(world_);
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == this || (parent && parent->IsChildOf(*this))) return;  // would make a cycle
    // These depend on the old parent chain, so they are read before detaching. Reading the matrix
    // also leaves this transform clean, so the next MarkDirty does reach its observers.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    Scene& scene = gameObject_->scene();
    if (parent) {
        parent->AppendChild(*this);
    } else {
        siblingIndex_ = static_cast<std::uint32_t>(scene.roots_.size());
        scene.roots_.push_back(gameObject_);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
        SetLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-9f)));
    }
    // When the local values are kept no setter has run, yet the new parent changes the world
    // matrix.
    MarkDirty();
    gameObject_->RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const std::vector<Transform*>& siblings = parent_->children();  // packed: slots are indexes
        if (siblingIndex_ < siblings.size() && siblings[siblingIndex_] == this) return static_cast<int>(siblingIndex_);
        auto it = std::find(siblings.begin(), siblings.end(), this);
        return static_cast<int>(it - siblings.begin());
    }
    // Erasing a root shifts the later ones without updating their siblingIndex_, so here it is
    // only a hint. After A leaves the roots A, B, C, B still holds 1; slot 1 now has C, so the
    // search finds 0 and stores it.
    const auto& roots = gameObject_->scene().roots();
    if (siblingIndex_ < roots.size() && roots[siblingIndex_] == gameObject_) return static_cast<int>(siblingIndex_);
    auto it = std::find(roots.begin(), roots.end(), gameObject_);
    siblingIndex_ = static_cast<std::uint32_t>(it - roots.begin());
    return static_cast<int>(siblingIndex_);
}

const std::vector<Transform*>& Transform::children() const {
    static const std::vector<Transform*> none;
    if (!extras_) return none;
    if (extras_->childHoles > 0) PackChildren();
    return extras_->children;
}

Transform::Extras& Transform::MakeExtras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

void Transform::AppendChild(Transform& child) {
    std::vector<Transform*>& children = MakeExtras().children;
    child.siblingIndex_ = static_cast<std::uint32_t>(children.size());
    children.push_back(&child);
}

void Transform::PackChildren() const {
    std::vector<Transform*>& children = extras_->children;
    size_t at = 0;
    // The write position never passes the slot being read, so children can move down in place
    // without one being lost.
    for (Transform* c : children) {
        if (!c) continue;
        c->siblingIndex_ = static_cast<std::uint32_t>(at);
        children[at++] = c;
    }
    children.resize(at);
    extras_->childHoles = 0;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

std::unique_ptr<Transform> Transform::Clone(GameObject& owner) const {
    auto copy = std::make_unique<Transform>(owner);
    copy->CopyLocalFrom(*this);
    return copy;
}

void Transform::CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    MarkDirty();
}

// Relies on RemoveObserver keeping free places last and moreObservers empty while a place is free:
// meeting a null then proves that the observer is not registered yet.
void Transform::AddObserver(TransformObserver& observer) {
    for (TransformObserver*& o : observers_) {
        if (o == &observer) return;
        if (!o) {
            o = &observer;
            return;
        }
    }
    std::vector<TransformObserver*>& more = MakeExtras().moreObservers;
    if (std::find(more.begin(), more.end(), &observer) == more.end()) more.push_back(&observer);
}

void Transform::RemoveObserver(TransformObserver& observer) {
    std::vector<TransformObserver*>* more = extras_ ? &extras_->moreObservers : nullptr;
    if (more) more->erase(std::remove(more->begin(), more->end(), &observer), more->end());
    for (size_t i = 0; i < observers_.size(); ++i) {
        if (observers_[i] != &observer) continue;
        // The later ones move up, so the order they came in holds.
        for (size_t j = i; j + 1 < observers_.size(); ++j) observers_[j] = observers_[j + 1];
        observers_.back() = nullptr;
        // The oldest extra observer takes the freed place: with A and B in place and C and D
        // extra, removing A leaves B and C in place and D extra.
        if (more && !more->empty()) {
            observers_.back() = more->front();
            more->erase(more->begin());
        }
        return;
    }
}

void Transform::MarkDirty() {
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    // These loops walk the live lists, so an observer must not add or remove observers or children
    // of this transform during the call.
    for (TransformObserver* o : observers_)
        if (o) o->OnTransformChanged(*this);
    if (!extras_) return;
    for (TransformObserver* o : extras_->moreObservers) o->OnTransformChanged(*this);
    for (Transform* c : extras_->children)
        if (c) c->MarkDirty();
}

// A child in the middle becomes a null slot, so its siblings keep their indexes: A, B, C without B
// is A, null, C until children() packs it and gives C index 1. Roots are erased at once instead.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->extras_->children;  // it has some: this one
        if (siblingIndex_ >= siblings.size() || siblings[siblingIndex_] != this)
            siblingIndex_ = static_cast<std::uint32_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
        if (siblingIndex_ + 1 == siblings.size()) {
            siblings.pop_back();  // the last child (a copy re-made as another kind) leaves no hole
        } else if (siblingIndex_ < siblings.size()) {
            siblings[siblingIndex_] = nullptr;
            parent_->extras_->childHoles += 1;
        }
    } else {
        auto& roots = gameObject_->scene().roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), gameObject_), roots.end());
    }
    parent_ = nullptr;
}

}  // namespace platform
