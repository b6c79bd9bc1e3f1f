/*
 * Runs the per-frame hooks in order and ends the life of what was destroyed. `Schedule` enlists a
 * component once per hook, `RunList` merges the newcomers and calls them, and `EndFrame` carries
 * out delayed destruction before freeing the dead.
 */
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

// Indexed by `SceneCall`, so the order must match its values.
constexpr void (Component::* FrameCalls[])() = {
    &Component::Start, &Component::Update, &Component::Animate, &Component::LateUpdate, &Component::Simulate,
};

}  // namespace

Scene::~Scene() {
    Clear();
    FreeDead();
}

NodeHandle Scene::Create(std::string name, NodeHandle parent) {
    return parent.Id() == 0 ? Node::Create(*this, nullptr, std::move(name)) : parent->CreateChild(std::move(name));
}

std::vector<NodeHandle> Scene::Roots() const {
    std::vector<NodeHandle> roots;
    for (const auto& root : _roots) {
        roots.emplace_back(*root);
    }
    return roots;
}

void Scene::Clear() {
    // Iterates over a snapshot, since `Destroy` takes nodes out of `_roots`.
    for (const NodeHandle& root : Roots()) {
        if (root) root->Destroy();
    }
}

void Scene::Run(SceneCall hook) {
    RunList(SceneCall::Start);
    RunList(hook);
}

void Scene::RunList(SceneCall hook) {
    HookList& list = _hookLists.at(size_t(hook));
    for (const Scheduled& newcomer : list.Newcomers) {
        // Equal orders keep their arrival order: into 0, 5, 5 a new 5 goes last and a 3 goes
        // second.
        list.Members.insert(std::ranges::upper_bound(list.Members, newcomer.Order, {}, &Scheduled::Order), newcomer);
    }
    list.Newcomers.clear();

    for (const Scheduled& member : list.Members) {
        Component* component = member.Target.Get();
        if (!component || !component->_running) continue;
        const bool awaitsStart = (component->_hooks & Component::Bit(SceneCall::Start)) && !component->_started;
        // The start pass takes only components that await `Start`; the other passes skip these
        // until it has run.
        if (awaitsStart != (hook == SceneCall::Start)) continue;
        component->_started = true;
        component->Call(FrameCalls[size_t(hook)]);
    }

    std::erase_if(list.Members, [hook](const Scheduled& member) {
        Component* component = member.Target.Get();
        if (!component) return true;
        const bool stays = component->_running && !(hook == SceneCall::Start && component->_started);
        // Clearing the bit lets `Schedule` enlist a component again when it restarts.
        if (!stays) component->_scheduledHooks &= uint8_t(~Component::Bit(hook));
        return !stays;
    });
}

void Scene::Schedule(Component& component) {
    for (size_t index = 0; index < _hookLists.size(); ++index) {
        const uint8_t bit = Component::Bit(SceneCall(index));
        if (!(component._hooks & bit) || (component._scheduledHooks & bit)) continue;
        component._scheduledHooks |= bit;
        // The order is read once, here; a later change does not move the entry.
        _hookLists[index].Newcomers.push_back({component, component.Order()});
    }
}

void Scene::EndFrame() {
    // By index, because a dying node may doom others.
    for (size_t i = 0; i < _doomed.size(); ++i) {
        if (_doomed[i].Target && _doomed[i].At <= Time.Now) _doomed[i].Target->Destroy();
    }
    std::erase_if(_doomed, [](const Doomed& doomed) { return !doomed.Target; });
    FreeDead();
}

void Scene::FreeDead() {
    // One at a time, because a destructor may destroy more. Components go first: they may still look at their node.
    while (!_deadComponents.empty()) {
        // Taken off the list before it dies, so its destructor can add to the list.
        const auto component = std::move(_deadComponents.back());
        _deadComponents.pop_back();
    }
    _deadNodes.clear();
}

size_t Scene::NextServiceIndex() {
    // Shared by all scenes, so a scene's `_services` may have empty places.
    static size_t count = 0;
    return count++;
}

}  // namespace zq
