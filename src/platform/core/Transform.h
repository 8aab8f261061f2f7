#pragma once
// Transform: position, rotation and scale of a GameObject, relative to its parent.
// Children are ordered; the sibling index is the position among the parent's children
// (or among the scene's root objects), as laid out in the scene.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"

namespace platform {

class GameObject;
class Transform;

// Told when a watched transform's world matrix goes stale (it, or something up its chain,
// moved, turned or scaled) after the matrix was last read. The physics world tracks moved
// colliders and mesh renderers their moves this way instead of scanning everything each frame.
class TransformObserver {
public:
    virtual void OnTransformChanged(Transform& changed) = 0;

protected:
    ~TransformObserver() = default;
};

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    ~Transform() override = default;

    GameObject& gameObject() const { return *gameObject_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat r);
    void SetLocalScale(glm::vec3 s);
    // Local rotation as Euler angles in degrees (x pitch, y yaw, z roll).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    void SetPosition(glm::vec3 world);
    void SetRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    // Product of the scales up the parent chain.
    glm::vec3 lossyScale() const;

    // Unit vectors of this transform in world space: forward is +z, up +y, right +x.
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    // World matrix (parent chain included); cached until something up the chain moves.
    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    Transform* parent() const { return parent_; }
    // Re-parents this transform (null: a root of the scene), appended as the last child.
    // With worldPositionStays the world position, rotation and scale are kept; otherwise
    // the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children().size()); }
    Transform* GetChild(int index) const { return children().at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const;
    // Position among the parent's children (or the scene's roots); constant time while the
    // list has not changed since it was last read.
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Observers of this transform (a transform nobody watches pays nothing). Not copied by Clone.
    void AddObserver(TransformObserver& observer);
    void RemoveObserver(TransformObserver& observer);

    // A transform of the same kind for `owner`, with this one's local values (no parent).
    virtual std::unique_ptr<Transform> Clone(GameObject& owner) const;
    // Copies the local values (and, in derived kinds, their own layout fields).
    virtual void CopyLocalFrom(const Transform& other);

private:
    friend class GameObject;
    friend class Scene;

    void MarkDirty();
    void DetachFromParent();
    void AppendChild(Transform& child);
    void PackChildren() const;

    // What few transforms have (a floor piece has neither): children, and observers past the
    // first two. Made when first needed.
    struct Extras {
        // In order; a child that left is a null slot until the list is next read (so that taking
        // one piece out of a floor of 100,000 costs the same as out of 1,000).
        std::vector<Transform*> children;
        std::uint32_t childHoles = 0;
        std::vector<TransformObserver*> moreObservers;
    };
    Extras& MakeExtras();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    mutable std::unique_ptr<Extras> extras_;  // null: no children, at most two observers
    mutable std::uint32_t siblingIndex_ = 0;  // its slot in the parent's list (or the roots) when last placed
    mutable bool dirty_ = true;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The world matrix's first three rows (the last is always 0, 0, 0, 1), as its columns.
    mutable glm::mat4x3 world_{1.0f};
    // Told when it moves, in the order they came: the first two in place (a piece's collider
    // and renderer), any more in the extras.
    std::array<TransformObserver*, 2> observers_{};
};

}  // namespace platform
