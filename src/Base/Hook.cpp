#include "Base/Hook.h"

namespace zq {

HookRegistry::~HookRegistry() {
    // A thread's registry ends before the static objects of the program do, so a static hook can outlive the
    // registry it signed in to. Let go of every hook still listed: their own destructors then touch nothing.
    for (Entry* entry = _first; entry; entry = entry->_next)
        entry->_registry = nullptr;
    _first = _last = nullptr;
}

HookRegistry& HookRegistry::Current() {
    thread_local HookRegistry registry;
    return registry;
}

std::vector<std::string> HookRegistry::Unbound() const {
    std::vector<std::string> names;
    for (const Entry* entry = _first; entry; entry = entry->_next) {
        if (!entry->Bound()) names.emplace_back(entry->Name());
    }
    return names;
}

size_t HookRegistry::Count() const {
    size_t count = 0;
    for (const Entry* entry = _first; entry; entry = entry->_next)
        ++count;
    return count;
}

HookRegistry::Entry::Entry(const char* name) : _name(name), _registry(&HookRegistry::Current()) {
    _previous = _registry->_last;
    (_previous ? _previous->_next : _registry->_first) = this;
    _registry->_last = this;
}

HookRegistry::Entry::~Entry() {
    if (!_registry) return;
    (_previous ? _previous->_next : _registry->_first) = _next;
    (_next ? _next->_previous : _registry->_last) = _previous;
}

void HookRegistry::Entry::ThrowUnbound() const {
    throw std::logic_error(std::string("nothing bound the hook ") + _name);
}

}  // namespace zq
