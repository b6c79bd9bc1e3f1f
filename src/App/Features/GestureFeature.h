#pragma once

#include <cstdint>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CastEntry;
class LoginContext;

/// The players' gestures of one login: the request of a gesture the player chose, and the server's word of every
/// player's gesture, which the world view plays on that character. A feature of the login.
class GestureFeature {
public:
    static constexpr int32_t TextCannot = 126;
    static constexpr int JumpHoldMs = 1300;

    GestureFeature(LoginContext& context, CastEntry& cast);

    /// Sends the request of gesture `id`; whether it went out.
    bool UseGesture(int32_t id);
    /// The body of (13,23): a player's serial and the gesture's wire code.
    void OnGesture(ByteView body);

    int Sent = 0, Heard = 0, Played = 0;

private:
    bool OnZone(ZqOp op, ByteView body);

    LoginContext& _context;
    CastEntry& _cast;
};

}  // namespace zq
