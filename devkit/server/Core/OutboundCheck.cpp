#include "server/Core/OutboundCheck.h"

#include "Base/Format.h"
#include "Protocol/Catalogue/Messages.h"

namespace zq {

void OutboundCheck::Note(ZqOp op, ByteView body) {
    if (_unchecked) return;
    const ZqMessage* message = ZqMessages::Find(op, false);
    std::string wrong;
    if (message == nullptr) {
        wrong = Format("{0} is not in the catalogue", op);
    } else if (!message->StandIn()) {
        wrong = Format("{0} {1} is not the stand-in's to send", op, message->Name);
    } else if (!message->Size.Fits(body)) {
        wrong = Format("{0} {1} of {2} B does not fit its entry", op, message->Name, body.size());
    } else {
        return;
    }
    if (_strays.emplace(op, wrong).second) _log.Error("server", "sent against the catalogue: {0}", wrong);
}

}  // namespace zq
