#include "Support/App/FeatureOf.h"

#include "App/Core/Features.h"

namespace zq {

template <>
AnimusFeature& FeatureOf<AnimusFeature>(LoginFeatures& features) {
    return features.Animus;
}
template <>
AuraTicks& FeatureOf<AuraTicks>(LoginFeatures& features) {
    return features.Auras;
}
template <>
AvatarDress& FeatureOf<AvatarDress>(LoginFeatures& features) {
    return features.Dress;
}
template <>
CastEntry& FeatureOf<CastEntry>(LoginFeatures& features) {
    return features.Cast;
}
template <>
DeathSounds& FeatureOf<DeathSounds>(LoginFeatures& features) {
    return features.Deaths;
}
template <>
GroundItems& FeatureOf<GroundItems>(LoginFeatures& features) {
    return features.Ground;
}
template <>
HudFeature& FeatureOf<HudFeature>(LoginFeatures& features) {
    return features.Hud;
}
template <>
ItemUseFeature& FeatureOf<ItemUseFeature>(LoginFeatures& features) {
    return features.ItemUse;
}
template <>
NoticeFeature& FeatureOf<NoticeFeature>(LoginFeatures& features) {
    return features.Notices;
}
template <>
SfEffects& FeatureOf<SfEffects>(LoginFeatures& features) {
    return features.SfFx;
}
template <>
SiegeFeature& FeatureOf<SiegeFeature>(LoginFeatures& features) {
    return features.Siege;
}
template <>
Step3Feature& FeatureOf<Step3Feature>(LoginFeatures& features) {
    return features.Step3;
}
template <>
TargetMemory& FeatureOf<TargetMemory>(LoginFeatures& features) {
    return features.Targets;
}
template <>
WarFeature& FeatureOf<WarFeature>(LoginFeatures& features) {
    return features.War;
}
template <>
WindowsFeature& FeatureOf<WindowsFeature>(LoginFeatures& features) {
    return features.Windows;
}
template <>
AvatarObstacles& FeatureOf<AvatarObstacles>(MapFeatures& features) {
    return features.Obstacles;
}

template <>
ChatInput& FeatureOf<ChatInput>(LoginFeatures& features) {
    return features.Chat;
}
template <>
LootFeature& FeatureOf<LootFeature>(LoginFeatures& features) {
    return features.Loot;
}
template <>
NpcFeature& FeatureOf<NpcFeature>(LoginFeatures& features) {
    return features.Npc;
}
template <>
ReviveFeature& FeatureOf<ReviveFeature>(LoginFeatures& features) {
    return features.Revive;
}
template <>
ShipNotices& FeatureOf<ShipNotices>(LoginFeatures& features) {
    return features.Ship;
}
template <>
PortalPrompts& FeatureOf<PortalPrompts>(MapFeatures& features) {
    return features.Portals;
}

}  // namespace zq
