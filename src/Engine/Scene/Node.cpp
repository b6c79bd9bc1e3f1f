/*
 * Builds, rearranges, copies and takes apart the node tree. Each node in the tree is owned by one
 * list, its parent's `_children` or the scene's `_roots`, and `GetSiblings` picks that list from
 * `_parent`, so a node must leave its old list before `_parent` changes. `RefreshActive` passes
 * activity down into the cached `_activeInHierarchy` flags. Destroyed nodes and components move to
 * the scene's dead lists and keep their memory until `Scene::FreeDead`.
 */
#include "Engine/Scene/Node.h"

#include <stdexcept>

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneArena.h"

namespace zq {
namespace {

/// An empty handle means "no parent"; a stale one is a mistake.
Node* ParentOrNone(NodeHandle parent) {
    return parent.Id() == 0 ? nullptr : &*parent;
}

// `wanted` must be in `owners`, since the search result is dereferenced without a check. The order
// of the rest is kept.
template <class T>
std::unique_ptr<T> Extract(std::vector<std::unique_ptr<T>>& owners, const T& wanted) {
    // From the back: what goes soonest was mostly added last.
    const auto found = std::find_if(owners.rbegin(), owners.rend(), [&](auto& one) { return one.get() == &wanted; });
    std::unique_ptr<T> extracted = std::move(*found);
    // `base()` lies one element further on, hence the extra step: for index 1 of 3, `found.base()`
    // is index 2 and `next(found).base()` is index 1.
    owners.erase(std::next(found).base());
    return extracted;
}

}  // namespace

void* Node::operator new(size_t bytes) {
    return SceneArena::Shared().Allocate(bytes);
}

// `Node` is aligned to 64 bytes, so `new` picks this form. The alignment can be dropped because
// the arena's slots already have it.
void* Node::operator new(size_t bytes, std::align_val_t) {
    return SceneArena::Shared().Allocate(bytes);
}

void Node::operator delete(void* node, size_t bytes) noexcept {
    SceneArena::Shared().Free(node, bytes);
}

void Node::operator delete(void* node, size_t bytes, std::align_val_t) noexcept {
    SceneArena::Shared().Free(node, bytes);
}

Node& Node::Create(Scene& scene, Node* parent, std::string name) {
    if (parent) parent->ThrowIfDestroyed();
    std::unique_ptr<Node> node(new Node(scene, std::move(name)));
    node->_parent = parent;
    node->_activeInHierarchy = !parent || parent->_activeInHierarchy;
    Siblings& siblings = node->GetSiblings();
    return *siblings.emplace_back(std::move(node));
}

NodeHandle Node::Root() {
    return _parent ? _parent->Root() : this;
}

std::vector<NodeHandle> Node::Children() const {
    std::vector<NodeHandle> children;
    children.reserve(_children.size());
    for (const auto& child : _children) {
        children.emplace_back(*child);
    }
    return children;
}

NodeHandle Node::CreateChild(std::string name) {
    return Create(_scene, this, std::move(name));
}

void Node::SetParent(NodeHandle parentHandle, KeepPose keep) {
    Node* parent = ParentOrNone(parentHandle);
    ThrowIfDestroyed();
    if (parent == _parent) return;
    if (parent) parent->ThrowIfDestroyed();
    // `IsWithin` counts the node itself, so this also refuses a node as its own parent. A cycle
    // would make every walk up the parents endless.
    if (parent && parent->IsWithin(*this)) throw std::invalid_argument(Name + " cannot be put below itself");

    // Read for `KeepPose::Local` too: it clears the stale flag, and with that flag set `MarkMoved`
    // below would return before it reached a listener.
    const Mat4 world = LocalToWorld();
    const Quat rotation = Rotation();
    std::unique_ptr<Node> self = Detach();
    _parent = parent;
    GetSiblings().push_back(std::move(self));
    MarkMoved();
    if (keep == KeepPose::World) {
        const Mat4 local = parent ? parent->WorldToLocal() * world : world;
        SetRotation(rotation);
        // With the rotation taken out, the diagonal is the scale; shear is dropped. Under an
        // unturned parent at x = 10 with scale 2, a node at world x = 14 with scale 1 gets local x
        // = 2 and scale 0.5.
        const glm::mat3 unturned = glm::mat3_cast(glm::conjugate(_local.Rotation)) * glm::mat3(local);
        SetLocalPose(local[3], _local.Rotation, {unturned[0].x, unturned[1].y, unturned[2].z});
    }
    RefreshActive();
}

size_t Node::SiblingIndex() const {
    const Siblings& siblings = GetSiblings();
    return size_t(std::ranges::find(siblings, this, &std::unique_ptr<Node>::get) - siblings.begin());
}

void Node::SetSiblingIndex(size_t index) {
    ThrowIfDestroyed();
    std::unique_ptr<Node> self = Detach();
    Siblings& siblings = GetSiblings();
    // The index counts without this node, which has left the list: moving A to 2 in A, B, C, D
    // gives B, C, A, D. Larger values mean last.
    siblings.insert(siblings.begin() + ptrdiff_t(std::min(index, siblings.size())), std::move(self));
}

bool Node::IsWithin(const Node& ancestor) const {
    return this == &ancestor || (_parent && _parent->IsWithin(ancestor));
}

std::string Node::Path() const {
    return _parent ? _parent->Path() + "/" + Name : Name;
}

NodeHandle Node::FindChild(std::string_view name) const {
    const auto found = std::ranges::find_if(_children, [name](const auto& child) { return child->Name == name; });
    return found == _children.end() ? nullptr : found->get();
}

NodeHandle Node::Find(std::string_view name) {
    if (Name == name) return this;
    for (const auto& child : _children) {
        if (const NodeHandle found = child->Find(name)) return found;
    }
    return {};
}

void Node::SetActive(bool active) {
    _active = active;
    RefreshActive();
}

void Node::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerCount) throw std::out_of_range("there is no layer " + std::to_string(layer));
    _layer = uint8_t(layer);
    if (_hasMoveListener) MarkMoved();  // colliders keep a copy of the layer beside their transform
}

NodeHandle Node::Clone(NodeHandle parentHandle) {
    Node* parent = ParentOrNone(parentHandle);
    ThrowIfDestroyed();
    if (parent && parent->IsWithin(*this)) throw std::invalid_argument(Name + " cannot be cloned into itself");

    // Three passes: copy the whole tree, remap, then attach. A component may point at a node that
    // is copied after it, so remapping needs the full map, and no hook should see a handle into
    // the original.
    CloneMap map;
    Node& copy = CopyTree(parent, map);
    const auto components = copy.GetAllInChildren<Component>(Search::All);
    for (const Handle<Component>& component : components) {
        component->Remap(map);
    }
    for (const Handle<Component>& component : components) {
        // Attaching one component may destroy another.
        if (component) component->Attach();
    }
    return copy;
}

Node& Node::CopyTree(Node* parent, CloneMap& map) const {
    Node& copy = Create(_scene, parent, Name);
    copy._local = _local;
    copy._layer = _layer;
    copy._active = _active;
    // `Create` took the parent's state; this adds the node's own. It must precede the children,
    // whose `Create` reads it.
    copy._activeInHierarchy &= _active;
    map.Add(*this, copy);
    for (const auto& component : _components) {
        // A component whose `Copy` returns null is left out of the clone.
        if (std::unique_ptr<Component> twin = component->Copy()) {
            map.Add(*component, *twin);
            copy.Adopt(std::move(twin), component->_hooks);
        }
    }
    for (const auto& child : _children) {
        child->CopyTree(&copy, map);
    }
    return copy;
}

void Node::Destroy() {
    if (_destroyed) return;
    // Marking the tree first freezes its shape: nothing that a hook does can add to it or take a part out.
    Visit([](Node& node) { node._destroyed = true; });
    // The handles are a snapshot, and each is tested because one component's hook may destroy
    // another.
    for (const Handle<Component>& component : GetAllInChildren<Component>(Search::All)) {
        if (component) component->Destroy();
    }
    Visit([](Node& node) {
        node._activeInHierarchy = false;
        node.Retire();
    });
    // `Detach` finds the list through `_parent`, so that is cleared afterwards. Only the top node
    // moves; it still owns all below.
    _scene._deadNodes.push_back(Detach());
    _parent = nullptr;
}

// Keeps a handle, so a node destroyed earlier is simply dropped. Called at 12 with 1.5 seconds, it
// takes effect in the first `EndFrame` at 13.5 or later.
void Node::DestroyAfter(float seconds) {
    _scene._doomed.push_back({this, _scene.Time.Now + seconds});
}

Node::Siblings& Node::GetSiblings() const {
    return _parent ? _parent->_children : _scene._roots;
}

std::unique_ptr<Node> Node::Detach() {
    return Extract(GetSiblings(), *this);
}

void Node::RefreshActive() {
    const auto wanted = [](const Node& node) {
        return node._active && (!node._parent || node._parent->_activeInHierarchy);
    };
    // If this node's state holds, so does that of everything below, which depends on it.
    if (_destroyed || wanted(*this) == _activeInHierarchy) return;

    // All flags settle before any hook runs, since a hook may change the tree. Nested calls stack on the same list.
    std::vector<Component*>& affected = _scene._affected;
    // A nested call appends behind this call's entries and cuts back to its own `first`: with five
    // entries here, it starts at 5 and leaves five.
    const size_t first = affected.size();
    Visit([&](Node& node) {
        node._activeInHierarchy = wanted(node);
        for (const auto& component : node._components) {
            affected.push_back(component.get());
        }
    });
    // By index, because a nested call may reallocate the list.
    for (size_t i = first; i < affected.size(); ++i) {
        affected[i]->SyncRunning();
    }
    affected.resize(first);
}

// Does not attach: `Add` does so at once, `Clone` only after remapping.
void Node::Adopt(std::unique_ptr<Component> component, uint8_t hooks) {
    component->_node = this;
    component->_hooks = hooks;
    _hasMoveListener |= (hooks & Component::Bit(SceneCall::NodeMoved)) != 0;
    _components.push_back(std::move(component));
}

// The object outlives this call, so a component can be released while one of its own methods is
// running.
void Node::Release(Component& component) {
    _scene._deadComponents.push_back(Extract(_components, component));
}

void Node::ThrowIfDestroyed() const {
    if (_destroyed) throw StaleHandleError();
}

}  // namespace zq
