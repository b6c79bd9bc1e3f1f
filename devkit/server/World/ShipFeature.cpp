#include "server/World/ShipFeature.h"

namespace zq {
namespace {

constexpr ZqOp ShipStateOp{33, 1};
constexpr uint8_t SailingCode = 0;
constexpr uint8_t DockedCode = 1;

}  // namespace

ShipFeature::ShipFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    context.EnteredHandlers.push_back([this](ZoneClient& client) { client.Link.Send(State()); });
}

Bytes ShipFeature::State() const {
    ByteWriter out;
    const int64_t passed = std::max<int64_t>(_context.NowMs() - _phaseStartMs, 0);
    out.U8(Sailing() ? SailingCode : DockedCode).U8(0).U8(Direct());
    out.U32(static_cast<uint32_t>(std::min<int64_t>(passed, UINT32_MAX)));
    return ZqWire::Build(ShipStateOp, out.View());
}

void ShipFeature::Step() {
    _phase = (_phase + 1) % Phases;
    _phaseStartMs = _context.NowMs();
    const Bytes state = State();
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld()) client.Link.Send(state);
    });
}

}  // namespace zq
