#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Game/World/WorldEntity.h"

namespace zq {

class LoginContext;

/// The targets that the player keeps on the digit keys, by kind and serial, and which of them was used last. The
/// keys reach it through the commands that it signs in. A feature of the login: serials mean nothing on another.
class TargetMemory {
public:
    /// A target kept on a digit key.
    struct Kept {
        ObjKind Kind;
        uint32_t Serial;
    };

    explicit TargetMemory(LoginContext& context);

    /// Keeps the current target on a slot; false without a target.
    bool Remember(int slot);
    /// Selects the target kept on a slot; false when there is none, or it is gone or dead.
    bool Recall(int slot);
    /// Steps through the slots to the next one that holds a target still in the world and alive, and selects it.
    bool Cycle(int direction);
    /// The entity kept on a slot, while it is in the world and alive.
    EntityRef Find(int slot) const;

    /// The keys fill the first nine.
    std::array<std::optional<Kept>, 10> Slots{};
    int Index = 0;

private:
    LoginContext& _context;
};

}  // namespace zq
