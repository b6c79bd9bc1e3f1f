#include "server/Core/OutboundCheck.h"

#include "Base/Format.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"

namespace zq {

void OutboundCheck::Note(ByteView frame) {
    if (_unchecked) return;
    std::optional<FrameView> sent;
    try {
        sent = ZqWire::TryRead(frame);
    } catch (const std::runtime_error&) {
        // A length below the header's: no frame at all.
    }
    if (!sent || sent->Consumed != frame.size()) {
        // Fewer bytes than a header may not hold an opcode, so such frames all share the default
        // one and are logged once between them.
        const ZqOp op = frame.size() >= ZqWire::HeaderSize ? ZqOp{frame[2], frame[3]} : ZqOp{};
        return Stray(op, Format("a frame of {0} B that is not one whole frame", frame.size()));
    }
    const ZqMessage* message = ZqMessages::Find(sent->Op, false);
    if (message == nullptr) {
        Stray(sent->Op, Format("{0} is not in the catalogue", sent->Op));
    } else if (!message->StandIn()) {
        Stray(sent->Op, Format("{0} {1} is not the stand-in's to send", sent->Op, message->Name));
    } else if (!message->Size.Fits(sent->Body)) {
        Stray(sent->Op, Format("{0} {1} of {2} B does not fit its entry", sent->Op, message->Name, sent->Body.size()));
    }
}

void OutboundCheck::Stray(ZqOp op, std::string wrong) {
    // The first text for an opcode stays; a later, different failure of that opcode is dropped.
    const auto [at, first] = _strays.emplace(op, std::move(wrong));
    if (first) _log.Error("server", "sent against the catalogue: {0}", at->second);
}

}  // namespace zq
