/*
 * Takes one character through town-return items and a console jump on a local server and records
 * each expectation as a check. `Run` waits for the start, runs `Steps` under a guard and then
 * leaves; `Steps` enters the world and runs the five steps one after another. The first two use
 * return items already in the bag and share `UseCheck`, which notes the state, performs the act it
 * is given and compares. The next two have the console give an item and use it directly through
 * the item feature. All steps share one avatar and one bag, so each starts where the one before
 * ended.
 */
#include "Tours/Teleport/ZqTeleportQa.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

// The order of the rows matters: `RowOf` picks a row by its index, which is half the race value.
constexpr std::array<ZqTeleportQa::RaceRow, 3> Rows{{
    {"NeutralB", "iqcsa01", "iqbnn01", "NeutralBS1"},
    {"NeutralC", "iqcsa02", "iqcnn01", "NeutralCS1"},
    {"NeutralA", "iqcsa03", "iqann01", "NeutralAS1"},
}};

/// The point of the console's jump and the height of the floor there.
constexpr std::string_view JumpMap = "NeutralC";
constexpr glm::vec3 JumpPoint{7370.1f, -157.1f, 1384.2f};

// The table number alone decides; name, level and destination play no part.
bool Town(const InvItem& item) {
    return static_cast<int>(item.Table) == ZqTeleportQa::TownTable;
}

// Ignores case, as map codes from the tables may be spelled differently from the rows above. The
// casts are needed because `tolower` is undefined for negative `char` values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Height(std::optional<float> ground) {
    return ground ? Format("{0:0.0}", *ground) : std::string("none");
}

TourParams TeleportParams(const std::string& name) {
    TourParams params =
        FeatureTourParams(ZqTeleportQa::Option, ZqTeleportQa::AdminOption, "ZQ teleport QA", "[zq teleportqa] ");
    params.ShotPrefix = name;
    params.IsLocalHost = [](std::string_view host) { return TourHarness::LoopbackAddress(host); };
    params.KeyboardName = "ZqTeleportQaKeyboard";
    params.MouseName = "ZqTeleportQaMouse";
    return params;
}

}  // namespace

// Values 0 and 1 share the first row, 2 and 3 the second, and 4 takes the third. The clamp keeps
// the index within the table: 9 becomes 4 and then 2, and -1 becomes 0.
const ZqTeleportQa::RaceRow& ZqTeleportQa::RowOf(int raceSex) {
    return Rows.at(static_cast<size_t>(std::clamp(raceSex, 0, 4) / 2));
}

uint8_t ZqTeleportQa::RaceOf(std::span<const std::string> arguments) {
    return static_cast<uint8_t>(TourHarness::Number(TourHarness::Arg(arguments, RaceOption), 2, 0, 4));
}

std::string ZqTeleportQa::P(glm::vec3 at) {
    // fmt formats numbers without the machine's locale; a value that rounds to zero is written "0.0".
    const auto one = [](float value) {
        const float rounded = std::round(value * 10) / 10;
        // Negative zero equals zero in the comparison, so -0.04, which rounds to -0.0, is written
        // "0.0" instead of "-0.0".
        return Format("{0:0.0}", rounded == 0 ? 0.0f : rounded);
    };
    return Format("({0} {1} {2})", one(at.x), one(at.y), one(at.z));
}

// Picks the town-return item in the lowest slot, whatever the order of the bag: from slots 14, 3
// and 27 it takes 3. An empty filter accepts every such item, and an empty result means there is
// none.
HeldItem ZqTeleportQa::TownItem(const std::vector<HeldItem>& bag, const std::function<bool(const InvItem&)>& filter) {
    HeldItem found;
    for (const HeldItem& item : bag) {
        if (!item || !Town(*item) || (filter && !filter(*item))) continue;
        if (!found || item->Slot < found->Slot) found = item;
    }
    return found;
}

ZqTeleportQa::ZqTeleportQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Race(RaceOf(arguments)), Tour(TeleportParams(app.App.Config.CharName), arguments), _app(app), _roads(Tour) {
    Tour.App = &app;
    // Spawned last, since the routine may use the tour and its link to the game from its first
    // step.
    _tasks.Spawn(Run());
}

ZqTeleportQa::~ZqTeleportQa() {
    // The routine reaches the game through `Tour`, so it is stopped before that link is cleared.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

Task<> ZqTeleportQa::Run() {
    _name = _app.App.Config.CharName;
    const std::optional<Vec2i> screen = co_await Tour.AwaitLocalStart(Format("teleportqa_{0}.log", _name));
    // Without a screen size the run ends here: no step is run and nothing has been entered that
    // would have to be left.
    if (!screen) co_return;
    Tour.Write(Format("=== teleport QA {0} race {1}, build {2}, screen {3}x{4}", _name, Race, AppVersion(), screen->x,
                      screen->y));
    Tour.DisableRealInput();
    co_await Tour.Guard("tour", [this] { return Steps(); });
    // `Steps` returns early when the entry fails, and control still comes back to this point.
    co_await Tour.LeaveAndQuit();
}

Task<> ZqTeleportQa::Steps() {
    // A login or an entry that fails is a failed check, so the exit code tells it.
    const bool entered = co_await _roads.Enter(
        {.Account = _app.App.Config.Account, .Password = _app.App.Password, .Name = _name, .RaceSex = Race});
    if (!entered) co_return;
    // The steps look into the bag, link a quick slot and read item records, so all three sources
    // must be loaded. After 30 seconds the tour goes on regardless, and the checks of each step
    // show what is absent.
    co_await Tour.Until(
        [this] {
            const Step3Model& step3 = Tour.Login().Step3;
            return step3.CumLoaded && step3.HotBar.LinkLoaded && ZqStep3Data::ItemsReady();
        },
        30);
    Tour.Write(Format("in world: map {0}, socket {1}, pos {2}, bags {3}", MapCode(), _roads.Zone(), P(Pos()),
                      Tour.Login().Step3.BagNum));
    Tour.Admin(Format("/gm as {0} matchless", _name));
    Tour.CloseWindows();
    co_await Tour.Wait(2);
    // Turns a step into a routine that closes the windows after it, also when the step returned
    // early, so that the next one starts with none open. A coroutine lambda reads its captures
    // from the function object, not from its own frame, so that object must live until the task is
    // done.
    const auto closing = [this](Task<> (ZqTeleportQa::*body)()) -> std::function<Task<>()> {
        return [this, body]() -> Task<> {
            co_await (this->*body)();
            Tour.CloseWindows();
        };
    };
    co_await Tour.Step("bag right click", closing(&ZqTeleportQa::BagRightClick));
    co_await Tour.Step("quick slot", closing(&ZqTeleportQa::QuickSlot));
    co_await Tour.Step("refused item", closing(&ZqTeleportQa::Refused));
    co_await Tour.Step("other town", closing(&ZqTeleportQa::OtherTown));
    co_await Tour.Step("gm jump", closing(&ZqTeleportQa::GmJump));
}

// Helpers.

std::vector<HeldItem> ZqTeleportQa::Bag() const {
    return Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag);
}

glm::vec3 ZqTeleportQa::Pos() const {
    return Tour.Local().Pos;
}

// Empty for a map index without a table entry, which callers test before they compare.
std::string ZqTeleportQa::MapCode() const {
    const MapEntry* map = ZqTables::Map(Tour.Session().Base.MapIndex);
    return map ? map->code : std::string();
}

// Tolerates a missing login, since it is only read for reports; the text is then empty.
std::string ZqTeleportQa::LastLine() const {
    const SessionScope* login = _app.Login();
    return login && !login->Combat.System.empty() ? login->Combat.System.back() : std::string();
}

// Compared before and after an act, the counter shows a new line even when its text repeats the
// one before.
int ZqTeleportQa::SystemSeq() const {
    const SessionScope* login = _app.Login();
    return login ? login->Combat.SystemSeq : 0;
}

std::string ZqTeleportQa::Decision() const {
    return FeatureOf<ItemUseFeature>(*_app.OfLogin()).LastUse.ToString();
}

// A running count, so callers note it before an act and look at the difference.
int ZqTeleportQa::Requests() const {
    return FeatureOf<ItemUseFeature>(*_app.OfLogin()).UseRequests;
}

// Looks the item up by serial, so a move to another slot makes no difference.
bool ZqTeleportQa::Holds(uint16_t serial) const {
    return Tour.Login().Step3.Items.Find(serial) != nullptr;
}

std::string ZqTeleportQa::StateName() const {
    return Format("{0}", Tour.Session().State);
}

// All three must hold at the same moment: the session can be in the world while the map is still
// being built or the loading screen still covers it. False when the time runs out first.
Task<bool> ZqTeleportQa::AwaitWorld(double seconds) {
    co_return co_await Tour.Until(
        [this] { return Tour.Session().State == SessionState::InWorld && _app.MapReady() && !_app.Gate.Visible(); },
        seconds);
}

// Puts the avatar off its place so that a return can be measured. `dx` is added on both axes, so
// 60 moves it about 85 units, which is more than the 50 that `AwaitTransfer` demands. From a spot
// next to the return point, a working return would look like none.
Task<> ZqTeleportQa::Away(float dx) {
    const glm::vec3 at = Pos();
    glm::vec3 target{at.x + dx, at.y, at.z + dx};
    // Takes the floor's height at the new spot; where no ground is found, the present height is
    // kept.
    if (const std::optional<float> ground = MapView::GroundAt(target, 60, 400)) target.y = *ground;
    Tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", _roads.Zone(), target.x, target.y, target.z));
    co_await Tour.Until([this, target] { return ZqCoords::DistXZ(Pos(), target) < 5; }, 6);
    co_await Tour.Wait(0.8);
}

// Tells whether the avatar was carried off from `from`, which the caller must read before the act.
// A transfer counts as begun when the map starts loading or the avatar is over 50 units away, so
// one within the same map is seen too.
Task<bool> ZqTeleportQa::AwaitTransfer(glm::vec3 from) {
    const auto going = [this, from] {
        return Tour.Session().State == SessionState::MapLoading || ZqCoords::DistXZ(Pos(), from) > 50;
    };
    co_await Tour.Until(going, 6);
    // Noted before the wait for the world, because the loading state is gone once that wait is
    // over.
    const bool started = TourHarness::SafeBool(going);
    co_await AwaitWorld(60);
    co_await Tour.Wait(1.5);
    // Beginning is not enough: the avatar must also end in the world and over 50 units from where
    // it stood.
    co_return started&& TourHarness::SafeBool(
        [this, from] { return Tour.Session().State == SessionState::InWorld && ZqCoords::DistXZ(Pos(), from) > 50; });
}

// Measures one use of a return item, however it is set off. `act` must use the item that
// `TownItem` picks from the whole bag, since amount and serial are taken from that one.
Task<> ZqTeleportQa::UseCheck(std::string how, std::function<Task<>()> act) {
    const HeldItem it = TownItem(Bag());
    if (!it) {
        Tour.Check(how + ": a town-return item in the bag", false);
        co_return;
    }
    // Amount, serial, position and request count are noted before the act, which may change them
    // or remove the item.
    const int64_t amount0 = it->Dur;
    const uint16_t serial = it->Serial;
    const glm::vec3 from = Pos();
    const int req0 = Requests();
    const ItemDef* def = it->Def();
    Tour.Write(Format("{0}: {1} (#{2} serial {3} slot {4} amount {5}) at {6}", how, def ? def->NameEn : "?", it->Index,
                      serial, it->Slot, amount0, P(from)));
    co_await act();
    const bool moved = co_await AwaitTransfer(from);
    const ItemUseFeature& use = FeatureOf<ItemUseFeature>(*_app.OfLogin());
    Tour.Write(Format("{0}: decision {1}, requests {2}, state {3}, now {4} map {5}", how, Decision(), Requests() - req0,
                      StateName(), P(Pos()), MapCode()));
    // The count alone would also accept a request of another kind, so the last one sent must be
    // the return request as well.
    Tour.Check(how + ": the request goes out ((4,26))",
               use.UseRequests > req0 && use.LastUseRequest == Op::goto_baseportal_request_clzo, Decision());
    Tour.Check(how + ": the avatar is moved to the record's place",
               moved && !MapCode().empty() && SameText(MapCode(), RowOf(Race).Home), P(from) + " -> " + P(Pos()));
    const std::vector<std::string> reply = Tour.Admin(Format("/gm as {0} xyz", _name));
    const auto line = std::ranges::find_if(reply, [](const std::string& text) { return text.starts_with("map:"); });
    // The server's own idea of the position goes to the log for comparison only; no check depends
    // on it.
    Tour.Write(how + ": server " + (line != reply.end() ? *line : std::string()));
    const glm::vec3 now = Pos();
    const std::optional<float> ground = MapView::GroundAt(now, 30, 200);
    // Finding no ground fails the check. Otherwise less than 3 units of height may lie between
    // floor and avatar: 2.1 passes, 3.5 does not.
    Tour.Check(how + ": on the ground", ground && std::abs(*ground - now.y) < 3,
               Format("y {0:0.0}, client ground {1}", now.y, Height(ground)));
    // Finds the item anew on each call, as it may be gone by then; a vanished item counts as 0.
    const auto amount = [this, serial] {
        const HeldItem held = Tour.Login().Step3.Items.Find(serial);
        return held ? static_cast<int64_t>(held->Dur) : int64_t{0};
    };
    // The bag may change later than the position, so up to 5 seconds are allowed for the item to
    // shrink or vanish.
    co_await Tour.Until([&] { return !Holds(serial) || amount() < amount0; }, 5);
    const bool held = Holds(serial);
    // Compares backwards: the amount noted at the start must equal the one worked out from what is
    // left now.
    Tour.Check(how + ": one item consumed", amount0 == ExpectedBefore(held, amount()),
               Format("amount {0} -> {1}", amount0, amount()));
    std::string shot = how;
    // The check's name becomes the picture's name: "bag right click" gives "bag_right_click".
    std::ranges::replace(shot, ' ', '_');
    co_await Tour.Shot(shot);
}

// Steps.

Task<> ZqTeleportQa::BagRightClick() {
    co_await Away(60);
    Tour.CloseWindows();
    ZqWindows& w = Tour.Windows();
    w.SetInventory(true);
    w.ShowBag(0);
    co_await Tour.Wait(0.6);
    // Limited to slots 0 to 19 to suit the bag page shown above. If any return item lies there,
    // its lowest slot is also the lowest of the whole bag, so `UseCheck` settles on the same item.
    const HeldItem it = TownItem(Bag(), [](const InvItem& item) { return item.Slot < 20; });
    if (!it) {
        Tour.Check("starter return item in bag 1", false);
        co_return;
    }
    co_await Tour.Shot("bag_before");
    const int slot = it->Slot;
    co_await UseCheck("bag right click", [this, slot]() -> Task<> {
        // The slot's element is looked up only when the click is due, and a missing one throws
        // instead of clicking elsewhere.
        InventoryWindow* inventory = FeatureOf<PlayWindows>(*_app.OfLogin()).Inventory();
        Element* rect = inventory ? inventory->BagSlotRect(slot) : nullptr;
        if (!rect) throw std::logic_error(Format("no rect of bag slot {0}", slot));
        co_await Tour.RightClick(*rect);
    });
}

Task<> ZqTeleportQa::QuickSlot() {
    co_await Away(-60);
    const HeldItem it = TownItem(Bag());
    if (!it) {
        Tour.Check("return item for the quick slot", false);
        co_return;
    }
    Step3HotBar& bar = Tour.Login().Step3.HotBar;
    // Links the item on the page now in use, so that the key finds it: with `LinkPage` 2 the first
    // argument is 20. `UseCheck` chooses by the same rule, so it follows the item linked here.
    bar.SetLink(bar.LinkPage * 10, 4, it->Serial);
    co_await Tour.Wait(0.5);
    co_await UseCheck("quick slot F1", [this]() -> Task<> { co_await Tour.Tap(Key::F1); });
}

Task<> ZqTeleportQa::Refused() {
    const size_t c0 = Bag().size();
    Tour.Admin(Format("/player give {0} {1} 1", _roads.Zone(), RowOf(Race).Refused));
    // The given item shows as one more entry in the bag, which is why the count was taken before
    // the command.
    co_await Tour.Until([&] { return Bag().size() > c0; }, 8);
    // The item just given is taken to be the one with the highest serial among those that pass the
    // test.
    const auto highest = [](const std::vector<HeldItem>& bag, const std::function<bool(const InvItem&)>& test) {
        HeldItem found;
        for (const HeldItem& item : bag) {
            if (item && Town(*item) && test(*item) && (!found || item->Serial > found->Serial)) found = item;
        }
        return found;
    };
    const std::vector<HeldItem> bag = Bag();
    // Items above level 34 come first, so that return items already in the bag are not mistaken
    // for the one that must be refused.
    HeldItem it = highest(bag, [](const InvItem& item) {
        const ItemDef* def = item.Def();
        return def && def->Level > 34;
    });
    if (!it) it = highest(bag, [](const InvItem&) { return true; });
    // A bag that did not grow means nothing arrived, even if an older return item was found.
    if (!it || bag.size() == c0) {
        Tour.Check("level-35 return item given", false);
        co_return;
    }
    const glm::vec3 from = Pos();
    const int msgs0 = SystemSeq();
    const int req0 = Requests();
    const int refusals0 = FeatureOf<ItemUseFeature>(*_app.OfLogin()).TownRefusals;
    FeatureOf<ItemUseFeature>(*_app.OfLogin()).UseItem(it);
    // A refusal has no transfer to wait for, so a fixed time passes in which a wrong move could
    // show itself.
    co_await Tour.Wait(2.5);
    const ItemDef* def = it->Def();
    Tour.Write(Format("refused: {0} -> decision {1}, requests {2}, state {3}, pos {4}, last line '{5}'",
                      def ? def->NameEn : "", Decision(), Requests() - req0, StateName(), P(Pos()), LastLine()));
    // Up to 20 units of drift are let through, well below the 50 that count as a transfer
    // elsewhere.
    Tour.Check(
        "level-35 item at level 1: nobody moves, the item stays",
        Tour.Session().State == SessionState::InWorld && ZqCoords::DistXZ(Pos(), from) < 20 && Holds(it->Serial));
    // Any other system line (a notice of the world) is no refusal: the line must come with the server's refusal.
    const int refusals = FeatureOf<ItemUseFeature>(*_app.OfLogin()).TownRefusals - refusals0;
    Tour.Check("level-35 item at level 1: the refusal is shown (text 832 + code)", SystemSeq() > msgs0 && refusals > 0,
               Format("'{0}', refusals {1}", LastLine(), refusals));
    co_await Tour.Shot("refused_level");
}

Task<> ZqTeleportQa::OtherTown() {
    const std::string_view map = RowOf(Race).OtherMap;
    const size_t c0 = Bag().size();
    Tour.Admin(Format("/player give {0} {1} 1", _roads.Zone(), RowOf(Race).OtherTown));
    co_await Tour.Until([&] { return Bag().size() > c0; }, 8);
    HeldItem it;
    for (const HeldItem& item : Bag()) {
        // Starter items may still be in the bag, so the highest serial singles out the one just
        // given.
        if (item && Town(*item) && (!it || item->Serial > it->Serial)) it = item;
    }
    if (!it || Bag().size() == c0) {
        Tour.Check("town return item given", false);
        co_return;
    }
    const glm::vec3 from = Pos();
    FeatureOf<ItemUseFeature>(*_app.OfLogin()).UseItem(it);
    const bool moved = co_await AwaitTransfer(from);
    // The placeholder keeps the report readable and matches no map in the rows, so an unknown map
    // fails the check.
    const std::string code = MapCode().empty() ? std::string("?") : MapCode();
    const glm::vec3 now = Pos();
    const std::optional<float> ground = MapView::GroundAt(now, 30, 200);
    const ItemDef* def = it->Def();
    Tour.Check(Format("{0} from the HQ map: moved to {1}, on the ground", def ? def->NameEn : "", map),
               moved && SameText(code, map) && ground && std::abs(*ground - now.y) < 3,
               Format("{0} {1} ground {2}", code, P(now), Height(ground)));
    // Only one was given, so its serial must be gone altogether; no remaining amount is compared
    // as in `UseCheck`.
    Tour.Check("single item used up", !Holds(it->Serial));
    co_await Tour.Shot("other_town");
}

Task<> ZqTeleportQa::GmJump() {
    const std::string point = Format("{0} {1:0.0} {2:0.0} {3:0.0}", JumpMap, JumpPoint.x, JumpPoint.y, JumpPoint.z);
    const std::vector<std::string> reply = Tour.Admin(Format("/gm as {0} jump {1}", _name, point));
    // Waits for the loading to begin first: right after the command the old map still counts as
    // ready, and `AwaitWorld` would return at once.
    co_await Tour.Until([this] { return Tour.Session().State == SessionState::MapLoading; }, 5);
    co_await AwaitWorld(60);
    co_await Tour.Wait(2);
    Tour.Write("jump: " + Join(reply, " | ") + "; now " + P(Pos()));
    // Only the height is judged, since floor and roof can share the same horizontal place: about
    // -160.1 to -154.1 passes.
    Tour.Check(Format("GM jump {0}: on the start floor (about {1:0}), not the HQ roof", point, JumpPoint.y),
               std::abs(Pos().y - JumpPoint.y) < 3, P(Pos()));
    co_await Tour.Shot("gm_jump_start");
}

}  // namespace zq
