#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Base/Handle.h"
#include "Base/Task.h"

namespace zq {

class Node;
class Scene;

/// Tells a cloned component which copy stands for which original.
class CloneMap {
public:
    void Add(const Tracked& original, Tracked& copy) { _copies.emplace(original.Id(), &copy); }

    /// The copy of a node or component within the cloned tree; anything else stays itself.
    template <class T>
    Handle<T> operator()(const Handle<T>& original) const {
        const auto found = _copies.find(original.Id());
        return found == _copies.end() ? original : Handle<T>(static_cast<T*>(found->second));
    }

private:
    std::unordered_map<uint64_t, Tracked*> _copies;
};

/// The calls that the scene makes only for components that override them.
enum class SceneCall : uint8_t { Start, Update, Animate, LateUpdate, Simulate, NodeMoved };

/// Behaviour or data on a node, which owns it. Made with `Node::Add`. It runs while it is enabled and its node is
/// active in the hierarchy. An exception from a hook is logged, and the frame goes on.
class Component : public Tracked {
public:
    virtual ~Component() = default;

    /// Components live in the scene arena, beside their nodes.
    static void* operator new(size_t bytes);
    static void operator delete(void* component, size_t bytes) noexcept;

    /// From `OnAttach` on, not yet in the constructor.
    Node& GetNode() const { return *_node; }
    Scene& GetScene() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsRunning() const { return _running; }

    /// Handles go stale at once; the memory stays until the end of the frame.
    void Destroy();

    /// Keeps the task until it ends or the component is destroyed.
    template <class T>
    void Spawn(Task<T> task) {
        if (!_destroyed) _tasks.Spawn(std::move(task));
    }

    /// Once, right after it is added or cloned, on an inactive node too.
    virtual void OnAttach() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// After the last `OnDisable`, while handles to it and its node still work.
    virtual void OnDestroy() {}

    /// Once, before its first call of those below.
    virtual void Start() {}
    // Every frame, in this order; see FramePhase.
    virtual void Update() {}
    virtual void Animate() {}
    virtual void LateUpdate() {}
    virtual void Simulate() {}
    /// Within each of those calls lower orders go first, and equal ones in the order of enabling. Must not change.
    virtual int Order() const { return 0; }

    /// The node's world transform went out of date. Not called again until someone has read that transform, and not
    /// allowed to change the scene: note it, and look later.
    virtual void OnNodeMoved() {}

    /// A copy for `Node::Clone`. The default leaves the component out of clones.
    virtual std::unique_ptr<Component> Copy() const { return nullptr; }
    /// Called on the copy, before `OnAttach`, to point its handles into the cloned tree.
    virtual void Remap(const CloneMap&) {}

protected:
    Component() = default;
    Component(const Component& original) : Tracked(), _enabled(original._enabled) {}

private:
    friend class Node;
    friend class Scene;
    template <class>
    friend class ComponentList;

    static constexpr uint8_t Bit(SceneCall hook) { return uint8_t(1 << int(hook)); }

    template <class T>
    static constexpr uint8_t HooksOf() {
        // An inherited member keeps the base's pointer type; a private override fails the test as well.
        using Inherited = void (Component::*)();
        return (requires {
                   { &T::Start } -> std::same_as<Inherited>;
               } ? 0 : Bit(SceneCall::Start)) | (requires {
                   { &T::Update } -> std::same_as<Inherited>;
               } ? 0 : Bit(SceneCall::Update)) | (requires {
                   { &T::Animate } -> std::same_as<Inherited>;
               } ? 0 : Bit(SceneCall::Animate)) | (requires {
                   { &T::LateUpdate } -> std::same_as<Inherited>;
               } ? 0 : Bit(SceneCall::LateUpdate)) | (requires {
                   { &T::Simulate } -> std::same_as<Inherited>;
               } ? 0 : Bit(SceneCall::Simulate)) | (requires {
                   { &T::OnNodeMoved } -> std::same_as<Inherited>;
               } ? 0 : Bit(SceneCall::NodeMoved));
    }

    void Attach();
    /// Calls `OnEnable` or `OnDisable` when running and ought-to-run differ.
    void SyncRunning();
    void Call(void (Component::*hook)());

    Node* _node = nullptr;
    TaskScope _tasks;
    uint32_t _listIndex = 0;
    uint8_t _hooks = 0;
    uint8_t _scheduledHooks = 0;
    bool _enabled = true;
    bool _attached = false;
    bool _running = false;
    bool _started = false;
    bool _destroyed = false;
};

}  // namespace zq
