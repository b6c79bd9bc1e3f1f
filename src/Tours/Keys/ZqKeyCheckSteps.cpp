/*
 * The main sequence of the key check and most of its blocks. Each block sends strokes or clicks,
 * then reads the game's own state and records a check line, going on after a failure. The blocks
 * share one running game, and most keys are toggles, so the order matters: a window left open by
 * one block would be closed, not opened, by the next press of its key. Key mode, link page and
 * quick-slot waiting time carry over in the same way.
 */
#include <algorithm>

#include "App/Core/ZqGameApp.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "App/Play/ViewOptions.h"
#include "Base/Text.h"
#include "Game/Tables/ItemDef.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Keys/ZqKeyCheck.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

using Kind = ZqWindows::Kind;

/// The hot-bar slot's link code for a bag item.
constexpr int ItemLink = 4;

}  // namespace

Task<> ZqKeyCheck::Sequence() {
    // The set of held keys belongs to the whole process, so it may still hold keys from an earlier
    // run. Clearing and sending it first keeps a stray modifier from changing the first strokes.
    Down.clear();
    SendKeys();
    co_await MoveMouse(ScreenCentre());

    const ZqSession* session = _app.Session();
    const bool hudShown = _app.Hud && _app.Hud->Visible();
    const std::set<std::string, std::less<>> failed =
        _app.Hud ? _app.Hud->FailedWidgets() : std::set<std::string, std::less<>>{};
    const Vec2 screen = Screen();
    Log(Format("start: {0}x{1}, key mode {2}, race {3}, HUD visible {4}, failed widgets [{5}]", int(screen.x),
               int(screen.y), _app.App.KeyMode,
               session && session->Selected ? std::to_string(session->Selected->RaceSex) : std::string(),
               Bool(hudShown), Join(std::vector<std::string>(failed.begin(), failed.end()), ",")));
    Check("HUD visible in the world", hudShown);

    // The ranges are half-open: rows 0 to 3 end with the character window, whose contents are
    // checked next, and rows 4 to 9 follow. A row inserted in the table shifts these numbers.
    co_await WindowToggles(0, 4);
    co_await CharInfoCheck();
    co_await WindowToggles(4, 10);
    co_await ModeFlips();

    co_await Press(Key::I, {Key::LeftCtrl});
    Check("INVENTORY: Ctrl+I opens too", Open(int(Kind::Inventory)));
    // The second stroke closes the inventory again, as the Esc block opens it with a plain I.
    co_await Press(Key::I, {Key::LeftCtrl});

    co_await KeyboardMode();
    co_await EscOrder();

    co_await Press(Key::I);
    co_await Press(Key::S);
    co_await Press(Key::C);
    co_await Press(Key::M);
    co_await Press(Key::F12);
    Check("F12 (ALL_WINDOW_CLOSE) closes every window", !Open(int(Kind::Inventory)) && !Open(int(Kind::Skill)) &&
                                                            !InfoOpen() &&
                                                            !Read([this] { return Hud().Radar->MinimapOpen(); }));

    co_await ChatFocus();
    // The answer is false only without a login scope, and the link pages are read from that
    // scope's hot bar.
    if (co_await QuickSlot()) co_await LinkPages();
    co_await BarButtons();
    co_await GameMenu();
    // A developer's run stands for the engine's editor, where the screen is not the check's to resize.
    if (!_app.Settings.Developer) co_await DisplayChecks();
}

Task<> ZqKeyCheck::WindowToggles(size_t from, size_t to) {
    struct Row {
        const char* Name;
        Key Stroke;
        State Shown;
        const char* Shot;
    };
    // Each row pairs a key of the mouse-mode map with the state that it should switch. The states
    // are read when the check asks, not when the table is built.
    const Row rows[] = {
        {"INVENTORY", Key::I, [this] { return Open(int(Kind::Inventory)); }, "keys_inventory.png"},
        {"SKILL_WINDOW", Key::S, [this] { return Open(int(Kind::Skill)); }, "keys_skill.png"},
        {"FORCE_WINDOW", Key::F, [this] { return Open(int(Kind::Force)); }, "keys_force.png"},
        {"AVATAR_INFO_WINDOW", Key::C, [this] { return InfoOpen(); }, "keys_charinfo.png"},
        {"OPTION_WINDOW", Key::O, [this] { return OptionsOpen(); }, "keys_options.png"},
        {"PARTY_WINDOW", Key::P, [this] { return Open(int(Kind::Party)); }, ""},
        {"GUILD_WINDOW", Key::G, [this] { return Open(int(Kind::Guild)); }, ""},
        {"MINIMAP", Key::M, [this] { return Hud().Radar->MinimapOpen(); }, ""},
        {"MACRO_WINDOW", Key::Y, [this] { return MacroOpen(); }, ""},
        {"CHATING_MODE", Key::T, [this] { return Hud().ChatWindowOpen(); }, ""},
    };
    for (size_t i = from; i < to && i < std::size(rows); ++i)
        co_await Toggle(rows[i].Name, rows[i].Stroke, rows[i].Shown, rows[i].Shot);
}

Task<> ZqKeyCheck::ModeFlips() {
    co_await Flip("RADAR_WINDOW", Key::R, [this] { return Hud().Radar->RadarCollapsed(); });
    co_await Flip("COMBAT_MODE", Key::A, [this] { return _tour.Login().Combat.CombatMode; });
    co_await Flip("MOVE_MODE", Key::W, [this] { return _tour.Local().Mode == MoveType::Run; });
    co_await Flip("AUTO_ATTACK_MODE", Key::Z, [this] { return _tour.Login().Combat.AutoAttack; });
    // Alt is needed here because H alone switches between mouse and keyboard mode, as the next
    // block uses it.
    co_await Flip("HIDE_UI", Key::H, [this] { return _app.View.HideUi; }, {Key::LeftAlt});
}

Task<> ZqKeyCheck::KeyboardMode() {
    co_await Press(Key::H);
    // The mode number alone would not show that the bindings were swapped, so the name of the
    // loaded map's file is checked too. L then proves it in use: in mouse mode the skill window is
    // on S.
    const bool fromFile = _app.Input && _app.Input->Map.Source.filename().string().ends_with("KeyMap_NKM.dat");
    Check("KEYBOARD_MOVE_METHOD: H -> keyboard mode", _app.App.KeyMode == 1 && fromFile,
          Format("mode {0}", _app.App.KeyMode));
    co_await Press(Key::L);
    Check("keyboard mode: SKILL_WINDOW is L (KeyMap_NKM.dat)", Open(int(Kind::Skill)));
    co_await Press(Key::L);
    co_await Wait(1.1);
    // Mouse mode has to come back, since the later blocks press keys of its map, such as S for the
    // skill window.
    co_await Press(Key::H);
    Check("KEYBOARD_MOVE_METHOD: H again -> mouse mode", _app.App.KeyMode == 0, Format("mode {0}", _app.App.KeyMode));
}

Task<> ZqKeyCheck::EscOrder() {
    // Opened in the order inventory, skill, options, and so to be closed in the reverse order, one
    // for each Esc. The first two checks also ask that the windows opened earlier are still there,
    // which an Esc that closed everything would fail.
    co_await Press(Key::I);
    co_await Press(Key::S);
    co_await Press(Key::O);
    co_await Press(Key::Escape);
    Check("Esc 1 closes the last opened (options)",
          !OptionsOpen() && Open(int(Kind::Skill)) && Open(int(Kind::Inventory)));
    co_await Press(Key::Escape);
    Check("Esc 2 closes the skill window", !Open(int(Kind::Skill)) && Open(int(Kind::Inventory)));
    co_await Press(Key::Escape);
    Check("Esc 3 closes the inventory", !Open(int(Kind::Inventory)));
}

Task<> ZqKeyCheck::ChatFocus() {
    const State focused = [this] { return Hud().ChatFocused(); };
    co_await Press(Key::Return);
    Check("ENTER focuses the chat input", Read(focused));
    // The chat line must swallow a plain letter, while the same key with Ctrl, tried below, must
    // still reach the key map.
    co_await Press(Key::I);
    Check("chat focused: I does not open the inventory", !Open(int(Kind::Inventory)));
    // Only the digits of the belt keys stop while the chat line has the keys; the slot keys of the key map
    // type nothing and still use their slots.
    co_await Press(Key::F1);
    Check("chat focused: F1 still uses quick slot 1", LastKeyAction() == "Slot1", "last action " + LastKeyAction());
    co_await Press(Key::I, {Key::LeftCtrl});
    Check("chat focused: Ctrl+I opens the inventory", Open(int(Kind::Inventory)));
    co_await Press(Key::Escape);
    Check("chat focused: Esc leaves the chat (the window stays)", !Read(focused) && Open(int(Kind::Inventory)));
    // The first Esc went to the chat line; this one reaches the inventory and closes it for the
    // blocks that follow.
    co_await Press(Key::Escape);
}

Task<bool> ZqKeyCheck::QuickSlot() {
    SessionScope* login = _app.Login();
    // Reads the bag afresh at each call, so that the wait below can see the potion arrive. Without
    // a login scope the bag counts as empty.
    const auto bagItems = [login] {
        return login ? login->Step3.Inventory.InStorage(StorageCode::Bag) : std::vector<HeldItem>{};
    };
    const auto isPotion = [](const HeldItem& item) { return item && item->Table == ServerItemTable::Potion; };
    const auto hasPotion = [&] { return std::ranges::any_of(bagItems(), isPotion); };
    // A potion is asked for only from a server on this machine, and only when the bag has none. If
    // it does not come in time, another item can still serve.
    if (login && !hasPotion() && TourHarness::Loopback(_app.App.Config.Host)) {
        Log("admin give potion: " + Admin(Format("/player give {0} ipbhp01 1", _app.Session()->Base.ZoneIndex)));
        co_await _tour.Until(hasPotion, 5);
    }

    HeldItem chosen;
    for (const HeldItem& item : bagItems()) {
        if (!item || !(item->Table == ServerItemTable::Potion || uint8_t(item->Table) < 11)) continue;
        // The first acceptable item is taken, and the first potion replaces it if it is something
        // else. An item from table 3, then potion A, then potion B gives potion A.
        if (!chosen || (isPotion(item) && !isPotion(chosen))) chosen = item;
    }
    // A missing login scope always ends here, because its bag is empty; below this point `login`
    // is not null.
    if (!chosen) {
        Check("SLOT_1: a bag item to link", false, "the character has no bag item");
        if (!login) co_return false;
        co_await Wait(0.6);
        co_return true;
    }

    // A potion does nothing for a character whose points are full, so the use would send nothing: the console
    // takes a third of the HP first, as the beta tour's item step does.
    CombatModel& combat = login->Combat;
    // The damage is a third of the maximum but at least 10: 900 HP gives 300, while 24 gives 8,
    // raised to 10. The wait afterwards keeps F1 from being pressed while the client still counts
    // the HP as full.
    if (isPotion(chosen) && combat.Hp >= combat.MaxHp && TourHarness::Loopback(_app.App.Config.Host)) {
        Log("admin damage: " +
            Admin(Format("/player damage {0} {1}", _app.Session()->Base.ZoneIndex, std::max(10, combat.MaxHp / 3))));
        co_await _tour.Until([&combat] { return combat.Hp < combat.MaxHp; }, 5);
    }

    Step3HotBar& bar = login->Step3.HotBar;
    const int page = bar.LinkPage;
    // Pages count from 0 and have ten slots each, so this is the first slot of the current page:
    // page index 2 starts at slot 20.
    bar.SetLink(page * 10, ItemLink, chosen->Serial);
    // The slot keys wait half a second before the same slot again, and the chat line's F1 used this one.
    co_await Wait(0.6);
    co_await Frames(3);
    // The result is dropped on purpose: it empties the list, so that only messages queued from
    // here on count for the stroke.
    TakeSent();
    co_await Press(Key::F1);
    co_await Frames(5);
    const std::vector<ZqOp> sent = TakeSent();
    // One message of these types is enough. Others may be queued in the same frames, and the
    // detail lists them all.
    const bool itemSent =
        std::ranges::any_of(sent, [](ZqOp op) { return op.Type == 3 || op.Type == 7 || op.Type == 13; });
    std::vector<std::string> ops;
    for (const ZqOp op : sent)
        ops.push_back(Format("({0},{1})", op.Type, op.Sub));
    const ItemDef* def = chosen->Def();
    const std::string name = def && !def->Name().empty() ? def->Name() : std::to_string(chosen->Index);
    // Both halves are needed: the key log shows that the stroke became the slot action, and the
    // message shows that the action used the item.
    Check("SLOT_1: F1 uses quick slot 1 (item packet sent)", KeyLogHas("Slot1") && itemSent,
          Format("item {0} serial {1}; sent {2}", name, chosen->Serial, Join(ops, " ")));

    co_await Press(Key::Backslash);
    Check("CHANGE_BELT_KEY: \\ turns the number keys on", _app.KeysStep.NumberKeysUseSlots);
    co_await Wait(0.6);
    // The F1 stroke has already logged the same action, so the old entries must go before the
    // digit key can be judged by the log.
    _app.Keys.Clear();
    co_await Press(Key::Digit1);
    Check("belt key on: 1 uses quick slot 1", KeyLogHas("Slot1"));
    co_await Press(Key::Backslash);
    Check("CHANGE_BELT_KEY again: off", !_app.KeysStep.NumberKeysUseSlots);

    // Takes the test link out of the slot again, once both ways of using it have been tried.
    bar.SetLink(page * 10, -1, 0);
    co_await Wait(0.6);
    co_return true;
}

Task<> ZqKeyCheck::LinkPages() {
    // Pages count from 0 here and from 1 in the check texts: Alt+2 gives index 1, shown as page 2.
    const auto page = [this] { return _tour.Login().Step3.HotBar.LinkPage; };
    co_await Press(Key::Digit2, {Key::LeftAlt});
    Check("Alt+2 selects link page 2", page() == 1, Format("page {0}", page() + 1));
    co_await Wait(0.6);
    const int before = page();
    co_await Press(Key::Tab);
    // Only a change of page is asked for, not a certain number, so a step from the last page round
    // to the first would pass too.
    Check("TAB = next link page", page() != before, Format("{0} -> {1}", before + 1, page() + 1));
    co_await Wait(0.6);
    co_await Press(Key::Digit1, {Key::LeftAlt});
    Check("Alt+1 selects link page 1", page() == 0, Format("page {0}", page() + 1));
}

Task<> ZqKeyCheck::BarButtons() {
    const State inventory = [this] { return Open(int(Kind::Inventory)); };
    const State options = [this] { return OptionsOpen(); };
    // The same button opens and closes its window, so the clicks come in pairs and leave both
    // windows closed.
    co_await ClickButton("btn_inventory", inventory, "opens the inventory");
    co_await ClickButton("btn_inventory", inventory, "closes the inventory");
    co_await ClickButton("btn_options", options, "opens the options");
    co_await ClickButton("btn_options", options, "closes the options");
}

Task<> ZqKeyCheck::GameMenu() {
    ZqHud* hud = _app.Hud.get();
    // A HUD without these parts ends the block with no check line, neither passed nor failed.
    if (!hud || !hud->GameMenu || !hud->BarRect("btn_game_system") || !hud->Gauges || !hud->Gauges->Bar) co_return;
    ZqGameMenu& menu = *hud->GameMenu;
    const Vec2 at = hud->Gauges->Bar->Rect("btn_game_system").ScreenRect().Center();
    // Read before the click, because the popup may cover the point afterwards. The detail then
    // tells which element was on top when the button was clicked.
    const std::string hit = TopHit(at);
    co_await Click(at);
    Check("bar button btn_game_system opens the game-system popup", menu.Visible(), "top hit " + hit);
    if (menu.Visible()) co_await Shot("keys_gamemenu.png");

    // The icon's place is taken while the popup is open, since the click on it should close the
    // popup. If the item or its icon is not found, the popup item is not checked.
    std::optional<Vec2> skill;
    const std::vector<ZqGameMenu::Item>& items = menu.Items();
    for (size_t k = 0; k < items.size() && !skill; ++k) {
        if (items[k].Name != "Skill" || !menu.ItemRect(k)) continue;
        if (const Element* icon = hud->Gauges->Bar->Root.Find("GameSystemPopup/Skill"))
            skill = icon->ScreenRect().Center();
    }
    if (skill) {
        co_await Click(*skill);
        Check("popup item Skill opens the skill window and closes the popup",
              Open(int(Kind::Skill)) && !menu.Visible());
        // Closes the skill window that the popup item opened, so that it is not left over for the
        // display checks.
        co_await Press(Key::Escape);
    }
    co_await MoveMouse(ScreenCentre());
}

}  // namespace zq
