// The touch feature's quick menu entries: the play windows, the HUD's map and chat, the shops, the wiki, the combat,
// walking and auto-attack switches, the server menu, the bug report and the options, as the desktop reaches them by
// keys and the game menu.
#include "App/Core/LoginContext.h"
#include "App/Features/TouchFeature.h"
#include "App/Registry/Commands.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqBrand.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

// Compared with the result of RaceOfCode; a character of this race gets no entry for the force
// window.
constexpr int RaceWithoutForce = 2;
// The one race whose menu has the animus entry.
constexpr int RaceWithAnimus = 1;

}  // namespace

// The returned actions run later, when an entry is tapped, so they capture the context's
// long-lived objects or this, never a local that ends with this call. Labels, icons and the
// race-dependent entries are fixed while the list is built, and MakeMenu appends the overlay's own
// entries after these.
std::vector<ZqTouchQuickMenu::Entry> TouchFeature::TouchMenuItems() {
    ZqHud* hud = _context.Hud();
    const auto icon = [hud](int pack, int group, int frame) -> SpritePtr {
        // Without a HUD there is no skin to draw from, so the entry gets a null icon but still
        // works.
        return hud ? hud->Ui.Skin.Get(pack, group, frame) : nullptr;
    };
    CommandRegistry& commands = _context.App.Commands;
    const auto run = [&commands](Command command, int argument = 0) {
        // The inner lambda copies command and argument, which lets it outlive this helper.
        return [&commands, command, argument] { commands.Run(command, argument); };
    };
    // Holding run by reference is fine because window is called only while the list is being
    // built; what it returns is run's self-contained action.
    const auto window = [&run](ZqWindows::Kind kind) { return run(Command::ToggleWindow, static_cast<int>(kind)); };
    const auto text = [](int id) { return ZqStep3Data::Text(id); };
    CombatModel& combat = _context.Combat;
    const LocalPlayer* local = _context.Local();
    const int race = RaceOfCode(_context.Step3.RaceSex);

    std::vector<ZqTouchQuickMenu::Entry> items;
    items.push_back({ZqLang::T(906500, "Inventory"), window(ZqWindows::Kind::Inventory), icon(4, 13, 1)});
    items.push_back({text(1126), run(Command::ToggleCharInfo), icon(4, 13, 4)});
    items.push_back({text(855), window(ZqWindows::Kind::Skill), icon(4, 13, 5)});
    // For race 2 the entry is left out altogether, so the ones after it move up a place.
    if (race != RaceWithoutForce) items.push_back({text(856), window(ZqWindows::Kind::Force), icon(4, 13, 6)});
    if (race == RaceWithAnimus) items.push_back({text(195), run(Command::ToggleAnimus), icon(4, 13, 7)});
    items.push_back({text(1148), run(Command::ToggleJournal), icon(4, 13, 10)});
    items.push_back({text(304), window(ZqWindows::Kind::Party), icon(4, 13, 8)});
    items.push_back({text(305), window(ZqWindows::Kind::Guild), icon(4, 13, 9)});
    items.push_back({text(2443), run(Command::ToggleMacro), icon(4, 13, 11)});
    items.push_back({text(3057), run(Command::ToggleMail), icon(4, 13, 13)});
    items.push_back({ZqLang::T(906501, "Map"),
                     [this] {
                         // The HUD is fetched again at the tap instead of using the pointer from
                         // build time, which may no longer be current.
                         if (ZqHud* hud = _context.Hud()) hud->Radar->ToggleMinimap();
                     },
                     icon(4, 3, 9)});
    items.push_back({ZqLang::T(906502, "Chat"),
                     [this] {
                         ZqHud* hud = _context.Hud();
                         if (!hud) return;
                         hud->ToggleChatWindow();
                         // The toggle may just have closed the window, so the keyboard focus goes
                         // to the chat only if it is open now.
                         if (hud->ChatWindowOpen()) hud->FocusChat();
                     },
                     icon(1, 1, 32)});
    items.push_back({ZqLang::T(906503, "Cash shop"), run(Command::ToggleCashShop), icon(1, 1, 24)});
    items.push_back({ZqLang::T(905400, "Auction"), run(Command::ToggleAuction), icon(4, 4, 0)});
    items.push_back({ZqLang::T(906600, "Wiki"), run(Command::OpenWiki), icon(4, 13, 12)});
    // The switches' icons show the state of the moment the menu opened.
    items.push_back({ZqLang::T(906504, "Combat / peace"), [&combat] { combat.ToggleCombatMode(); },
                     icon(4, 12, combat.CombatMode ? 5 : 4)});
    items.push_back({ZqLang::T(906505, "Walk / run"),
                     [this] {
                         // The player is looked up at the tap, while the icon below uses the one
                         // from build time and shows walking when there was none.
                         if (LocalPlayer* player = _context.Local()) player->ToggleRun();
                     },
                     icon(4, 12, local && local->Mode == MoveType::Run ? 3 : 2)});
    items.push_back({ZqLang::T(906506, "Auto attack"),
                     [&combat] {
                         // Flipped before the message, so the text names the new state: from off,
                         // the tap reports "Auto attack on".
                         combat.AutoAttack = !combat.AutoAttack;
                         combat.Message(combat.AutoAttack ? ZqLang::T(900010, "Auto attack on")
                                                          : ZqLang::T(900011, "Auto attack off"));
                     },
                     icon(4, 12, combat.AutoAttack ? 1 : 0)});
    // The emblem comes from ZqBrand and not through the icon helper, so it does not depend on a
    // HUD being there.
    items.push_back({ZqLang::T(902100, "Server menu"), run(Command::OpenServerMenu, -1), ZqBrand::Emblem()});
    items.push_back({ZqLang::T(901700, "Report a bug"), run(Command::BugReport), icon(4, 13, 3)});
    items.push_back({ZqLang::T(906507, "Options"), run(Command::ToggleOptions), icon(4, 13, 2)});
    return items;
}

}  // namespace zq
