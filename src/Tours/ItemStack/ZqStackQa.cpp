/*
 * Runs a scripted test of item stacks inside the game client and holds the helpers its steps
 * share. Building the object spawns `Run`, which waits for the local app, plays `Body` under the
 * harness's guard and hands `Finish` to the leaving step. `Body` enters the world, picks the steps
 * by role and ends each role with the bag comparison. The helpers follow one pattern: note the
 * serials, box indices or counters, send the request, then poll the login's models until something
 * new shows or the deadline passes. The note must come before the request, or a quick answer would
 * look like old state.
 */
#include "Tours/ItemStack/ZqStackQa.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/LootFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Smoke/ZqMorningQa.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// The role prefixes the screenshots, which keeps those of clients sharing one output folder apart.
TourParams StackParams(const std::string& role) {
    TourParams params = FeatureTourParams(ZqStackQa::Option, ZqStackQa::AdminOption, "ZQ stack QA", "[zq stackqa] ");
    params.ShotPrefix = role;
    params.NotLocalExit = ZqStackQa::NotLocalExit;
    return params;
}

// Accepts the text only when all of it is a number: "12x" stops the parse early and is refused, as
// are an empty text, a sign and a value above 4294967295.
std::optional<uint32_t> Unsigned(std::string_view text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// One element of the reply may hold several lines, so each is split again. "slot a b 501 c d e 20"
// gives serial 501 with amount 20.
std::vector<ZqStackQa::ServerEntry> ZqStackQa::ServerBag(std::span<const std::string> reply) {
    std::vector<ServerEntry> entries;
    for (const std::string& line : reply) {
        for (const std::string_view one : SplitLines(line)) {
            const std::vector<std::string_view> fields = Split(one, " ");
            // The size test comes first, because fields 0, 3 and 7 are read without a further
            // check.
            if (fields.size() <= 7 || fields[0] != "slot") continue;
            const std::optional<uint32_t> serial = Unsigned(fields[3]), amount = Unsigned(fields[7]);
            if (!serial || !amount) continue;
            const auto known = std::ranges::find(entries, *serial, &ServerEntry::Serial);
            if (known != entries.end())
                known->Amount = *amount;
            else
                entries.push_back({*serial, *amount});
        }
    }
    return entries;
}

// Compares in two passes: the client's bag against the server's list, then the list against what
// the client holds. With serial 7 at 20 here and 15 there the text gains " 7:20/15", or " 7:20/-"
// when the server does not list it; a listed serial 9 that the client lacks adds " missing 9".
// Equal bags leave the count 0 and the text empty.
ZqStackQa::BagDifferences ZqStackQa::CompareBag(std::span<const HeldItem> bag, std::span<const ServerEntry> server,
                                                const std::function<bool(uint32_t serial)>& held) {
    BagDifferences found;
    for (const HeldItem& item : bag) {
        if (!item) continue;
        const auto listed = std::ranges::find(server, uint32_t{item->Serial}, &ServerEntry::Serial);
        if (listed != server.end() && listed->Amount == item->Dur) continue;
        ++found.Count;
        found.Text += Format(" {0}:{1}/{2}", item->Serial, item->Dur,
                             listed == server.end() ? std::string("-") : std::to_string(listed->Amount));
    }
    for (const ServerEntry& entry : server) {
        // Asks about everything the client holds, not just the bag, so an item kept elsewhere is
        // not reported as missing.
        if (held(entry.Serial)) continue;
        ++found.Count;
        found.Text += Format(" missing {0}", entry.Serial);
    }
    return found;
}

// An avatar at 100, 5, 200 gives "115.0 5.0 200.0".
std::string ZqStackQa::MeetText(glm::vec3 avatar) {
    return Format("{0:0.0} {1:0.0} {2:0.0}", avatar.x + 15, avatar.y, avatar.z);
}

std::string ZqStackQa::HeaderLine(std::string_view name, std::string_view role, std::string_view build, int width,
                                  int height) {
    return Format("=== stack QA {0} role {1}, build {2}, screen {3}x{4}", name, role, build, width, height);
}

std::string ZqStackQa::InWorldLine(std::string_view map, int socket, int bags) {
    return Format("in world: map {0}, socket {1}, bags {2}", map, socket, bags);
}

// An empty menu or an empty list of codes answers false.
bool ZqStackQa::HasMenu(const StoreEntry& store, std::initializer_list<int> codes) {
    return std::ranges::any_of(store.menu,
                               [&codes](int32_t code) { return std::ranges::find(codes, code) != codes.end(); });
}

// Members are built in the order of their declaration: `Role` must precede `Tour`, whose
// parameters read it, and `Tour` must precede `_roads`, which keeps a reference to it. The run is
// spawned last, once `Tour.App` is set.
ZqStackQa::ZqStackQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Role(TourHarness::Arg(arguments, RoleOption).value_or("main")),
      Tour(StackParams(Role), arguments),
      _app(app),
      _roads(Tour),
      _peer(TourHarness::Arg(arguments, PeerOption)),
      _trunkPassword(TourHarness::Arg(arguments, TrunkPasswordOption).value_or(std::string(DefaultTrunkPassword))),
      _trunkAnswer(TourHarness::Arg(arguments, TrunkAnswerOption).value_or(std::string(DefaultTrunkAnswer))),
      _started(std::filesystem::file_time_type::clock::now()) {
    Tour.App = &app;
    _tasks.Spawn(Run());
}

// The tasks are cancelled before `Tour.App` is cleared, since the run's coroutines use this object
// and its harness.
ZqStackQa::~ZqStackQa() {
    _tasks.CancelAll();
    Tour.App = nullptr;
}

// Off the local stack it returns at once, with no step played and `Finish` not handed on. A `Body`
// that returns early, as after a failed entry, still goes on to the leaving step.
Task<> ZqStackQa::Run() {
    if (!co_await Tour.AwaitLocalApp()) co_return;
    co_await Tour.Guard("tour", [this] { return Body(); });
    co_await Tour.LeaveAndQuit(2, [this] { Finish(); });
}

Task<> ZqStackQa::Body() {
    const ZqGameConfig& config = _app.App.Config;
    _name = config.CharName;
    if (!Tour.Folder.empty()) Tour.Log.Open(Tour.Folder / Format("stackqa_{0}.log", _name), false);
    const Vec2i screen = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    Tour.Write(HeaderLine(_name, Role, AppVersion(), screen.x, screen.y));
    const bool old = Role == "old";
    const bool entered = co_await _roads.Enter(
        {.Account = config.Account, .Password = _app.App.Password, .Name = _name, .Selected = [this, old](int) {
             // Before the entry, so that the server's (90,2) finds it set.
             if (old) Tour.Login().Step3.Inventory.IgnoreItemLimits = true;
             // Giving `Selected` replaces the entry's own pause of a second and a half, so the
             // hook waits that long itself.
             return Tour.Wait(1.5);
         }});
    if (!entered) co_return;
    co_await _roads.CharacterLoaded();
    Tour.Write(InWorldLine(TourRoads::MapCode(Tour.Session().Base.MapIndex), _roads.Zone(), St().BagNum));
    Tour.Admin(Format("/gm as {0} matchless", _name));
    // The purchase and the gem trader's fee are paid from this.
    Tour.Admin(Format("/gm as {0} show me the rizazi 1000000", _name));
    Tour.CloseWindows();
    Tour.CloseDialogs();
    co_await Tour.Wait(1);

    // Binds a member function without parameters to this object for `Tour.Step`. `Limits` takes
    // arguments, so its calls go to `Tour.Step` directly.
    const auto step = [this](std::string name, Task<> (ZqStackQa::*body)()) {
        return Tour.Step(std::move(name), [this, body] { return (this->*body)(); });
    };
    if (Role == "main") {
        co_await Tour.Step("limits", [this] { return Limits(9999, true); });
        co_await step("loot", &ZqStackQa::Loot);
        co_await step("merge", &ZqStackQa::BagMerge);
        co_await step("throw", &ZqStackQa::Throw255);
        co_await step("shop", &ZqStackQa::Shop);
        co_await step("trunk", &ZqStackQa::Trunk);
        co_await step("exchange", &ZqStackQa::Exchange);
        co_await step("trade", &ZqStackQa::TradeMain);
    } else if (Role == "peer") {
        co_await step("trade", &ZqStackQa::TradePeer);
    } else {
        co_await Tour.Step("limits", [this] { return Limits(99, false); });
        co_await step("old client", &ZqStackQa::OldClient);
    }
    // Comes after the role's other steps, so that the comparison covers all the changes they made
    // to the bag.
    co_await step("sync", &ZqStackQa::Sync);
}

// Writes the passed and failed counts, such as "12 0", under a name with the role, so clients in
// one folder do not overwrite each other's result. Without a folder nothing is written.
void ZqStackQa::Finish() {
    if (Tour.Folder.empty()) return;
    ZqMorningQa::WriteWhole(Tour.Folder / Format("done_{0}.txt", Role),
                            Format("{0} {1}", Tour.Log.Passed(), Tour.Log.Failed()));
}

// Helpers.

Step3Model& ZqStackQa::St() const {
    return Tour.Login().Step3;
}

Step4Trunk& ZqStackQa::TrunkModel() const {
    return Tour.Login().Step4.Trunk;
}

Step4Trade& ZqStackQa::TradeModel() const {
    return Tour.Login().Step4.Trade;
}

LootFeature& ZqStackQa::Looting() const {
    return FeatureOf<LootFeature>(Tour.OfLogin());
}

NpcFeature& ZqStackQa::Npcs() const {
    return FeatureOf<NpcFeature>(Tour.OfLogin());
}

NpcStubsFeature& ZqStackQa::Desk() const {
    return FeatureOf<NpcStubsFeature>(Tour.OfLogin());
}

// Purchases and sales share one refusal counter, so a refused sale would also end a wait for a
// purchase; the two should not be awaited at the same time.
ZqStackQa::Counts ZqStackQa::Buys() const {
    return {St().Store.Buys, St().Store.StoreErrors};
}

ZqStackQa::Counts ZqStackQa::Sells() const {
    return {St().Store.Sells, St().Store.StoreErrors};
}

ZqStackQa::Counts ZqStackQa::TrunkMoves() const {
    return {TrunkModel().TrunkOps, TrunkModel().TrunkErrors};
}

std::vector<HeldItem> ZqStackQa::Bag() const {
    return Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag);
}

// Recognises the new item by a serial that was not in the bag before. With 5 and 9 noted, the
// arrival of 12 ends the wait, while a gift that only raised the amount of stack 9 would run into
// the deadline and answer nothing.
Task<HeldItem> ZqStackQa::Give(std::string code, int n) {
    std::set<uint16_t> before;
    for (const HeldItem& item : Bag())
        if (item) before.insert(item->Serial);
    Tour.Admin(Format("/player give {0} {1} {2}", _roads.Zone(), code, n));
    HeldItem found;
    co_await Tour.Until(
        [&] {
            for (const HeldItem& item : Bag()) {
                if (item && !before.contains(item->Serial)) {
                    found = item;
                    return true;
                }
            }
            return false;
        },
        8);
    co_await Tour.Wait(0.3);
    // The first potion received teaches the tour the potion's table and index; 0xFFFF means not
    // learned yet. `IsPot` and `IsPotionGood` depend on it, so a potion must be given before they
    // can recognise one.
    if (found && code == Pot && _potI == 0xFFFF) {
        _potT = found->Table;
        _potI = found->Index;
    }
    co_return found;
}

// Counts bag entries, not amounts: two stacks of 50 count as 2.
int ZqStackQa::Count(ServerItemTable t, uint16_t ix) const {
    return static_cast<int>(std::ranges::count_if(
        Bag(), [&](const HeldItem& item) { return item && item->Table == t && item->Index == ix; }));
}

bool ZqStackQa::IsPot(const HeldItem& item) const {
    return item && item->Table == _potT && item->Index == _potI;
}

// Looks the item up by serial, since the handle a step kept may no longer be what the model holds.
HeldItem ZqStackQa::Now(const HeldItem& item) const {
    if (!item) return nullptr;
    return Tour.Login().Step3.Items.Find(item->Serial);
}

int64_t ZqStackQa::AmountNow(const HeldItem& item) const {
    const HeldItem now = Now(item);
    return now ? static_cast<int64_t>(now->Dur) : -1;
}

// Finds the box by an index that was not on the ground before and by the item's table and index;
// the amount is not compared. When the item is already gone nothing is thrown and the 8 s wait is
// skipped.
Task<GroundRef> ZqStackQa::ThrowPart(HeldItem item, int n) {
    std::set<uint16_t> before;
    for (const auto& [index, box] : St().Loot.Ground)
        before.insert(index);
    GroundRef found;
    const HeldItem now = Now(item);
    if (now) {
        St().Loot.Throw(now, n);
        co_await Tour.Until(
            [&] {
                for (const auto& [index, box] : Tour.Login().Step3.Loot.Ground) {
                    if (box && !before.contains(index) && box->Box.Table == now->Table &&
                        box->Box.ItemIndex == now->Index) {
                        found = box;
                        return true;
                    }
                }
                return false;
            },
            8);
    }
    co_await Tour.Wait(0.6);
    co_return found;
}

// The wait ends on a pickup, on a refusal or after 8 s, and the caller is not told which; it has
// to look at the bag or the counters. A null box, as `ThrowPart` gives when it found none, throws.
Task<> ZqStackQa::TakeBox(GroundRef box) {
    if (!box) throw std::runtime_error("no box to pick up");
    const Step3Loot& loot = Tour.Login().Step3.Loot;
    const int takes0 = loot.Takes, errors0 = loot.TakeErrors;
    _app.App.Commands.Run(Command::ClickBox, box->Box.BoxIndex);
    co_await Tour.Until(
        [this, takes0, errors0] {
            // The model is asked for again on each poll; the reference taken above is used only
            // before the first wait.
            const Step3Loot& now = Tour.Login().Step3.Loot;
            return now.Takes > takes0 || now.TakeErrors > errors0;
        },
        8);
    co_await Tour.Wait(0.8);
}

Task<> ZqStackQa::ShowBag(std::string shot) {
    Tour.Windows().SetInventory(true);
    co_await Tour.Wait(0.8);
    co_await Tour.Shot(std::move(shot));
}

Task<EntityRef> ZqStackQa::GoToNpc(std::function<bool(const StoreEntry&)> want) {
    co_return co_await _roads.NearNpc(std::move(want), {.OffsetX = 12, .OffsetZ = 6});
}

// `goods` is a flat list of pairs, table then key: good 3 sits at entries 6 and 7, so a list of 7
// entries has no good 3. The client's table is converted to the server's before the comparison,
// because `_potT` came from a held item.
bool ZqStackQa::IsPotionGood(const StoreEntry& store, size_t good) const {
    if (2 * good + 1 >= store.goods.size()) return false;
    const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(store.goods[2 * good]),
                                                static_cast<uint32_t>(store.goods[2 * good + 1]));
    return def && ZqStep3Data::ServerTable(def->Table) == _potT && def->Index == _potI;
}

// Halving the size rounds down, so an unpaired last entry is not looked at.
bool ZqStackQa::SellsPotion(const StoreEntry& store) const {
    for (size_t i = 0; i < store.goods.size() / 2; ++i)
        if (IsPotionGood(store, i)) return true;
    return false;
}

std::filesystem::path ZqStackQa::Meeting(std::string_view file) const {
    return std::filesystem::path(Tour.Folder) / std::string(file);
}

// Existence is tested first, so `WrittenSince` is asked only about a file that is there.
// `_started` is the moment this object was built.
bool ZqStackQa::Arrived(std::string_view file) const {
    const std::filesystem::path path = Meeting(file);
    return std::filesystem::exists(path) && ZqMorningQa::WrittenSince(path, _started);
}

}  // namespace zq
