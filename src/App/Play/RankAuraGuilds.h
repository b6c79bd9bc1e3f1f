#pragma once

namespace zq {

class AuraTicks;
class LoginContext;
class SocialFeature;

/// Tells the rank auras which guild each player in view belongs to and the grades of those guilds, as the character
/// menu learns them from the server, and lets a guild master's aura ask for a guild it does not know yet. A feature
/// of the login.
class RankAuraGuilds {
public:
    RankAuraGuilds(LoginContext& context, AuraTicks& auras, SocialFeature& social);
};

}  // namespace zq
