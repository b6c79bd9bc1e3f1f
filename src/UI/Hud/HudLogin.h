#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Chains/ZqChain.h"
#include "UI/Hud/HudLoading.h"

namespace zq {

class CanvasImage;
class CombatModel;
class LocalPlayer;
class Step3Model;
class Step4Model;
class ZqEventQueue;
class WorldModel;
class ZqStreamers;
class ZqBadges;
class ZqMutant;
class ZqAutofarm;
class ZqTraining;
class ZqPremium;
class Camera;
class CharacterView;
struct WorldEntity;
struct MapInfo;

/// What the character menu asks for another player.
enum class CharMenuAction : int { Trade, Party, Guild, Buddy, Follow };

/// What the fallen character's notice says, and whether it offers the way back to the headquarters (not in a
/// guild battle, where the server brings the fallen back by itself).
struct FallenNotice {
    std::string Text;
    bool Offer = true;
};

/// What the HUD shows of one login, and what its buttons and fields ask of that login. The login's features fill it
/// and hand it to the HUD, which keeps it until the next login replaces it. An unset pointer is not shown; every hook
/// is the login's to bind, and the wiring test names one that it leaves unbound.
/// They are looked up every frame, so that what a login replaces (its map, its avatar) is never held.
struct HudLogin {
    /// The session is in the world (and the combat model exists).
    Hook<bool()> InWorld{"HudLogin.InWorld"};
    CombatModel* Combat = nullptr;
    Step3Model* Step3 = nullptr;
    Step4Model* Step4 = nullptr;
    /// The event list whose entries the event window shows; its entries answer to this login's models.
    ZqEventQueue* Events = nullptr;
    WorldModel* World = nullptr;
    const ZqStreamers* Streamers = nullptr;
    /// The link bar's scenario slots: the icon of the scenario's first code, the sweep while it runs, its tip.
    Hook<SpritePtr(int scenario)> ScenarioIcon{"HudLogin.ScenarioIcon"};
    Hook<float(int scenario)> ScenarioSweep{"HudLogin.ScenarioSweep"};
    Hook<std::string(int scenario)> ScenarioTip{"HudLogin.ScenarioTip"};
    /// The link bar's macro item slots (items 0 to 4): the icon, the share of the item's cool-down still to run,
    /// whether a run of its kind holds it, and its tip. Unset ones show nothing.
    Hook<SpritePtr(int item)> MacroItemIcon{"HudLogin.MacroItemIcon"};
    Hook<float(int item)> MacroItemSweep{"HudLogin.MacroItemSweep"};
    Hook<bool(int item)> MacroItemDisabled{"HudLogin.MacroItemDisabled"};
    Hook<std::string(int item)> MacroItemTip{"HudLogin.MacroItemTip"};
    const ZqBadges* Badges = nullptr;

    /// The session's loading facts, for the plain loading picture; unset without a session.
    Hook<HudLoadingFacts()> LoadingFacts{"HudLogin.LoadingFacts"};
    /// The avatar of the current map entry, none between entries.
    Hook<LocalPlayer*()> Local{"HudLogin.Local"};
    /// The world view's pieces that the HUD follows: its camera, the avatar's view and an entity's view.
    Hook<const Camera*()> WorldCamera{"HudLogin.WorldCamera"};
    Hook<const CharacterView*()> AvatarView{"HudLogin.AvatarView"};
    Hook<const CharacterView*(const WorldEntity&)> ViewOf{"HudLogin.ViewOf"};
    /// The orbit camera's target yaw in degrees, and the description of the map on show (none while loading).
    Hook<float()> CameraYaw{"HudLogin.CameraYaw"};
    Hook<const MapInfo*()> MapDescription{"HudLogin.MapDescription"};
    /// The mutant event's model while the server runs it.
    Hook<const ZqMutant*()> Mutant{"HudLogin.Mutant"};
    /// The server's autofarm, training and premium services, and whether the client's own autofarm or training
    /// play is on.
    Hook<const ZqAutofarm*()> Autofarm{"HudLogin.Autofarm"};
    Hook<const ZqTraining*()> Training{"HudLogin.Training"};
    Hook<const ZqPremium*()> Premium{"HudLogin.Premium"};
    Hook<bool()> AutofarmPlaying{"HudLogin.AutofarmPlaying"};
    Hook<bool()> TrainingPlaying{"HudLogin.TrainingPlaying"};
    /// The base map index of the session, -1 outside a map.
    Hook<int32_t()> MapIndex{"HudLogin.MapIndex"};

    /// The selected character's name and race-sex, and the avatar's serial.
    Hook<std::string()> OwnName{"HudLogin.OwnName"};
    Hook<int()> OwnRaceSex{"HudLogin.OwnRaceSex"};
    Hook<uint32_t()> AvatarSerial{"HudLogin.AvatarSerial"};
    /// A player's guild (0 and 0xFFFFFFFF for none), its name when known, and the ask for an unknown one.
    Hook<uint32_t(const WorldEntity&)> GuildOf{"HudLogin.GuildOf"};
    Hook<std::optional<std::string>(uint32_t)> GuildNameOf{"HudLogin.GuildNameOf"};
    Hook<void(uint32_t)> WantGuildInfo{"HudLogin.WantGuildInfo"};
    /// The own guild's name, empty outside one, and its emblem layers (0xFFFFFFFF for none).
    Hook<std::string()> OwnGuild{"HudLogin.OwnGuild"};
    Hook<std::pair<uint32_t, uint32_t>(uint32_t guild)> GuildEmblemOf{"HudLogin.GuildEmblemOf"};
    Hook<std::pair<uint32_t, uint32_t>()> OwnEmblem{"HudLogin.OwnEmblem"};
    /// The honour rank of a player, the own one for none (255 for none).
    Hook<int(const WorldEntity*)> HonorRankOf{"HudLogin.HonorRankOf"};
    /// The own grade icon cell, -1 for none.
    Hook<int()> OwnGradeIcon{"HudLogin.OwnGradeIcon"};
    /// Draws one emblem layer (0 the back, 1 the mark) of a code into an image.
    Hook<void(CanvasImage&, int layer, uint32_t code)> EmblemLayer{"HudLogin.EmblemLayer"};
    /// Whether this client has the window or service of a game menu entry, by its name.
    Hook<bool(std::string_view entry)> GameMenuHas{"HudLogin.GameMenuHas"};
    /// The event-chain stages that wait for an NPC, for its dialog.
    Hook<std::vector<ZqChain::NpcLine>(const WorldEntity& npc)> ChainNpcLines{"HudLogin.ChainNpcLines"};
    /// The ridden battle unit's figures (HP, max HP, FP, max FP, SP, max SP, DP, max DP), none otherwise.
    Hook<std::vector<int>()> GaugeOverride{"HudLogin.GaugeOverride"};
    /// The notice of the fallen character while the choice is the player's, none otherwise.
    Hook<std::optional<FallenNotice>()> Fallen{"HudLogin.Fallen"};

    struct Requests {
        /// A typed chat line; what it returns stays in the field.
        Hook<std::string(const std::string&)> SubmitChat{"HudLogin.Ask.SubmitChat"};
        Hook<void()> ToggleInventory{"HudLogin.Ask.ToggleInventory"};
        /// The fallen character's notice's button: back to the headquarters.
        Hook<void()> Revive{"HudLogin.Ask.Revive"};
        Hook<void()> ToggleOptions{"HudLogin.Ask.ToggleOptions"};
        /// An entry of the bar's game menu, by its name ("Skill", "Party", "BugReport", ...).
        Hook<void(std::string_view entry)> GameMenu{"HudLogin.Ask.GameMenu"};
        Hook<void()> ToggleCashShop{"HudLogin.Ask.ToggleCashShop"};
        Hook<void()> ToggleAuction{"HudLogin.Ask.ToggleAuction"};
        Hook<void()> OpenWiki{"HudLogin.Ask.OpenWiki"};
        /// Opens the server menu on a tab.
        Hook<void(int tab)> OpenServerMenu{"HudLogin.Ask.OpenServerMenu"};
        /// The held object of the windows: whether one is held, dropping it on a hot-bar slot 0..49, picking a
        /// slot's link up (a copy when asked), and ending the hold with a reason.
        Hook<bool()> Holding{"HudLogin.Ask.Holding"};
        Hook<void(int slot)> DropOnLink{"HudLogin.Ask.DropOnLink"};
        Hook<void(int slot, bool copy)> PickUpLink{"HudLogin.Ask.PickUpLink"};
        Hook<void(std::string_view why)> EndDrag{"HudLogin.Ask.EndDrag"};
        /// Uses what a hot-bar slot links: casts, uses the item, runs the macro or scenario.
        Hook<void(int slot)> UseLinkSlot{"HudLogin.Ask.UseLinkSlot"};
        /// A service button of the NPC dialog, by its menu code; the NPC is the one whose dialog is open.
        Hook<void(int code)> NpcMenu{"HudLogin.Ask.NpcMenu"};
        /// An event line of the NPC dialog.
        Hook<void(const ZqChain::NpcLine&)> ChainNpc{"HudLogin.Ask.ChainNpc"};
        /// The dialog closed by itself: its close button, or the player walked away.
        Hook<void()> NpcDialogClosed{"HudLogin.Ask.NpcDialogClosed"};
        /// The character menu's entries on another player, by that player's serial.
        Hook<void(CharMenuAction, uint32_t serial)> CharMenu{"HudLogin.Ask.CharMenu"};
        /// Entries that the login adds after the character menu's own, for that player.
        Hook<std::vector<std::pair<std::string, std::function<void()>>>(const WorldEntity&)> CharMenuExtra{
            "HudLogin.Ask.CharMenuExtra"};
    } Ask;
};

}  // namespace zq
