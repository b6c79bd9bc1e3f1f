#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// What the HUD shows of one login, and what its buttons and fields ask of that login. The login's features fill it
/// and hand it to the HUD, which keeps it until the next login replaces it; an unset pointer or function is simply
/// not shown or not called.
/// They are looked up every frame, so that what a login replaces (its map, its avatar) is never held.
struct HudLogin {
    /// The session is in the world (and the combat model exists).
    std::function<bool()> InWorld;
    CombatModel* Combat = nullptr;
    Step3Model* Step3 = nullptr;
    Step4Model* Step4 = nullptr;
    /// The event list whose entries the event window shows; its entries answer to this login's models.
    ZqEventQueue* Events = nullptr;
    WorldModel* World = nullptr;
    const ZqStreamers* Streamers = nullptr;
    /// The link bar's scenario slots: the icon of the scenario's first code, the sweep while it runs, its tip.
    std::function<SpritePtr(int scenario)> ScenarioIcon;
    std::function<float(int scenario)> ScenarioSweep;
    std::function<std::string(int scenario)> ScenarioTip;
    /// The link bar's macro item slots (items 0 to 4): the icon, the share of the item's cool-down still to run,
    /// whether a run of its kind holds it, and its tip. Unset ones show nothing.
    std::function<SpritePtr(int item)> MacroItemIcon;
    std::function<float(int item)> MacroItemSweep;
    std::function<bool(int item)> MacroItemDisabled;
    std::function<std::string(int item)> MacroItemTip;
    const ZqBadges* Badges = nullptr;

    /// The session's loading facts, for the plain loading picture; unset without a session.
    std::function<HudLoadingFacts()> LoadingFacts;
    /// The avatar of the current map entry, none between entries.
    std::function<LocalPlayer*()> Local;
    /// The world view's pieces that the HUD follows: its camera, the avatar's view and an entity's view.
    std::function<const Camera*()> WorldCamera;
    std::function<const CharacterView*()> AvatarView;
    std::function<const CharacterView*(const WorldEntity&)> ViewOf;
    /// The orbit camera's target yaw in degrees, and the description of the map on show (none while loading).
    std::function<float()> CameraYaw;
    std::function<const MapInfo*()> MapDescription;
    /// The mutant event's model while the server runs it.
    std::function<const ZqMutant*()> Mutant;
    /// The server's autofarm, training and premium services, and whether the client's own autofarm or training
    /// play is on.
    std::function<const ZqAutofarm*()> Autofarm;
    std::function<const ZqTraining*()> Training;
    std::function<const ZqPremium*()> Premium;
    std::function<bool()> AutofarmPlaying;
    std::function<bool()> TrainingPlaying;
    /// The base map index of the session, -1 outside a map.
    std::function<int32_t()> MapIndex;

    /// The selected character's name and race-sex, and the avatar's serial.
    std::function<std::string()> OwnName;
    std::function<int()> OwnRaceSex;
    std::function<uint32_t()> AvatarSerial;
    /// The entity under the pointer.
    std::function<const WorldEntity*()> Hover;
    /// A player's guild (0 and 0xFFFFFFFF for none), its name when known, and the ask for an unknown one.
    std::function<uint32_t(const WorldEntity&)> GuildOf;
    std::function<std::optional<std::string>(uint32_t)> GuildNameOf;
    std::function<void(uint32_t)> WantGuildInfo;
    /// The own guild's name, empty outside one, and its emblem layers (0xFFFFFFFF for none).
    std::function<std::string()> OwnGuild;
    std::function<std::pair<uint32_t, uint32_t>(uint32_t guild)> GuildEmblemOf;
    std::function<std::pair<uint32_t, uint32_t>()> OwnEmblem;
    /// The honour rank of a player, the own one for none (255 for none).
    std::function<int(const WorldEntity*)> HonorRankOf;
    /// The own grade icon cell, -1 for none.
    std::function<int()> OwnGradeIcon;
    /// Draws one emblem layer (0 the back, 1 the mark) of a code into an image.
    std::function<void(CanvasImage&, int layer, uint32_t code)> EmblemLayer;
    /// Whether this client has the window or service of a game menu entry, by its name.
    std::function<bool(std::string_view entry)> GameMenuHas;
    /// The event-chain stages that wait for an NPC, for its dialog.
    std::function<std::vector<ZqChain::NpcLine>(const WorldEntity& npc)> ChainNpcLines;
    /// The ridden battle unit's figures (HP, max HP, FP, max FP, SP, max SP, DP, max DP), none otherwise.
    std::function<std::vector<int>()> GaugeOverride;

    struct Requests {
        /// A typed chat line; what it returns stays in the field.
        std::function<std::string(const std::string&)> SubmitChat;
        std::function<void()> ToggleInventory;
        std::function<void()> ToggleOptions;
        /// An entry of the bar's game menu, by its name ("Skill", "Party", "BugReport", ...).
        std::function<void(std::string_view entry)> GameMenu;
        std::function<void()> ToggleCashShop;
        std::function<void()> ToggleAuction;
        std::function<void()> OpenWiki;
        /// Opens the server menu on a tab.
        std::function<void(int tab)> OpenServerMenu;
        /// The held object of the windows: whether one is held, dropping it on a hot-bar slot 0..49, picking a
        /// slot's link up (a copy when asked), and ending the hold with a reason.
        std::function<bool()> Holding;
        std::function<void(int slot)> DropOnLink;
        std::function<void(int slot, bool copy)> PickUpLink;
        std::function<void(std::string_view why)> EndDrag;
        /// Uses what a hot-bar slot links: casts, uses the item, runs the macro or scenario.
        std::function<void(int slot)> UseLinkSlot;
        /// A service button of the NPC dialog, by its menu code; the NPC is the one whose dialog is open.
        std::function<void(int code)> NpcMenu;
        /// An event line of the NPC dialog.
        std::function<void(const ZqChain::NpcLine&)> ChainNpc;
        /// The dialog closed by itself: its close button, or the player walked away.
        std::function<void()> NpcDialogClosed;
        /// The character menu's entries on another player, by that player's serial.
        std::function<void(CharMenuAction, uint32_t serial)> CharMenu;
        /// Entries that the login adds after the character menu's own, for that player.
        std::function<std::vector<std::pair<std::string, std::function<void()>>>(const WorldEntity&)> CharMenuExtra;
    } Ask;
};

}  // namespace zq
