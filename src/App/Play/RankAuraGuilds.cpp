#include "App/Play/RankAuraGuilds.h"

#include "App/Core/LoginContext.h"
#include "App/Features/SocialFeature.h"
#include "App/Play/AuraTicks.h"
#include "Game/World/WorldModel.h"

namespace zq {

RankAuraGuilds::RankAuraGuilds(LoginContext& context, AuraTicks& auras, SocialFeature& social) {
    // Both features belong to the login, as the hooks do, so none outlives the other.
    auras.GuildOf = [&context, &social](uint32_t serial) {
        const EntityRef player = context.Model.TryGet(ObjKind::Player, serial);
        return social.GuildOf(player.get());
    };
    auras.AskGuild = [&social](uint32_t guild) { social.AskGuild(guild, "(rank aura)"); };
    auras.LearnedGrade = [&social](uint32_t guild) -> std::optional<int> {
        if (const std::optional<uint8_t> grade = social.GuildGradeOf(guild)) return *grade;
        return std::nullopt;
    };
}

}  // namespace zq
