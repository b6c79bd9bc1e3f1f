#pragma once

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

    Bytes Last() const { return Frames.empty() ? Bytes{} : Frames.back(); }
};

}  // namespace zq
