#pragma once

#include <string>

#include "Net/Connection/RecvRule.h"

namespace zq {

struct ZqMessage;

enum class RecvVerdict {
    Accept,  ///< The message has a rule and fits it.
    Ignore,  ///< No rule, but not longer than the server could send. It is delivered all the same.
    Reject,
};

/// The guard on everything received, and the register of the messages that the client decodes.
/// The table is built on first use and never changes, so any thread may ask.
namespace ZqRecvRules {

/// The ceiling for messages of which no size is known.
constexpr size_t MaxUnknownBody = 8192;

/// Judges one frame. `why` gets the reason of a `Reject`; the other verdicts allocate nothing.
RecvVerdict Check(ZqOp op, ByteView body, std::string& why);

/// The rule of a message, or null when it has none.
const RecvRule* TryGetRule(ZqOp op);

/// The catalogue's entry of a message with a rule, which gives the lengths that the guard holds it to; null for a
/// message without one, which only its ceiling bounds.
const ZqMessage* HandledMessage(ZqOp op);

inline bool IsHandled(ZqOp op) {
    return TryGetRule(op) != nullptr;
}

}  // namespace ZqRecvRules
}  // namespace zq
