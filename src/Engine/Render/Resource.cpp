/*
 * Lists the live resources in a process-wide map under one mutex: construction numbers and enters
 * a resource, destruction takes it out.
 */
#include "Engine/Render/Resource.h"

#include <map>
#include <mutex>

namespace zq {
namespace {

struct LiveResources {
    std::mutex Mutex;
    std::map<uint64_t, const Resource*> ById;
    uint64_t LastId = 0;
};

LiveResources& Live() {
    // Never destroyed: static caches release their resources at exit, in no known order.
    static auto* live = new LiveResources;
    return *live;
}

}  // namespace

Resource::Resource(std::string name) : Name(std::move(name)) {
    const std::lock_guard lock(Live().Mutex);
    _id = ++Live().LastId;
    Live().ById.emplace(_id, this);
}

Resource::~Resource() {
    // Erasing an absent id does nothing, so an earlier Unlist() does no harm.
    Unlist();
}

void Resource::Unlist() {
    const std::lock_guard lock(Live().Mutex);
    Live().ById.erase(_id);
}

void Resource::ForEach(const std::function<void(const Resource&)>& visit) {
    // Held through the visits: making or releasing a resource there would lock this mutex twice.
    const std::lock_guard lock(Live().Mutex);
    for (const auto& [id, resource] : Live().ById) {
        visit(*resource);
    }
}

}  // namespace zq
