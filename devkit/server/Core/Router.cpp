/*
 * Builds the opcode table that dispatch looks up: `Take` draws a route's lengths and rule from the
 * catalogue, while `Add` accepts bare lengths.
 */
#include "server/Core/Router.h"

#include <stdexcept>

#include "Protocol/Catalogue/Messages.h"

namespace zq {

void Router::Add(ZqOp op, size_t min, size_t max, Handler handle) {
    if (!_routes.try_emplace(op, Route{min, max, std::move(handle)}).second) {
        throw std::logic_error("two handlers for " + op.ToString());
    }
}

void Router::Take(ZqOp op, Handler handle) {
    const ZqMessage* message = ZqMessages::Find(op, true);
    if (message == nullptr || !message->StandIn()) {
        throw std::logic_error("the catalogue gives the stand-in no message " + op.ToString());
    }
    const SizeRule& size = message->Size;
    Add(op, size.Shortest(), size.Max, std::move(handle));
    // `Add` has thrown on a duplicate by now, so this is the route just made. It keeps a pointer
    // into the catalogue entry, which must outlive the router.
    _routes.at(op).Rule = &size;
}

const Router::Route* Router::Find(ZqOp op) const {
    const auto found = _routes.find(op);
    return found == _routes.end() ? nullptr : &found->second;
}

std::vector<ZqOp> Router::Ops() const {
    std::vector<ZqOp> ops;
    ops.reserve(_routes.size());
    for (const auto& [op, route] : _routes)
        ops.push_back(op);
    return ops;
}

}  // namespace zq
