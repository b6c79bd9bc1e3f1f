#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class Peer;
struct SizeRule;

/// The handlers of one port by opcode, each with the body lengths that it takes. The server owns one per port and
/// every feature adds its messages when it is made.
class Router {
public:
    using Handler = std::function<void(Peer&, ByteView)>;

    struct Route {
        size_t Min = 0;
        size_t Max = 0;
        Handler Handle;
        /// The entry's whole rule, which also holds a counted list to its count; null for a route of bare lengths.
        const SizeRule* Rule = nullptr;
    };

    /// Throws `std::logic_error` when the opcode already has a handler.
    void Add(ZqOp op, size_t min, size_t max, Handler handle);
    void Exact(ZqOp op, size_t size, Handler handle) { Add(op, size, size, std::move(handle)); }
    /// Takes a message to the server with the lengths that its catalogue entry allows. Throws `std::logic_error`
    /// for a message that the catalogue does not give the stand-in to take.
    void Take(ZqOp op, Handler handle);

    /// The handler of a message, or nullptr for one that nobody takes.
    const Route* Find(ZqOp op) const;
    /// Every opcode that has a handler, in no order.
    std::vector<ZqOp> Ops() const;

private:
    std::unordered_map<ZqOp, Route> _routes;
};

}  // namespace zq
