// The armour tour's hot-bar, death, portal and relog steps, and the observer's watch.

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Registry/Names.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Armour/ZqArmorQa.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Drives the game by mouse, commands and server console, then waits for a condition with a time
// limit and records the outcome as a check. Steps that replace the model or the world first let
// the avatar get dressed, then check it and take its pictures. The hot-bar step leaves the linked
// value and two slot numbers in members, and the relog step compares the new login's bar with
// them, so it has to run later. The observer's watch stands apart: it follows another player's
// model in a loop, and compares it with both the decoded shape and the server's inventory. A
// missing control throws, while a wrong result only fails its check.
std::string Rows(const std::array<int, HudLinkBar::StackRows>& pages) {
    std::vector<std::string> texts;
    for (const int page : pages)
        texts.push_back(std::to_string(page));
    return Join(texts, ",");
}

// Turns a missing rectangle into an exception that names the control, so that no click or drag is
// ever started from null.
Element* Need(Element* rect, std::string_view what) {
    if (!rect) throw std::logic_error(Format("no {0} on the screen", what));
    return rect;
}

}  // namespace

Task<> ZqArmorQa::ClickAt(Element* rect) {
    co_await Tour.Click(ElementHandle(rect));
}

// Links one potion, moves it about the bar and through the stacked pages, and leaves it in slots 9
// and 12 for `Relog` to find again.
Task<> ZqArmorQa::HotBar() {
    Step3Model& step3 = Tour.Login().Step3;
    Step3HotBar& bar = step3.HotBar;
    CloseAll();
    co_await Give(std::string(TourRoads::PotionOf(Opt.Race)), 5);
    const HeldItem potion = FirstOf(static_cast<int>(ServerItemTable::Potion));
    if (!potion) {
        Tour.Check("potion given", false);
        co_return;
    }
    ZqWindows& w = W();
    InventoryWindow* inventory = FeatureOf<PlayWindows>(*_app.OfLogin()).Inventory();
    if (!_app.Hud || !_app.Hud->LinkBar || !inventory) throw std::logic_error("no hot bar or inventory");
    HudLinkBar& links = *_app.Hud->LinkBar;
    w.SetInventory(true);
    w.ShowBag(potion->Slot / 20);
    co_await Tour.Wait(0.8);
    // Slots are numbered through all pages, ten to a page: 9 is the last of page 0 and 12 is the
    // third of page 1. The link is read at each call, so a check sees the present state.
    const auto slot = [&bar](int at) { return bar.Links[static_cast<size_t>(at)]; };
    // Looked up anew for each drag, because the layout may have changed since the last one.
    const auto bagSlot = [&] { return TourHarness::Centre(*Need(inventory->BagSlotRect(potion->Slot), "bag slot")); };
    const auto linkSlot = [&](int k) { return Need(links.LinkSlotRect(k), "quick slot"); };

    bar.SetPage(0);
    // Emptied first, so that a link left from an earlier login cannot make the drag's check pass.
    bar.SetLink(9, -1, -1);
    co_await Tour.Drag(bagSlot(), TourHarness::Centre(*linkSlot(9)));
    // Kept in a member because the potion's serial is known here, while `Relog` needs the value
    // after the next login.
    _linkValue = Step3HotBar::LinkValue(4, potion->Serial);
    Tour.Check("drag bag -> quick slot links the item", slot(9) == _linkValue && !w.Hold.Held(),
               Format("{0:X4}", slot(9)));
    // From here on `Relog` checks this slot; a probe still at -1 means that the step never came
    // this far.
    _linkProbe = 9;

    // The first click picks the link up and the second puts it down, so slot 8 must hold it and
    // slot 9 must be empty.
    co_await ClickAt(linkSlot(9));
    co_await ClickAt(linkSlot(8));
    Tour.Check("click-pick / click-put moves the quick slot", slot(8) == _linkValue && slot(9) == Step3HotBar::Empty,
               Format("8={0:X4} 9={1:X4}", slot(8), slot(9)));
    // Moved back to slot 9, since that is the slot `_linkProbe` names.
    co_await ClickAt(linkSlot(8));
    co_await ClickAt(linkSlot(9));
    co_await Snap("10_hotbar_linked");

    co_await ClickAt(Need(links.LinkExpandRect(), "expand button"));
    co_await Tour.Wait(0.5);
    // Pages count from 0 and page 0 is the current one, which leaves 1 to 4 for the stacked rows.
    const std::array<int, HudLinkBar::StackRows> all{1, 2, 3, 4};
    Tour.Check("expand shows the other 4 pages above the bar", bar.LinkExpanded && links.StackRowPages() == all,
               Rows(links.StackRowPages()));
    co_await Snap("11_hotbar_expanded");

    // Row 0 shows page 1, so its slot 2 is link 1 * 10 + 2 = 12.
    co_await Tour.Drag(bagSlot(), TourHarness::Centre(*Need(links.StackSlotRect(0, 2), "stacked slot")));
    _stackProbe = 12;
    Tour.Check("drag bag -> a stacked page's slot", slot(12) == _linkValue, Format("{0:X4}", slot(12)));

    // Row 1 shows page 2. Once that is disabled the pages after it move up a row, and the rows
    // read 1, 3, 4 instead of 1, 2, 3, 4. The picture's name counts pages from one and so says
    // page 3.
    co_await ClickAt(Need(links.StackDisableRect(1), "stacked row's X"));
    co_await Tour.Wait(0.3);
    const std::array<int, HudLinkBar::StackRows>& rows = links.StackRowPages();
    Tour.Check("the stacked page's X disables it", !bar.PageEnabled(2) && rows[0] == 1 && rows[1] == 3 && rows[2] == 4,
               Rows(rows));
    co_await Snap("12_hotbar_page3_off");

    co_await ClickAt(Need(links.LinkShowAllRect(), "show-all button"));
    // 31 has its five lowest bits set, as many as there are pages: the current one and the four
    // stacked.
    Tour.Check("show-all enables every page", bar.PagesEnabled == 31);

    co_await ClickAt(Need(links.StackSelectRect(0), "stacked row's select zone"));
    // With all pages enabled again row 0 shows page 1; the detail counts from one and prints it as
    // page 2.
    Tour.Check("a stacked page's select zone makes it current", bar.LinkPage == 1,
               Format("page {0}", bar.LinkPage + 1));
    bar.SetPage(0);

    co_await ClickAt(Need(links.LinkExpandRect(), "expand button"));
    // A collapsed bar marks its rows with a negative page.
    Tour.Check("expand again collapses",
               !bar.LinkExpanded && std::ranges::all_of(links.StackRowPages(), [](int page) { return page < 0; }));

    ZqUiWindow* window = w.InventoryWindow();
    if (!window) throw std::logic_error("no inventory window");
    const Vec2 before = window->Pos();
    const Vec2 title = TourHarness::Centre(window->Rect("title_bar"));
    // The pull is about 190 long and the check asks for more than 50, so a window stopped early by
    // a border still passes.
    co_await Tour.Drag(title, title + Vec2(-180, -60));
    const Vec2 after = window->Pos();
    Tour.Check("the inventory window moves by its title", glm::distance(before, after) > 50,
               Format("({0:0},{1:0}) -> ({2:0},{3:0})", before.x, before.y, after.x, after.y));
    co_await Snap("13_inventory_moved");

    // `Relog` expects these links back from the server, so they are flushed, and given a second,
    // before the step ends.
    bar.FlushLinks(true);
    CloseAll();
    co_await Tour.Wait(1);
}

// Kills the character through the console, revives it by the game's own command and checks that
// the armour is on the model again. The matchless command is sent both before the kill and after
// the revival.
Task<> ZqArmorQa::DeathRevive() {
    CombatModel& combat = Tour.Login().Combat;
    Tour.Admin(Format("/gm as {0} matchless", _name));
    Tour.Admin(Format("/player kill {0}", _roads.Zone()));
    co_await Tour.Until([this] { return Tour.Login().Combat.Dead; }, 10);
    Tour.Check("died", combat.Dead);
    co_await Tour.Wait(3);
    co_await Snap("06_dead");

    _app.App.Commands.Run(Command::Revive);
    // Alive is not enough: session, map and loading gate must be ready as well. A second wait then
    // covers the rest of the world's loading, each with its own limit of 60 seconds.
    co_await Tour.Until(
        [this] {
            return !Tour.Login().Combat.Dead && Tour.Session().State == SessionState::InWorld && _app.MapReady() &&
                   !_app.Gate.Visible();
        },
        60);
    co_await Tour.Until([this] { return _app.Gate.WorldComplete; }, 60);
    Tour.Admin(Format("/gm as {0} matchless", _name));
    co_await AvatarDressed(30);
    CheckAvatar("after death + revival");
    co_await FrontShots("07_revived");
}

// Picks the nearest portal that this race can use and that leads to another map, is set down
// beside it, walks in and chooses the destination if a list opens.
Task<> ZqArmorQa::Portal() {
    const int home = Tour.Session().Base.MapIndex;
    PortalPrompts& prompts = FeatureOf<PortalPrompts>(*_app.OfMap());
    const uint8_t race = Tour.Login().Step3.RaceSex;
    const glm::vec3 self = Tour.Local().Pos;
    const ZqPortal* chosen = nullptr;
    float best = 0;
    for (const ZqPortal& portal : prompts.Portals) {
        if (!portal.HasBox || !portal.Usable(race) || portal.LinkMapIndex < 0 || portal.LinkMapIndex == home) continue;
        // A portal without a centre counts as immensely far away, so any portal with one wins over
        // it. If it is the only candidate it is still chosen, and the test for a centre below
        // throws.
        const glm::vec3 centre = prompts.PortalCentre(portal.Index).value_or(glm::vec3(1000000));
        const float distance = ZqCoords::DistXZ(self, centre);
        if (!chosen || distance < best) {
            chosen = &portal;
            best = distance;
        }
    }
    if (!chosen) {
        Tour.Check("a portal to another map", false);
        co_return;
    }
    // Index, width and centre are all taken before the first co_await; `chosen` points into the
    // prompts' list and is not used after that.
    const int index = chosen->Index;
    const float halfWidth = (chosen->Max.x - chosen->Min.x) * 0.5f;
    const std::optional<glm::vec3> centre = prompts.PortalCentre(index);
    if (!centre) throw std::logic_error(Format("portal {0} has no centre", index));
    // Stands 30 units outside the box along x, so that the portal is entered by walking: with the
    // centre at 120 and a half width of 20, x becomes 170.
    glm::vec3 beside{centre->x + halfWidth + 30, centre->y, centre->z};
    beside.y = TourRoads::Ground(beside);
    Tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", _roads.Zone(), beside.x, beside.y, beside.z));
    co_await Tour.Wait(2);

    // A map change is told by this counter moving on, which the walking loops can poll at every
    // frame.
    const int changes0 = Tour.Session().MapChanges;
    const auto changed = [this, changes0] { return Tour.Session().MapChanges != changes0; };
    // Also guards the call below: `ChooseMapMove` is reached only when this has just found the hud
    // and its menus present.
    const auto listOpen = [this] { return _app.Hud && _app.Hud->Menus && _app.Hud->Menus->MapMoveOpen(); };
    // Each try walks for at most 60 seconds and then gives the change 10 more, so three tries end
    // after about 210 seconds.
    for (int attempt = 0; attempt < 3 && !changed(); ++attempt) {
        const double t0 = Tour.Now();
        // Lies far enough back that the first walking order goes out at once.
        double lastOrder = -10;
        while (!changed() && !listOpen() && Tour.Now() - t0 < 60) {
            // The order is repeated only when the character stands still, and at most once in 0.8
            // seconds.
            if (!Tour.Local().Moving() && Tour.Now() - lastOrder > 0.8) {
                Tour.Local().MoveTo(*centre);
                lastOrder = Tour.Now();
            }
            co_await Tour.Frames(1);
        }
        if (listOpen()) _app.Hud->Menus->ChooseMapMove(index);
        const double chosenAt = Tour.Now();
        while (!changed() && Tour.Now() - chosenAt < 10)
            co_await Tour.Frames(1);
    }
    co_await Tour.Until(
        [this] {
            return Tour.Session().State == SessionState::InWorld && _app.MapReady() && !_app.Gate.Visible() &&
                   _app.Gate.WorldComplete;
        },
        120);
    const int now = Tour.Session().Base.MapIndex;
    Tour.Check("portal to another map", now != home,
               Format("{0} -> {1}", TourRoads::MapCode(home), TourRoads::MapCode(now)));
    co_await AvatarDressed(30);
    CheckAvatar("after the map change");
    co_await FrontShots("08_other_map");
}

// Logs out, waits for the login page, enters again and checks both the avatar and the hot bar
// against what was there before.
Task<> ZqArmorQa::Relog() {
    ZqSession* session = _app.Session();
    if (!session) throw std::logic_error("no session");
    session->Logout();
    // The session that was current when the step began; the login that follows makes another.
    co_await Tour.Until(
        [this, session] {
            // The order of the tests matters: the old session's state is read only while it is
            // still the current one, since the pointer may not outlive its replacement.
            return _app.Session() != session || session->State == SessionState::Closed ||
                   session->State == SessionState::Offline;
        },
        15);
    co_await Tour.Until([this] { return Tour.Lobby().Current == ZqLobby::Page::Login && Tour.Lobby().SceneReady(); },
                        60);
    co_await Tour.Wait(2);
    co_await Tour.Step("enter", [this] { return Enter(true); });
    // Everything below reads the new login and its avatar, so the step ends here when the entry
    // failed.
    if (!InWorld()) {
        Tour.Check("relog: back in the world", false);
        co_return;
    }
    co_await AvatarDressed(30);
    CheckAvatar("after relog");
    co_await FrontShots("09_relog");
    // Taken after the entry, from the new login: a reference held from before the logout would not
    // show what the server sent back.
    const Step3HotBar& bar = Tour.Login().Step3.HotBar;
    if (_linkProbe >= 0) {
        const uint16_t value = bar.Links[static_cast<size_t>(_linkProbe)];
        Tour.Check("relog: the quick slots came back from the server", value == _linkValue,
                   Format("slot {0} = {1:X4}, want {2:X4}", _linkProbe, value, _linkValue));
    }
    if (_stackProbe >= 0) {
        const uint16_t value = bar.Links[static_cast<size_t>(_stackProbe)];
        Tour.Check("relog: the stacked page's slot came back", value == _linkValue,
                   Format("slot {0} = {1:X4}", _stackProbe, value));
    }
}

// Each round finds the watched player again, keeps near it and judges its model once per change.
// The watch ends when the time is up, when the wearer is done and gone, or when a player seen
// before has been away for more than 90 seconds.
Task<> ZqArmorQa::Observe() {
    const double t0 = Tour.Now();
    // Stays negative until the first sighting, so the 90-second limit does not run while the
    // wearer has yet to appear.
    double lastSeen = -1;
    bool placed = false;
    bool sawArmour = false;
    // A model is handled once: a new rig, or new files on the same one, make it new. The rig is held by its handle,
    // so that a new rig made where a gone one lay is never taken for the old one.
    Handle<CharacterRig> lastRig;
    std::vector<std::string> lastFiles;
    int shots = 0;
    const std::string& watched = Opt.Watch;
    const auto find = [this, &watched]() -> EntityRef {
        for (const EntityRef& entity : Tour.Login().Model.Entities()) {
            if (entity && entity->Kind == ObjKind::Player && entity->Name == watched) return entity;
        }
        return {};
    };
    while (Tour.Now() - t0 < Opt.Minutes * 60) {
        // The wearer is done and gone: there is nothing left to watch.
        if (Told(WearerDone) && !find()) break;
        const EntityRef entity = find();
        if (!entity) {
            if (lastSeen >= 0 && Tour.Now() - lastSeen > 90) break;
            co_await Tour.Wait(1);
            continue;
        }
        lastSeen = Tour.Now();
        CharacterView* view = World().ViewOf(entity.get());
        Handle<CharacterRig> rig = view ? view->Rig() : Handle<CharacterRig>();
        if (!rig) {
            co_await Tour.Wait(1);
            continue;
        }
        const glm::vec3 self = Tour.Local().Pos;
        // The spot chosen below lies about 30 units from the player (28 and 10 along the axes),
        // well within the 80 allowed, so small steps of the wearer cause no new move.
        if (!placed || ZqCoords::DistXZ(entity->Pos, self) > 80) {
            glm::vec3 at{entity->Pos.x + 28, entity->Pos.y, entity->Pos.z + 10};
            at.y = TourRoads::Ground(at);
            Tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", _roads.Zone(), at.x, at.y, at.z));
            placed = true;
            co_await Tour.Wait(2);
            continue;
        }
        // An empty list means that the model has no parts to judge yet.
        if (rig->PartFiles.empty() || (lastRig && rig == lastRig && rig->PartFiles == lastFiles)) {
            co_await Tour.Wait(1);
            continue;
        }
        lastRig = rig;
        lastFiles = rig->PartFiles;
        Tour.Write(
            Format("{0} model parts (shape version {1}): {2}", watched, entity->ShapeVersion, Parts(&lastFiles)));
        const int armour = ArmourParts(lastFiles);
        // More than 3 of the five pieces from upper to helmet must be armour: four are enough, and
        // one success holds for the whole watch.
        if (armour > 3) sawArmour = true;
        // The model must match the shape packets, and the equipment must match what the server holds the wearer to
        // wear: a decoding that read the packets wrong builds a model that the packets' own files agree with.
        const std::optional<std::string> wearer =
            TourHarness::PlayerIndexIn(Join(Tour.QuietAdmin("/pvp info " + watched), " "));
        // Fetches view, rig and inventory afresh at each call, because it is polled while the
        // model may be replaced. It dereferences `wearer`, so it may be called only after the test
        // for a missing index below.
        const auto same = [this, entity, wearer] {
            const CharacterView* now = World().ViewOf(entity.get());
            const Handle<CharacterRig> nowRig = now ? now->Rig() : Handle<CharacterRig>();
            if (!nowRig) return false;
            // Without decoded parts the face and hair are passed as -1 too.
            const bool hasParts = entity->Parts.has_value();
            const std::optional<CharacterFactory::Parts> parts = entity->Parts;
            const CharacterFactory::Parts worn = WornParts(Tour.QuietAdmin(Format("/player inv {0} 1", *wearer)));
            return SameShape(CharacterFactory::ShapeFiles(entity->RaceSex, parts, hasParts ? entity->Face : -1,
                                                          hasParts ? entity->Hair : -1),
                             nowRig->PartFiles) &&
                   SameEquipment(entity->RaceSex, worn, nowRig->PartFiles);
        };
        if (!wearer) {
            Tour.Check(Format("observer: {0}'s index on the server", watched), false);
            co_await Tour.Wait(1);
            continue;
        }
        // The planted fault drops the gloves from every shape that comes in, as a decoding that loses them would.
        const auto seen = [this, entity, &same, &watched] {
            constexpr size_t Gloves = 2;  // the gloves' part table, as `SlotNames` names them
            // The test for `Empty` makes this act once per incoming shape; without it each poll
            // would redress the model again and it could never settle.
            if (Opt.Plant == BarePlant && entity->Parts && (*entity->Parts)[Gloves] != CharacterFactory::Empty) {
                (*entity->Parts)[Gloves] = CharacterFactory::Empty;
                ++entity->ShapeVersion;
                World().Views.Redress(entity);
                Tour.Write(Format("planted: {0}'s gloves dropped from the decoded shape", watched));
            }
            return same();
        };
        co_await Tour.Until(seen, 10);
        // The wait may have brought a new rig, so both are looked up again; when the model is gone
        // the round ends without a verdict.
        view = World().ViewOf(entity.get());
        rig = view ? view->Rig() : Handle<CharacterRig>();
        if (!rig) continue;
        // The model just judged is noted as the handled one, otherwise a rig made during the wait
        // would be taken for news in the next round.
        if (!rig->PartFiles.empty()) lastFiles = rig->PartFiles;
        lastRig = rig;
        // Entry 7 is the cloak. Backslashes are turned first because not every platform's `Path`
        // splits at them: "a\b\cape.x" gives "cape".
        const std::string cloak = lastFiles.size() > 7 && !lastFiles[7].empty()
                                      ? Path(ReplaceAll(lastFiles[7], "\\", "/")).stem().string()
                                      : std::string("-");
        Tour.Check(Format("observer: {0}'s model = the shape packets' parts ({1} armour parts, cloak {2})", watched,
                          armour, cloak),
                   TourHarness::SafeBool(seen));
        co_await Tour.Wait(1.5);

        const Handle<ThirdPersonCamera> camera = World().CamRig();
        view = World().ViewOf(entity.get());
        if (camera && view) {
            // Kept because the camera is turned from its present target to the watched player for
            // the pictures.
            const NodeHandle kept = camera->Target;
            Tour.CloseDialogs();
            camera->ReadInput = false;
            camera->Target = NodeHandle(&view->GetNode());
            co_await Around(camera, FacingOf(*view), Format("obs_{0:00}_{1}armour_front", shots, armour),
                            Format("obs_{0:00}_{1}armour_back", shots, armour), false);
            ++shots;
            const Handle<CharacterView> avatar = World().Avatar();
            // The old target may have gone during the pictures; the own avatar's node then takes
            // its place, and an empty handle when there is no avatar either.
            if (camera) camera->Target = kept ? kept : avatar ? NodeHandle(&avatar->GetNode()) : NodeHandle();
        }
        co_await Tour.Wait(1);
    }
    // Stands after the loop, so it is recorded whichever way the watch ended, and fails when the
    // player never appeared.
    Tour.Check(Format("observer saw {0} wearing the armour", watched), sawArmour);
}

}  // namespace zq
