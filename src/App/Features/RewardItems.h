#pragma once

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// The reward item message (11,9), which the quest topic takes and, while the field works are on, their topic.
namespace RewardItems {

constexpr int TextPlaced = 723;

/// Whether a body has the length of the reward item.
bool Fits(ByteView body);

/// Puts the item of a whole body into the bag, unless the bag holds its serial already, says where it went, and
/// writes the log line under `tag`.
void Place(LoginContext& context, ByteView body, const char* tag);

}  // namespace RewardItems

/// The field works' side of the reward item: while they are on, the quest topic leaves (11,9) to this one. A feature
/// of the login.
class FieldRewards {
public:
    explicit FieldRewards(LoginContext& context);

    bool OnFieldPacket(ZqOp op, ByteView body);

    int Placed = 0;

private:
    LoginContext& _context;
};

}  // namespace zq
