#pragma once

namespace zq {

class EffectHooks;
class LoginContext;

/// The sound of a character dying in view, for every death that the login's world model reports. A feature of the
/// login, so each login's world is heard from its first death on.
class DeathSounds {
public:
    DeathSounds(LoginContext& context, EffectHooks& effects);

    int Played = 0;

private:
    LoginContext& _context;
    EffectHooks& _effects;
};

}  // namespace zq
