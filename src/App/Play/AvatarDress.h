#pragma once

namespace zq {

class EffectHooks;
class LoginContext;

/// Dresses the avatar again when its own worn equipment changes: an accepted equip of the combat model, or an item
/// that the character model takes off. A rider keeps the unit's model until it gets off. A feature of the login.
class AvatarDress {
public:
    AvatarDress(LoginContext& context, EffectHooks& effects);

    /// Builds the avatar's model from the worn equipment, unless it rides a battle unit.
    void RedressAvatarOnFoot();

    int Redresses = 0;

private:
    LoginContext& _context;
    EffectHooks& _effects;
};

}  // namespace zq
