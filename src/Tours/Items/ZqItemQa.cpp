/*
 * Plays a scripted item tour in the running client. The constructor spawns Run, which waits for
 * the local start, enters the world, goes through the steps for stacking, looting, windows,
 * dragging and shopping in turn, and then quits. The helpers here look up stacks in the bag, throw
 * items and pick up boxes. A pickup wait compares with counts noted beforehand, and its error mark
 * is a member that must be set before the wait begins.
 */
#include "Tours/Items/ZqItemQa.h"

#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

TourParams ItemParams() {
    TourParams params = FeatureTourParams(ZqItemQa::Option, ZqItemQa::AdminOption, "ZQ item QA", "[zq itemqa] ");
    // The item tour's clicks and drags leave the pointer where the button went up.
    params.PointerLeaves = false;
    // A tap of Space is a short one: held on while frames are slow, it would pass the client's gap between two
    // pick-ups and take the next box too, which only the held press may.
    params.TapHoldFrames = 0;
    return params;
}

}  // namespace

uint8_t ZqItemQa::RaceOf(std::span<const std::string> arguments) {
    return static_cast<uint8_t>(TourHarness::Number(TourHarness::Arg(arguments, RaceOption), 0, 0, 4));
}

// Run is spawned last, when the members exist and Tour.App is set, because the coroutine works on
// this object from its first lines.
ZqItemQa::ZqItemQa(ZqGameApp& app, std::span<const std::string> arguments)
    : RaceSex(RaceOf(arguments)), Tour(ItemParams(), arguments), _app(app), _roads(Tour) {
    Tour.App = &app;
    _tasks.Spawn(Run());
}

ZqItemQa::~ZqItemQa() {
    // The tasks hold a pointer to this object, so they are cancelled before anything they use is
    // taken away.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

// A refusal counts as an answer too. The errors are compared with zero and not with an earlier
// count, so they should belong to this purchase alone: 3 buys before, 3 now and 1 error gives
// true.
bool ZqItemQa::BuyAnswered(int buys0, int buys, int errors) {
    return buys > buys0 || errors > 0;
}

Task<> ZqItemQa::Run() {
    const ZqGameConfig& config = _app.App.Config;
    const std::string name = config.CharName;
    const std::optional<Vec2i> screen = co_await Tour.AwaitLocalStart(Format("itemqa_{0}.log", name));
    if (!screen) co_return;
    Tour.Write(Format("=== item QA {0}, build {1}, screen {2}x{3}", name, AppVersion(), screen->x, screen->y));
    Tour.DisableRealInput();

    // If entering fails, the steps are skipped but the tour still leaves and quits below.
    const bool entered = co_await _roads.Enter(
        {.Account = config.Account, .Password = _app.App.Password, .Name = name, .RaceSex = RaceSex});
    if (entered) {
        co_await _roads.CharacterLoaded();
        Tour.Write(Format("in world: map {0}, socket {1}, bags {2}", TourRoads::MapCode(Tour.Session().Base.MapIndex),
                          _roads.Zone(), Tour.Login().Step3.BagNum));
        Tour.Admin(Format("/gm as {0} matchless", name));
        CloseAll();
        Tour.CloseDialogs();
        co_await Tour.Wait(2);
        // Wraps a step so that its windows are closed before the next one begins, even after an
        // early co_return; an exception skips the closing. The captures live in the lambda object
        // and not in the coroutine frame, so the returned function must outlive its task.
        const auto closing = [this](std::function<Task<>()> body) -> std::function<Task<>()> {
            return [this, body = std::move(body)]() -> Task<> {
                co_await body();
                CloseAll();
            };
        };
        co_await Tour.Step("stacking", closing([this] { return Stacking(); }));
        co_await Tour.Step("space", closing([this] { return SpaceLoot(); }));
        co_await Tour.Step("monsters", closing([this] { return MonsterLoot(); }));
        co_await Tour.Step("windows", closing([this] { return WindowLinks(); }));
        co_await Tour.Step("drag", closing([this] { return DragItems(); }));
        co_await Tour.Step("shop", closing([this] { return ShopBuy(); }));
    }
    co_await Tour.LeaveAndQuit();
}

// Helpers.

std::vector<HeldItem> ZqItemQa::Bag() const {
    return Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag);
}

// Several stacks may match, and the one in the lowest slot wins whatever the order of the bag. An
// empty test accepts every stack of the kind; no match gives an empty handle.
HeldItem ZqItemQa::StackOf(ServerItemTable table, uint16_t index,
                           const std::function<bool(const InvItem&)>& test) const {
    HeldItem found;
    for (const HeldItem& item : Bag()) {
        if (!item || item->Table != table || item->Index != index || (test && !test(*item))) continue;
        if (!found || item->Slot < found->Slot) found = item;
    }
    return found;
}

// Counts stacks, not pieces: one stack of 50 counts as 1.
int ZqItemQa::Count(ServerItemTable table, uint16_t index) const {
    return static_cast<int>(std::ranges::count_if(
        Bag(), [&](const HeldItem& item) { return item && item->Table == table && item->Index == index; }));
}

Task<std::optional<uint16_t>> ZqItemQa::Throw(HeldItem item, int amount) {
    Step3Loot& loot = Tour.Login().Step3.Loot;
    // The indexes on the ground are noted before the throw, so a box of the same kind that already
    // lay there is not taken for the new one. With 4 and 7 noted, a matching box 9 is the result.
    std::set<uint16_t> before;
    for (const auto& [index, box] : loot.Ground)
        before.insert(index);
    loot.Throw(item, amount);
    std::optional<uint16_t> found;
    const auto appeared = [&] {
        for (const auto& [index, box] : Tour.Login().Step3.Loot.Ground) {
            if (box && !before.contains(index) && box->Box.Table == item->Table && box->Box.ItemIndex == item->Index) {
                found = index;
                return true;
            }
        }
        return false;
    };
    // If no matching box appears within 8 seconds, found stays empty and the caller gets no index.
    co_await Tour.Until(appeared, 8);
    co_await Tour.Wait(0.6);
    co_return found;
}

// Ends on a pickup beyond takes0 or on an error beyond _takeErrorMark. The mark is not set here,
// so the caller has to do that before its request, as Take does.
Task<> ZqItemQa::WaitTake(int takes0, double seconds) {
    co_await Tour.Until(
        [this, takes0] {
            const Step3Loot& loot = Tour.Login().Step3.Loot;
            return loot.Takes > takes0 || loot.TakeErrors > _takeErrorMark;
        },
        seconds);
    co_await Tour.Wait(0.6);
}

Task<> ZqItemQa::Take(uint16_t box) {
    const Step3Loot& loot = Tour.Login().Step3.Loot;
    // Both counts are read before the click. Read afterwards, they might already include a quick
    // answer, and the wait would run its full 8 seconds.
    const int takes0 = loot.Takes;
    _takeErrorMark = loot.TakeErrors;
    _app.App.Commands.Run(Command::ClickBox, box);
    co_await WaitTake(takes0, 8);
}

ZqWindows& ZqItemQa::W() const {
    return Tour.Windows();
}

void ZqItemQa::CloseAll() {
    Tour.CloseWindows();
}

}  // namespace zq
