#pragma once

#include "Base/Signal.h"

namespace zq {

class ZqGameApp;

/// Dresses the avatar again when its own worn equipment changes: an accepted equip of the combat model, or an item
/// that the character model takes off. A rider keeps the unit's model until it gets off. Lives as long as the
/// controller and wires itself to each new login.
class AvatarDress {
public:
    explicit AvatarDress(ZqGameApp& app);

    /// Builds the avatar's model from the worn equipment, unless it rides a battle unit.
    void RedressAvatarOnFoot();

    int Redresses = 0;

private:
    void Wire();

    ZqGameApp& _app;
    Subscriptions _login;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
