/*
 * Drives a component from Attach to Destroy. SyncRunning compares its flags and its node's state
 * with _running and calls OnEnable or OnDisable only on a change. Call logs what a hook throws, so
 * the steps after the hook still happen.
 */
#include "Engine/Scene/Component.h"

#include "Base/Console.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneArena.h"

namespace zq {

void* Component::operator new(size_t bytes) {
    return SceneArena::Shared().Allocate(bytes);
}

void Component::operator delete(void* component, size_t bytes) noexcept {
    SceneArena::Shared().Free(component, bytes);
}

Scene& Component::GetScene() const {
    return _node->GetScene();
}

void Component::SetEnabled(bool enabled) {
    _enabled = enabled;
    SyncRunning();
}

void Component::Destroy() {
    // A hook that calls Destroy again returns here.
    if (std::exchange(_destroyed, true)) return;
    SyncRunning();
    if (_attached) Call(&Component::OnDestroy);
    Retire();
    _tasks.CancelAll();
    _node->Release(*this);
}

void Component::Attach() {
    _attached = true;
    Call(&Component::OnAttach);
    SyncRunning();
}

void Component::SyncRunning() {
    const bool wanted = _attached && _enabled && !_destroyed && _node->IsActiveInHierarchy();
    if (wanted == _running) return;
    // Set before the hook, so a SetEnabled inside it compares with the new state.
    _running = wanted;
    if (wanted) GetScene().Schedule(*this);
    Call(wanted ? &Component::OnEnable : &Component::OnDisable);
}

void Component::Call(void (Component::*hook)()) {
    try {
        (this->*hook)();
    } catch (...) {
        Console::Write(Severity::Exception, Format("{0}: {1}", _node->Path(), DescribeException()));
    }
}

}  // namespace zq
