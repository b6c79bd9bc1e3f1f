/*
 * Turns one frame's keys into game actions. `HandleKeys` first serves the keys that stand on their
 * own, then walks a chain of actions and stops at the first for which `RunAction` returns true.
 * `RunAction` settles the actions that hang on the target, the loot repeat or Esc itself and hands
 * the other pressed ones to `Pressable`, which flips a setting, runs a command or calls the HUD,
 * the session or the combat model. `HandleKeys` checks the input and the login scope once, and
 * `RunAction` and `Pressable` rely on that. `_attackLatch` carries an attack key from the looting
 * case to the attack case.
 */
#include "App/Play/KeyActions.h"

#include <array>
#include <ctime>
#include <string_view>

#include "App/Core/SessionScope.h"
#include "App/Features/BugReportFeature.h"
#include "App/Play/KeyLog.h"
#include "App/Play/ViewOptions.h"
#include "App/Session/ZoneDispatch.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Physics/Physics.h"
#include "Game/Keys/ZqKeyMap.h"
#include "Game/Keys/ZqKeyRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Launch.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "View/Characters/CharacterView.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {

namespace {

// Space is asked for by its key code, next to the mapped `Attack` action, both for the repeat in
// `HandleKeys` and for the attack in `RunAction`.
constexpr int32_t VkSpace = 32;
// The actions as the key log names them.
constexpr std::array<std::string_view, ActionCount> NoteNames = {"Inventory",
                                                                 "ForceWindow",
                                                                 "PartyWindow",
                                                                 "AnimusWindow",
                                                                 "Minimap",
                                                                 "OptionWindow",
                                                                 "GmRequestWindow",
                                                                 "MacroWindow",
                                                                 "AvatarInfoWindow",
                                                                 "SkillWindow",
                                                                 "RadarWindow",
                                                                 "JournalWindow",
                                                                 "GuildWindow",
                                                                 "BuddyWindow",
                                                                 "PostWindow",
                                                                 "CombatMode",
                                                                 "MoveMode",
                                                                 "AutoAttackMode",
                                                                 "Attack",
                                                                 "FreeTargetMode",
                                                                 "AnimusTarget",
                                                                 "AnimusAttack",
                                                                 "AnimusMove",
                                                                 "ItemLooting",
                                                                 "ChangeTargetToLatest",
                                                                 "CancelTarget",
                                                                 "KeyboardMoveMethod",
                                                                 "CameraRotLeft",
                                                                 "CameraRotRight",
                                                                 "MoveLeft",
                                                                 "MoveUp",
                                                                 "MoveRight",
                                                                 "MoveDown",
                                                                 "MoveJump",
                                                                 "PrevSendMsg",
                                                                 "PrevWhisperChar",
                                                                 "Quit",
                                                                 "Logout",
                                                                 "ChatingMode",
                                                                 "Screenshot",
                                                                 "AutoMouseMode",
                                                                 "AutoTargetMode",
                                                                 "RenderShadow",
                                                                 "HideUi",
                                                                 "ChangeToObserver",
                                                                 "ChangeObserverMode",
                                                                 "PlayMovie",
                                                                 "MovieWideMode",
                                                                 "MovieCameraMode",
                                                                 "SkyCameraMode",
                                                                 "ZoomIn",
                                                                 "ZoomOut",
                                                                 "AllWindowClose",
                                                                 "HideCharName",
                                                                 "Slot1",
                                                                 "Slot2",
                                                                 "Slot3",
                                                                 "Slot4",
                                                                 "Slot5",
                                                                 "Slot6",
                                                                 "Slot7",
                                                                 "Slot8",
                                                                 "Slot9",
                                                                 "Slot10",
                                                                 "ChangeBeltKey",
                                                                 "Shout1",
                                                                 "Shout2",
                                                                 "Shout3",
                                                                 "Shout4",
                                                                 "Shout5",
                                                                 "Shout6",
                                                                 "Shout7",
                                                                 "Shout8",
                                                                 "Shout9",
                                                                 "Shout10",
                                                                 "ShoutAdmin"};

constexpr int TextQuitInBattle = 2251, TextLogoutInBattle = 2252, TextKeyboardMode = 2021, TextMouseMode = 2022;
// If the table has no text under these two, `ToggleBeltKeys` falls back to `ZqLang`.
constexpr int TextBeltKeysOn = 2783, TextBeltKeysOff = 2784;
constexpr int EscSound = 273001;

}  // namespace

bool KeyActions::Pressed(ZqAction action) {
    return _app.Input->Pressed(action);
}

// The steps up to the quick slots don't end the frame, so a screenshot and a chain action can both
// happen in one. From the gate on, the first action that takes the frame ends it, and `HardKeys`
// gets its turn only when none did.
void KeyActions::HandleKeys() {
    ZqInput* keys = _app.Input;
    if (!keys || !_scopes.Login()) return;
    // The button pressed to become push-to-talk, or the Esc that cancelled it, does nothing else.
    if (_app.Queries.Any(Query::PushToTalkKeyCaptured)) return;
    EnterThenTyping();
    if (Pressed(ZqAction::Screenshot)) Screenshot();
    // The report key lives outside the key map, so it is asked for itself; not while the player types.
    // Neither acts while the server menu waits for a new key, nor in the frame in which it took one.
    const bool captured = _app.Queries.Any(Query::ServerMenuKeyCaptured);
    // `Key::None` stands for no report key, and the device is then not asked at all.
    const Key bugKey = ZqServerMenuKeys::BugCurrent();
    if (_app.Devices && !keys->TextFocus && !captured && bugKey != Key::None && _app.Devices->WasPressed(bugKey)) {
        _bug.BugReportKey();
        _keys.KeyNote("BugReport");
    }
    if (_app.Devices && !keys->TextFocus && !captured && _app.Devices->WasPressed(ZqServerMenuKeys::Current())) {
        // Shift turns the same key into another request: the command gets 1 instead of 0, and the
        // key log gets another name.
        const bool shift = keys->Shift();
        _app.Commands.Run(Command::ServerMenuKey, shift ? 1 : 0);
        _keys.KeyNote(shift ? "AutofarmToggle" : "ServerMenu");
    }
    if (!TutorialKeys && Pressed(ZqAction::AllWindowClose)) {
        _app.Close.CloseAll();
        _keys.KeyNote("AllWindowClose");
    }
    QuickSlotKeys();
    // The repeats count in milliseconds and the clock in seconds: 12.5 becomes 12500.
    const double nowMs = _app.Clock.Real * 1000.0;
    const bool text = keys->TextFocus;
    // Both repeats are ticked before the gate, also while their key is up, so that they see the
    // release. While the player types, Space counts as released here.
    const bool space = _spaceRepeat.Tick(keys->VkHeld(VkSpace) && !text, nowMs);
    _lootKey = _lootRepeat.Tick(keys->HeldForRepeat(ZqAction::ItemLooting), nowMs);
    // A tick of either repeat and a held Alt count as a key down for the gate. A closed gate skips
    // the chain and `HardKeys`, but the quick slots above have already had their turn.
    if (!ZqKeyRules::ChainGate(keys->AnyKeyDown() || space || _lootKey || keys->Alt(), keys->Shift(), keys->Ctrl(),
                               keys->Alt(), text))
        return;
    // The order of the chain is the priority of the keys. `ItemLooting` has to come before
    // `Attack` for an attack key to act in its own frame, since only the looting case sets the
    // latch that the attack case reads.
    for (const ZqAction action : TutorialKeys ? ZqKeyRules::TutorialChain() : ZqKeyRules::MainGameChain()) {
        if (RunAction(action)) return;
    }
    HardKeys();
}

void KeyActions::Screenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // `localtime_r` fills the struct given to it instead of one shared by the whole process.
    localtime_r(&now, &local);
    // With a four-digit year the name takes 22 characters and the terminator: 3 for the prefix, 8
    // for the day, 1 for the underscore, 6 for the time and 4 for the extension.
    char name[40];
    std::strftime(name, sizeof name, "zq_%Y%m%d_%H%M%S.png", &local);
    // The hook is optional; the key is noted with or without it.
    if (_app.Screenshot) _app.Screenshot(Launch::Current().PersistentFolder() / name);
    _keys.KeyNote("Screenshot");
}

// Needs the input and a login scope. False lets the chain go on to the next action, even where
// something was done, as with a shout or an armed attack.
bool KeyActions::RunAction(ZqAction action) {
    ZqInput& keys = *_app.Input;
    CombatModel& combat = _scopes.Login()->Combat;
    const bool text = keys.TextFocus;
    switch (action) {
        case ZqAction::CancelTarget:
            // The server menu's key capture swallows Esc; then the strike target picking takes it first.
            if (Pressed(action) && _app.Queries.Any(Query::ServerMenuKeyCaptured)) return true;
            // The two are tried in turn and the second only if the first did nothing, so one press
            // undoes one thing. When neither has anything to undo, Esc stays free for the rest of
            // the chain.
            return Pressed(action) && (_app.Commands.Run(Command::NukeEscape) || EscapeOne());
        case ZqAction::ItemLooting: {
            CommandRegistry& commands = _app.Commands;
            // When there is nothing to loot, the loot key falls through to the attack test below
            // instead of ending the case.
            if ((Pressed(action) || _lootKey) && commands.Run(Command::LootNearest)) {
                _keys.KeyNote("ItemLooting");
                return true;
            }
            // Space is tested as held, not by its repeat; the repeat's ticks only help to open the
            // gate in `HandleKeys`. While typing, Space is a character and never attacks.
            if (!Pressed(ZqAction::Attack) && !(keys.VkHeld(VkSpace) && !text)) return false;
            // An attack key without a target picks up what lies near; failing that, it arms the attack.
            if (!combat.Target && commands.Run(Command::LootNearest)) {
                _keys.KeyNote("Loot:Space");
                return true;
            }
            // The return value stays false so that the chain can reach `Attack`, which uses up the
            // latch. With a target set, looting by the attack key is skipped and this line is
            // reached at once.
            _attackLatch = true;
            return false;
        }
        case ZqAction::Attack: {
            if (!_attackLatch) return false;
            // Cleared before the target is looked at: an attack key pressed without a target is
            // spent here and doesn't strike a target chosen later.
            _attackLatch = false;
            if (!combat.Target) return false;
            // True for another player of the avatar's own race. The codes go through `RaceOfCode`
            // because two different codes can stand for one race. Without a local avatar it is
            // false, and Ctrl then changes nothing.
            const bool ownRace = combat.Target->Kind == ObjKind::Player && _scopes.Local() &&
                                 combat.Target->Serial != _scopes.Login()->Model.SelfSerial &&
                                 RaceOfCode(combat.Target->RaceSex) == RaceOfCode(_scopes.Local()->RaceSex);
            if (keys.Ctrl() && ownRace) {
                if (ZqHud* hud = _scopes.Hud()) hud->Menus->OpenCharMenu(combat.Target.get());
                _keys.KeyNote("Attack:CharMenu");
            } else if (!combat.Dead) {
                combat.StartAttack();
                _keys.KeyNote("Attack");
            }
            // The frame is taken even if the avatar is dead or there is no HUD to show the menu.
            return true;
        }
        // Named here because it lies outside the range tested below; otherwise a press would be
        // noted, sent to `Pressable` and take the frame.
        case ZqAction::ShoutAdmin: return false;
        default: break;
    }
    // Relies on the ten shouts standing next to each other in the enum. The command gets the
    // distance from the first one, 0 to 9, so `Shout3` sends 2.
    if (action >= ZqAction::Shout1 && action <= ZqAction::Shout10) {
        // A shout never takes the frame from the other keys.
        if (Pressed(action))
            _app.Commands.Run(Command::ShoutKey, static_cast<int>(action) - static_cast<int>(ZqAction::Shout1));
        return false;
    }
    if (!Pressed(action)) return false;
    // The action's value is the index, so `NoteNames` must keep the order of `ZqAction`. A name
    // left out of the list would still compile and shift the ones after it.
    _keys.KeyNote(NoteNames[static_cast<size_t>(action)]);
    Pressable(action);
    return true;
}

void KeyActions::RecallIntoChat(const std::string& text) {
    ZqHud* hud = _scopes.Hud();
    if (!hud) return;
    hud->Chat->SetInput(text);
    hud->FocusChat();
}

// Called once the press is certain and already noted. It reports nothing back, so the key takes
// the frame even when its case refuses or finds nothing to act on.
void KeyActions::Pressable(ZqAction action) {
    CombatModel& combat = _scopes.Login()->Combat;
    INetLog& log = _app.Log;
    const std::string_view name = ZqKeyMap::ActionName(action);
    switch (action) {
        case ZqAction::AnimusWindow:
        case ZqAction::AnimusTarget:
        case ZqAction::AnimusAttack:
        case ZqAction::AnimusMove:
            // The command gets the action itself as its number, which tells the four keys apart.
            // False is read as the feature being off.
            if (!_app.Commands.Run(Command::AnimusKey, static_cast<int>(action)))
                log.Info("keys", "{0}: the animus is off (-zqNoAnimus / ZQ_FEATURE_ANIMUS=0)", name);
            break;
        case ZqAction::CombatMode: combat.ToggleCombatMode(); break;
        case ZqAction::MoveMode:
            if (_scopes.Local()) _scopes.Local()->ToggleRun();
            break;
        case ZqAction::AutoAttackMode:
            // Flipped first, so that the message names the new state.
            combat.AutoAttack = !combat.AutoAttack;
            combat.Message(combat.AutoAttack ? ZqLang::T(900010, "Auto attack on")
                                             : ZqLang::T(900011, "Auto attack off"));
            break;
        case ZqAction::ChangeTargetToLatest:
        case ZqAction::AutoMouseMode:
        case ZqAction::AutoTargetMode:
        case ZqAction::RenderShadow:
        case ZqAction::SkyCameraMode: NoticeKey(action); break;
        case ZqAction::KeyboardMoveMethod: ToggleKeyMode(); break;
        case ZqAction::Quit:
            // A battle blocks leaving: the player gets a message and both the session and the
            // program go on. Otherwise the logout is asked for before the program is told to quit.
            if (combat.InBattle()) {
                combat.Message(ZqStep3Data::Text(TextQuitInBattle));
            } else {
                _scopes.Session()->Logout();
                if (_app.Quit) _app.Quit(0);
            }
            break;
        case ZqAction::Logout:
            if (combat.InBattle()) {
                combat.Message(ZqStep3Data::Text(TextLogoutInBattle));
            } else {
                _scopes.Session()->Logout();
            }
            break;
        case ZqAction::PrevSendMsg:
            if (ZqChatCommands::History* sent = _zone.SentLines())
                if (const auto line = sent->Prev()) RecallIntoChat(*line);
            break;
        case ZqAction::PrevWhisperChar:
            // The space at the end lets the player type the message straight after the name: "Bob"
            // becomes "/Bob ". With no history or no earlier name the chat input stays as it is.
            if (ZqChatCommands::History* names = _zone.WhisperNames())
                if (const auto name = names->Prev()) RecallIntoChat("/" + *name + " ");
            break;
        case ZqAction::HideUi: _view.HideUi = !_view.HideUi; break;
        case ZqAction::ChatingMode:
            if (ZqHud* hud = _scopes.Hud()) hud->ToggleChatWindow();
            break;
        case ZqAction::Minimap:
            if (ZqHud* hud = _scopes.Hud()) hud->Radar->ToggleMinimap();
            break;
        case ZqAction::RadarWindow:
            if (ZqHud* hud = _scopes.Hud()) hud->Radar->ToggleRadar();
            break;
        case ZqAction::HideCharName:
            // Names don't flip while the player types, though the press has been noted by then.
            if (ZqHud* hud = _scopes.Hud(); hud && !(_app.Input && _app.Input->TextFocus))
                hud->CharNames->ShowCharNames = !hud->CharNames->ShowCharNames;
            break;
        case ZqAction::ChangeBeltKey: ToggleBeltKeys(); break;
        // This client has no observer mode; its keys only say so.
        case ZqAction::ChangeToObserver:
        case ZqAction::ChangeObserverMode: log.Info("keys", "{0}: this client has no observer mode", name); break;
        case ZqAction::Inventory: ToggleWindow(ZqWindows::Kind::Inventory); break;
        case ZqAction::SkillWindow: ToggleWindow(ZqWindows::Kind::Skill); break;
        case ZqAction::ForceWindow: ToggleWindow(ZqWindows::Kind::Force); break;
        case ZqAction::PartyWindow: ToggleWindow(ZqWindows::Kind::Party); break;
        case ZqAction::GuildWindow: ToggleWindow(ZqWindows::Kind::Guild); break;
        case ZqAction::OptionWindow: _app.Commands.Run(Command::ToggleOptions); break;
        case ZqAction::BuddyWindow: _app.Commands.Run(Command::ToggleBuddy); break;
        case ZqAction::PostWindow: _app.Commands.Run(Command::MailHotKey); break;
        case ZqAction::JournalWindow: _app.Commands.Run(Command::ToggleJournal); break;
        case ZqAction::MacroWindow: _app.Commands.Run(Command::ToggleMacro); break;
        case ZqAction::AvatarInfoWindow: _app.Commands.Run(Command::ToggleCharInfo); break;
        default: break;  // the windows of the HUD answer their keys once they exist
    }
}

void KeyActions::ToggleWindow(ZqWindows::Kind kind) {
    _app.Commands.Run(Command::ToggleWindow, static_cast<int>(kind));
}

// True for the five actions it knows, false for others. `Pressable` sends it only those five and
// ignores the answer.
bool KeyActions::NoticeKey(ZqAction action) {
    ViewOptions& view = _view;
    switch (action) {
        case ZqAction::ChangeTargetToLatest: _scopes.Login()->Combat.SelectLatest(); return true;
        case ZqAction::AutoMouseMode: view.FlipAutoMouse(); return true;
        case ZqAction::AutoTargetMode: view.FlipAutoTarget(); return true;
        case ZqAction::RenderShadow: view.FlipShadows(); return true;
        // The ceiling is measured on every press, whichever way the toggle goes.
        case ZqAction::SkyCameraMode: view.SkyCameraToggle(_app.Input->TextFocus, SkyCeiling()); return true;
        default: return false;
    }
}

// The close registry gets three ways to undo something, each answering whether it did, and returns
// the name of what was undone. An empty name means nothing was: no note, no sound, and false for
// the caller.
bool KeyActions::EscapeOne() {
    CombatModel& combat = _scopes.Login()->Combat;
    const std::string note = _app.Close.EscapeOne(
        [&combat] {
            if (!combat.Target) return false;
            combat.CancelTarget();
            return true;
        },
        [this] { return _app.Commands.Run(Command::EndAim); }, [this] { return _app.Commands.Run(Command::DropHeld); });
    if (note.empty()) return false;
    _keys.KeyNote("Esc:" + note);
    ZqSound::Play(EscSound, 1);
    return true;
}

void KeyActions::ToggleBeltKeys() {
    NumberKeysUseSlots = !NumberKeysUseSlots;
    std::string text = ZqStep3Data::Text(NumberKeysUseSlots ? TextBeltKeysOn : TextBeltKeysOff);
    if (text.empty()) {
        text =
            NumberKeysUseSlots ? ZqLang::T(900012, "Number keys: quick slots") : ZqLang::T(900013, "Number keys: off");
    }
    _scopes.Login()->Combat.Message(text);
}

// Casts a ray upwards from just above the avatar's feet and restarts it behind each surface that
// the camera passes through. No value means open sky within reach, or no avatar. With a crown 3 m
// up and a roof at 8 m, the first hit leaves 3.001 travelled, the second is 4.999 away, and the
// result is 8.
std::optional<float> KeyActions::SkyCeiling() const {
    const ZqWorldView* world = _scopes.World();
    if (!world || !world->Avatar()) return std::nullopt;
    // The sky camera rises as far as the camera itself may go: through what it never collides with, such as the
    // trees' crowns that only serve characters as a ground to be drawn on, the pick boxes of characters and the
    // surfaces that the map lets everything through. Under a crown it would otherwise stop a metre above the ground,
    // closer than its near plane to everything it looks at, and show an empty screen.
    Ray up{world->Avatar()->GetNode().Position() + Vec3(0, 0.1f, 0), Vec3(0, 1, 0)};
    float travelled = 0;
    // Two limits end the search: the number of casts and the reach. Each cast gets only the reach
    // that is left, so the sum stays within `SkyRay`.
    for (int cast = 0; cast < MaxCeilingCasts && travelled < ViewOptions::SkyRay; ++cast) {
        const std::optional<RaycastHit> hit = Physics::Current().Raycast(
            up, ViewOptions::SkyRay - travelled, {.Layers = ZqCameraCollision::Mask, .Triggers = Triggers::Ignore});
        if (!hit) return std::nullopt;
        if (!ThirdPersonCamera::SkipHit(*hit)) return travelled + hit->Distance;
        // The same millimetre goes into the distance and the new origin, which keeps them in step.
        // Without it the next ray would start on the surface just passed and could hit it again.
        travelled += hit->Distance + 0.001f;
        up.Origin = hit->Point + up.Direction * 0.001f;
    }
    return std::nullopt;
}

void KeyActions::ToggleKeyMode() {
    SessionScope* login = _scopes.Login();
    if (!login) return;
    const int64_t now = login->Session.NowMs();
    // A press too soon after the last switch is dropped and doesn't move the stored time. After a
    // switch at 5000, a press at 5900 does nothing and one at 6000 switches again.
    if (now - login->Keys.Scheme < KeyModeGapMs) return;
    login->Keys.Scheme = now;
    _app.KeyMode = _app.KeyMode == 1 ? 0 : 1;
    // Comes after the mode has changed, because the map is loaded for the mode now set; the
    // message below names that one too.
    _app.Input->SetMap(ZqKeyMap::Load(_app.Settings.DataFolder, _app.KeyMode));
    login->Combat.Message(ZqStep3Data::Text(_app.KeyMode == 1 ? TextKeyboardMode : TextMouseMode));
}

}  // namespace zq
