#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/FrameTime.h"
#include "Engine/Scene/ComponentList.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// The tree of nodes. The engine owns one and runs it; it also works by itself. Main thread only.
class Scene {
public:
    FrameTime Time;

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    /// A root, unless a parent is given.
    NodeHandle Create(std::string name, NodeHandle parent = {});
    std::vector<NodeHandle> Roots() const;
    /// Every component that is a `T`, in tree order. Walks the whole scene.
    template <class T>
    std::vector<Handle<T>> FindAll(Search search = Search::Active);
    /// Destroys every node.
    void Clear();

    /// The scene's one `T`, made on first use (from `Scene&` if it takes one). It outlives every node.
    template <class T>
    T& Service();
    /// The running renderers, lights, cameras, volumes or probes. Good until one starts or stops.
    template <class T>
    std::span<T* const> Running() {
        return Service<ComponentList<T>>().All();
    }

    /// Makes one of the per-frame calls on every running component that has it.
    void Run(SceneCall hook);
    /// Destroys the nodes whose delay is over, and frees all that was destroyed in this frame.
    void EndFrame();

    /// How many world matrices have been computed so far.
    uint64_t TransformUpdates() const { return _transformUpdates; }

private:
    friend class Component;
    friend class Node;

    struct Scheduled {
        Handle<Component> Target;
        int Order;
    };
    /// Newcomers wait, so that a run never sees its list change.
    struct HookList {
        std::vector<Scheduled> Members;
        std::vector<Scheduled> Newcomers;
    };
    struct Doomed {
        NodeHandle Target;
        double At;
    };

    static size_t NextServiceIndex();
    void Schedule(Component& component);
    void RunList(SceneCall hook);
    void FreeDead();

    std::vector<std::shared_ptr<void>> _services;
    Node::Siblings _roots;
    std::array<HookList, size_t(SceneCall::Simulate) + 1> _hookLists;
    std::vector<Component*> _affected;
    std::vector<Doomed> _doomed;
    std::vector<std::unique_ptr<Node>> _deadNodes;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    uint64_t _transformUpdates = 0;
};

template <class T>
std::vector<Handle<T>> Scene::FindAll(Search search) {
    std::vector<Handle<T>> all;
    for (const auto& root : _roots) {
        const auto found = root->GetAllInChildren<T>(search);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

template <class T>
T& Scene::Service() {
    static const size_t index = NextServiceIndex();
    if (index >= _services.size()) _services.resize(index + 1);
    if (!_services[index]) {
        if constexpr (std::is_constructible_v<T, Scene&>) {
            _services[index] = std::make_shared<T>(*this);
        } else {
            _services[index] = std::make_shared<T>();
        }
    }
    return *static_cast<T*>(_services[index].get());
}

}  // namespace zq
