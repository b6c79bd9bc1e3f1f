#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Handle.h"
#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

namespace zq {

using NodeHandle = Handle<Node>;

inline constexpr int LayerCount = 32;
/// Bit n stands for layer n.
using LayerMask = uint32_t;
inline constexpr LayerMask AllLayers = 0xFFFFFFFF;

/// Which pose a node keeps when it gets another parent.
enum class KeepPose : uint8_t { Local, World };
/// Whether a search looks at nodes that are not active in the hierarchy.
enum class Search : uint8_t { Active, All };

/// A named place in the scene, with children and components. Its parent owns it, or the scene if it has none.
/// Keep a `NodeHandle`; a reference is good only until the end of the frame.
class Node final : public Tracked {
public:
    std::string Name;

    Scene& GetScene() const { return _scene; }

    /// Nodes live in the scene arena.
    static void* operator new(size_t bytes);
    static void* operator new(size_t bytes, std::align_val_t);
    static void operator delete(void* node, size_t bytes) noexcept;
    static void operator delete(void* node, size_t bytes, std::align_val_t) noexcept;

    // Hierarchy

    NodeHandle Parent() const { return _parent; }
    /// Whether `parent` is this node's parent, without touching the parent; none asks for a root.
    bool IsChildOf(const Node* parent) const { return _parent == parent; }
    NodeHandle Root();
    size_t ChildCount() const { return _children.size(); }
    /// Throws past the last child.
    NodeHandle Child(size_t index) const { return _children.at(index).get(); }
    /// A snapshot, so the children may be moved or destroyed while going through it.
    std::vector<NodeHandle> Children() const;
    NodeHandle CreateChild(std::string name);
    /// Becomes the last child, or a root for an empty handle. Throws for a destroyed parent or one within this node.
    void SetParent(NodeHandle parent, KeepPose keep = KeepPose::Local);
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    /// Whether this is `ancestor` or lies below it.
    bool IsWithin(const Node& ancestor) const;
    /// The names from the root down, joined with '/'.
    std::string Path() const;

    /// The first child of that name.
    NodeHandle FindChild(std::string_view name) const;
    /// The first node of that name, depth first, starting with this one.
    NodeHandle Find(std::string_view name);
    /// Calls `visit(Node&)` for this node and all below, parents first. It must not move or destroy nodes.
    template <class Visitor>
    void Visit(Visitor&& visit, Search search = Search::All);

    // Life

    bool IsActive() const { return _active; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    /// Set from the start of its destruction, while the hooks of its components still run.
    bool IsDestroyed() const { return _destroyed; }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    /// Throws outside 0..31.
    void SetLayer(int layer);
    bool IsInLayers(LayerMask mask) const { return (mask >> _layer & 1) != 0; }

    /// A deep copy with the same name and local pose. Handles that point into the tree, such as bones, are remapped.
    NodeHandle Clone(NodeHandle parent = {});
    /// Takes it out of the scene with all below. Handles go stale at once; the memory stays until the frame ends.
    void Destroy();
    /// In game time.
    void DestroyAfter(float seconds);

    // Transform

    Vec3 LocalPosition() const { return _local.Position; }
    Quat LocalRotation() const { return _local.Rotation; }
    Vec3 LocalScale() const { return _local.Scale; }
    const Pose& LocalPose() const { return _local; }
    void SetLocalPosition(Vec3 position) { SetLocalPose(position, _local.Rotation, _local.Scale); }
    void SetLocalRotation(Quat rotation) { SetLocalPose(_local.Position, rotation, _local.Scale); }
    void SetLocalScale(Vec3 scale) { SetLocalPose(_local.Position, _local.Rotation, scale); }
    void SetLocalPose(const Pose& pose) { SetLocalPose(pose.Position, pose.Rotation, pose.Scale); }
    /// Rotations must be of unit length.
    void SetLocalPose(Vec3 position, Quat rotation, Vec3 scale);

    /// Computed when first asked for after a move.
    const Mat4& LocalToWorld() const {
        if (_worldIsStale) UpdateWorld();
        return _world;
    }
    /// All zero when a scale of zero has flattened the node.
    Mat4 WorldToLocal() const;
    /// Changes whenever `LocalToWorld` does, for caches that depend on it.
    uint32_t WorldRevision() const;

    Vec3 Position() const { return LocalToWorld()[3]; }
    Quat Rotation() const;
    /// The world scale, as far as it can be told without shear.
    Vec3 LossyScale() const;
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);
    void LookAt(Vec3 point, Vec3 up = Axis::Up) { SetRotation(LookRotation(point - Position(), up)); }

    Vec3 Right() const { return Rotation() * Axis::Right; }
    Vec3 Up() const { return Rotation() * Axis::Up; }
    Vec3 Forward() const { return Rotation() * Axis::Forward; }
    Vec3 TransformPoint(Vec3 local) const { return MultiplyPoint(LocalToWorld(), local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return MultiplyPoint(WorldToLocal(), world); }
    /// Directions are turned but not scaled.
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::conjugate(Rotation()) * world; }

    // Components

    template <std::derived_from<Component> T, class... Args>
    Handle<T> Add(Args&&... args);
    /// The first component that is a `T`.
    template <class T>
    Handle<T> Get() const;
    template <class T>
    Handle<T> GetOrAdd();
    /// On this node or the nearest ancestor that has one.
    template <class T>
    Handle<T> GetInParents() const;
    /// On this node or below it, depth first.
    template <class T>
    Handle<T> GetInChildren(Search search = Search::Active) const;
    template <class T>
    std::vector<Handle<T>> GetAllInChildren(Search search = Search::Active);

private:
    friend class Component;
    friend class Scene;
    using Siblings = std::vector<std::unique_ptr<Node>>;

    Node(Scene& scene, std::string name) : Name(std::move(name)), _scene(scene) {}

    static Node& Create(Scene& scene, Node* parent, std::string name);
    Siblings& GetSiblings() const;
    std::unique_ptr<Node> Detach();
    Node& CopyTree(Node* parent, CloneMap& map) const;
    void RefreshActive();
    void Adopt(std::unique_ptr<Component> component, uint8_t hooks);
    void Release(Component& component);
    void ThrowIfDestroyed() const;

    void MarkMoved();
    void UpdateWorld() const;

    // What an animated pose touches every frame shares one cache line, which the scene arena's slots align.
    alignas(64) Node* _parent = nullptr;
    Pose _local;
    mutable bool _worldIsStale = true;  // and then so is every node below
    bool _hasMoveListener = false;
    uint8_t _layer = 0;
    bool _active = true;
    bool _activeInHierarchy = true;
    bool _destroyed = false;
    mutable uint32_t _worldRevision = 0;
    Siblings _children;
    std::vector<std::unique_ptr<Component>> _components;
    mutable Mat4 _world{1};
    Scene& _scene;
};

template <class Visitor>
void Node::Visit(Visitor&& visit, Search search) {
    if (search == Search::Active && !_activeInHierarchy) return;
    visit(*this);
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->Visit(visit, search);
    }
}

template <std::derived_from<Component> T, class... Args>
Handle<T> Node::Add(Args&&... args) {
    ThrowIfDestroyed();
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Adopt(std::move(component), Component::HooksOf<T>());
    static_cast<Component&>(added).Attach();
    return added;
}

template <class T>
Handle<T> Node::Get() const {
    for (const auto& component : _components) {
        if (T* match = dynamic_cast<T*>(component.get())) return match;
    }
    return {};
}

template <class T>
Handle<T> Node::GetOrAdd() {
    const Handle<T> existing = Get<T>();
    return existing ? existing : Add<T>();
}

template <class T>
Handle<T> Node::GetInParents() const {
    const Handle<T> own = Get<T>();
    return own || !_parent ? own : _parent->GetInParents<T>();
}

template <class T>
Handle<T> Node::GetInChildren(Search search) const {
    if (search == Search::Active && !_activeInHierarchy) return {};
    Handle<T> found = Get<T>();
    for (size_t i = 0; !found && i < _children.size(); ++i) {
        found = _children[i]->GetInChildren<T>(search);
    }
    return found;
}

template <class T>
std::vector<Handle<T>> Node::GetAllInChildren(Search search) {
    std::vector<Handle<T>> found;
    const auto collect = [&found](Node& node) {
        for (const auto& component : node._components) {
            if (T* match = dynamic_cast<T*>(component.get())) found.emplace_back(match);
        }
    };
    Visit(collect, search);
    return found;
}

}  // namespace zq
