#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Net/Connection/ZqSendRules.h"
#include "Protocol/ZqWire.h"

namespace zq {

/// Stands in for the zone connection of the controller: keeps every frame that the whitelist lets through, and the
/// reasons for those that it refuses.
struct SentFrames {
    std::vector<Bytes> Frames;
    std::vector<std::string> Refused;

    bool Send(ZqOp op, ByteView body) {
        std::string why;
        if (!ZqSendRules::Allowed(op, body, why)) {
            Refused.push_back(op.ToString() + " " + why);
            return false;
        }
        Frames.push_back(ZqWire::Build(op, body));
        return true;
    }

    /// Sends a finished frame, as the send function that a model is given does.
    bool SendFrame(const Bytes& frame) {
        const std::optional<FrameView> view = ZqWire::TryRead(frame);
        if (!view || view->Consumed != frame.size()) {
            Refused.push_back("not one whole frame");
            return false;
        }
        return Send(view->Op, view->Body);
    }

    Bytes Last() const { return Frames.empty() ? Bytes{} : Frames.back(); }
};

}  // namespace zq
