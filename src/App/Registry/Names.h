#pragma once

namespace zq {

/// The actions of the command registry. A name is a value of this list, so that asking for one that nobody spelt
/// the same way does not compile instead of quietly doing nothing. A command takes one number, which most ignore.
enum class Command : int {
    BugReport,
    EndAim,
    DropHeld,
    AutofarmStopManual,
    TrainingStopManual,
    CancelPendingCast,
    ForgetPendingActions,
    /// Keeps the current target on a digit key; the argument is the slot, 0 to 8.
    RememberTarget,
    /// Selects the target kept on a slot, when it is still in the world and alive.
    RecallTarget,
    /// Steps through the kept targets; the argument is the direction, 1 or -1.
    CycleTargets,
    /// Opens or closes a play window; the argument is its kind, as `ZqWindows::Kind` numbers them.
    ToggleWindow,
    /// Walks to an NPC and talks to it; the argument is its serial.
    ClickNpc,
    /// A choice of the open NPC dialog; the argument is the menu code.
    NpcMenu,
    /// Takes a box on the ground, walking to it first; the argument is the box index.
    ClickBox,
    /// Takes the nearest box that the player may take; false when there is none or it was refused.
    LootNearest,
    /// A destination of the map-move prompt; the argument is the portal index.
    ChoosePortal,
    /// Asks the server to bring the dead character back.
    Revive,
    /// Answers the question that waits on the in-world screen: 1 yes, 0 no.
    AnswerThrow,
    /// Opens a play window, by the same numbers; nothing when it is open already.
    OpenWindow,
    /// Uses a hot-bar slot, 0 to 49, by what its link holds.
    UseLinkSlot,
    /// Casts the skill being aimed on the own character; false while nothing is aimed.
    AimClickSelf,
    /// Drops the held object on a hot-bar slot, 0 to 49.
    DropOnLink,
    /// Picks a hot-bar slot's link up; with `LinkCopyFlag` added, dropping it copies the link.
    PickUpLink,
    /// Ends the hold as a right press does.
    CancelHold,
    /// The character menu's asks of another player; the argument is the player's serial.
    TradeAsk,
    PartyInvite,
    CharMenuJoinGuild,
    CharMenuBuddy,
    CharMenuFollow,
    /// The NPC dialog closed by itself: its close button, or the player walked away.
    NpcDialogClosed,
    /// Opens the account storage: on the create board without a storage, else on the login board. The argument is
    /// the serial of the storage keeper, whom walking away from closes it, or -1 for a storage opened from afar.
    OpenTrunk,
    /// The cauldron of the dungeon gate's NPC: the portal to it, from level 40 on; false when nothing was sent.
    EnterCauldron,
    /// Opens or closes the options window.
    ToggleOptions,
    ToggleAuction,
    /// Opens the options window on its voice page.
    OpenVoicePage,
    /// Esc while the strike leader picks the drop point: cancels the picking; false while nothing is picked.
    NukeEscape,
    /// The holy stone war calls the player: its quest's question joins the list of events.
    HolyQuestEvent,
    /// Opens the game's wiki in the system's browser.
    OpenWiki,
    /// One of the race leader's ten shout keys, 0 to 9.
    ShoutKey,
    /// Opens the server menu; an argument from 0 to 5 chooses its tab, -1 keeps the tab it has.
    OpenServerMenu,
    /// Opens or closes the server menu.
    ToggleServerMenu,
    /// The server menu's key; the argument is 1 while Shift is held.
    ServerMenuKey,
    /// Starts the autofarm when it stands still and stops it when it runs (Shift with the server menu's key).
    ToggleAutofarm,
    /// Opens or closes the buddy window.
    ToggleBuddy,
    /// The game menu's mail entry: opens the mailbox, or closes what of it is shown.
    ToggleMail,
    /// The mail key: opens or closes the mailbox's list.
    MailHotKey,
    /// Opens or closes the quest journal.
    ToggleJournal,
    /// Opens or closes the macro window.
    ToggleMacro,
    /// Opens or closes the character information window.
    ToggleCharInfo,
    /// An animus key action; the argument is its `ZqAction`. False while the animus feature is off.
    AnimusKey,
    /// Opens or closes the animus recall window of a summoner.
    ToggleAnimus,
    /// Opens or closes the cash shop; nothing without a zone connection.
    ToggleCashShop,
    /// Asks the server to switch auto loot on (1) or off (0); false when nothing was sent.
    RequestAutoLoot,
    /// The chat command "/autoloot"; the argument as the chat parser reads it: 1 on, 0 off, -1 none, -2 other.
    AutoLootCommand,
};

/// Added to a slot's number when a picked link is to be copied.
inline constexpr int LinkCopyFlag = 0x100;

/// The questions of the query registry; a question that nobody answers is false.
enum class Query : int {
    /// An object is held on the cursor.
    Holding,
    PointerOverHud,
    CastPending,
    AvatarCannotAct,
    NpcTradeOpen,
    AimingForce,
    AimingSkill,
    /// The loading gate keeps the world's input while the world around the avatar completes.
    LoadingHoldsInput,
    /// The loading screen covers the view, or fades from it.
    LoadingShown,
    /// A skill or force waits for a target click.
    Aiming,
    /// An item use waits for its answer.
    UseBusy,
    /// The own character rides a battle unit.
    RidingUnit,
    /// The server menu waits for a new hot key, or took one in this frame: the game's keys stand aside.
    ServerMenuKeyCaptured,
    /// Voice chat waits for a new push-to-talk button, or took one in this frame: the game's keys stand aside.
    PushToTalkKeyCaptured,
    /// The avatar stands in the guild room that it was taken into.
    InGuildRoom,
};

}  // namespace zq
