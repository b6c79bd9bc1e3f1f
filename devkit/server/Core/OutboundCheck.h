#pragma once

#include <map>
#include <string>

#include "Base/Bytes.h"
#include "Base/NetLog.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// Holds the stand-in to the messages that the catalogue gives it. A frame that the catalogue does not list from the
/// stand-in, or whose body its entry refuses, still goes out, since the client judges it on its own; it is logged
/// once per message and kept, so that the tests see every send that the catalogue does not describe.
class OutboundCheck {
public:
    explicit OutboundCheck(INetLog& log) : _log(log) {}

    /// Judges one finished frame as it is about to be written.
    void Note(ByteView frame);

    /// Runs `send` without the check: the console's raw frames are meant to be anything at all.
    template <class Send>
    void Unchecked(Send&& send) {
        _unchecked = true;
        try {
            send();
        } catch (...) {
            _unchecked = false;
            throw;
        }
        _unchecked = false;
    }

    /// What was wrong with each message that broke the catalogue, by message.
    const std::map<ZqOp, std::string>& Strays() const { return _strays; }

private:
    void Stray(ZqOp op, std::string wrong);

    INetLog& _log;
    std::map<ZqOp, std::string> _strays;
    bool _unchecked = false;
};

}  // namespace zq
