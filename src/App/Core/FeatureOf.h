#pragma once

namespace zq {

class AnimusFeature;
class AuraTicks;
class AvatarDress;
class AvatarObstacles;
class CastEntry;
class ChatInput;
class DarkHoleDoors;
class DeathSounds;
class DungeonFeature;
class GroundItems;
class HudFeature;
class ItemUseFeature;
class LootFeature;
class NoticeFeature;
class NpcFeature;
class PortalPrompts;
class ReviveFeature;
class SfEffects;
class ShipNotices;
class SiegeFeature;
class Step3Feature;
class TargetMemory;
class VoiceFeature;
class WarFeature;
class WindowsFeature;
class WorldSound;
struct LoginFeatures;
struct MapFeatures;

/// A feature of a login's or a map entry's list, by its type, for tests and tours: they include the header of the
/// feature that they use and this, not the lists, so that editing one feature's header rebuilds only its own users.
/// Features never reach each other this way; they are handed what they need. A feature that a test or a tour
/// reaches gets a line here and one in the controller's unit.
template <class F>
F& FeatureOf(LoginFeatures& features);
template <class F>
F& FeatureOf(MapFeatures& features);

template <>
AnimusFeature& FeatureOf<AnimusFeature>(LoginFeatures& features);
template <>
AuraTicks& FeatureOf<AuraTicks>(LoginFeatures& features);
template <>
AvatarDress& FeatureOf<AvatarDress>(LoginFeatures& features);
template <>
CastEntry& FeatureOf<CastEntry>(LoginFeatures& features);
template <>
DeathSounds& FeatureOf<DeathSounds>(LoginFeatures& features);
template <>
GroundItems& FeatureOf<GroundItems>(LoginFeatures& features);
template <>
HudFeature& FeatureOf<HudFeature>(LoginFeatures& features);
template <>
ItemUseFeature& FeatureOf<ItemUseFeature>(LoginFeatures& features);
template <>
NoticeFeature& FeatureOf<NoticeFeature>(LoginFeatures& features);
template <>
SfEffects& FeatureOf<SfEffects>(LoginFeatures& features);
template <>
SiegeFeature& FeatureOf<SiegeFeature>(LoginFeatures& features);
template <>
Step3Feature& FeatureOf<Step3Feature>(LoginFeatures& features);
template <>
TargetMemory& FeatureOf<TargetMemory>(LoginFeatures& features);
template <>
VoiceFeature& FeatureOf<VoiceFeature>(LoginFeatures& features);
template <>
WarFeature& FeatureOf<WarFeature>(LoginFeatures& features);
template <>
WindowsFeature& FeatureOf<WindowsFeature>(LoginFeatures& features);
template <>
AvatarObstacles& FeatureOf<AvatarObstacles>(MapFeatures& features);
template <>
ChatInput& FeatureOf<ChatInput>(LoginFeatures& features);
template <>
LootFeature& FeatureOf<LootFeature>(LoginFeatures& features);
template <>
NpcFeature& FeatureOf<NpcFeature>(LoginFeatures& features);
template <>
ReviveFeature& FeatureOf<ReviveFeature>(LoginFeatures& features);
template <>
ShipNotices& FeatureOf<ShipNotices>(LoginFeatures& features);
template <>
PortalPrompts& FeatureOf<PortalPrompts>(MapFeatures& features);
template <>
WorldSound& FeatureOf<WorldSound>(MapFeatures& features);
template <>
DungeonFeature& FeatureOf<DungeonFeature>(LoginFeatures& features);
template <>
DarkHoleDoors& FeatureOf<DarkHoleDoors>(MapFeatures& features);

}  // namespace zq
