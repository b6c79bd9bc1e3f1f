/*
 * Answers the bind, recipe, exchange and ore choices of an NPC dialog and handles the server
 * packets that follow. A choice arrives through the menu topic and either sends a request at once
 * or opens a window that signed in for the service. Bind and recipe hold back a repeat with a busy
 * time in seconds, while exchange and ore use pending marks in milliseconds that the tick times
 * out. Recipe answers are matched to requests by order alone. The tick also closes both windows
 * when the avatar leaves their NPC.
 */
#include "App/Features/NpcStubsFeature.h"

#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubSender.h"
#include "App/Session/TextTemplates.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/NpcRecords.h"
#include "Protocol/Records/UnitRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

constexpr int OkBox = 4;
// Turns a bag slot into the page and place told to the player, both counted from 1: slot 45 is
// page 3 (45 / 20 + 1), place 6 (45 % 20 + 1).
constexpr int BagPage = 20;

}  // namespace

// SendFrame and NpcStubRequests are references into the sender, so the sender must outlive this
// feature, and a hook swapped in on either side acts on both.
NpcStubsFeature::NpcStubsFeature(LoginContext& context, NpcFeature& npc, NpcStubSender& sender)
    : SendFrame(sender.SendFrame),
      NpcStubRequests(sender.NpcStubRequests),
      _context(context),
      _sender(sender),
      _npc(npc) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::NpcStub, this, &NpcStubsFeature::OnNpcStubPacket);
    context.Wiring += app.Router.Add(ZoneRank::Npc, this, &NpcStubsFeature::OnNpcPacket);
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "npc stubs", [this] { TickNpcStubs(); });
    context.Wiring += npc.AddMenuTopic(NpcMenuRank::Stub, [this](const EntityRef& talking, int code) {
        // The NPC may be the dialog's own, which closing the dialog forgets, so it is kept first.
        const EntityRef who = talking;
        // Bind and recipe choices count as answered even when nothing was sent, for instance while
        // an earlier request still waits.
        switch (ZqNpcMenu::ActionOf(code)) {
            case NpcAction::Bind:
                _npc.CloseDialog();
                NpcBind(who);
                return true;
            case NpcAction::Recipe:
                NpcRecipe(ZqNpcMenu::RecipeOf(code));
                // The first four recipes are made at once; the others keep the dialog for the next choice.
                if (ZqNpcMenu::ClosesWindow(code)) _npc.CloseDialog();
                return true;
            default: return StubNpcMenu(who, code);
        }
    });
    // Builds the close entry of one service. The window is looked up at each call and not
    // captured, so one that signs in later, or replaces another, is the one that gets closed.
    const auto closable = [this](CloseRank rank, int id, std::string name, Service service) {
        return _context.App.Close.Add(rank, Closable{.Id = id,
                                                     .Name = std::move(name),
                                                     .IsOpen = [this, service] { return WindowOpen(service); },
                                                     .Close =
                                                         [this, service] {
                                                             if (const ServiceWindow* w = Window(service);
                                                                 w && w->Close)
                                                                 w->Close();
                                                         }});
    };
    context.Wiring += closable(CloseRank::Exchange, ExchangeCloseId, "exchange", Service::Exchange);
    context.Wiring += closable(CloseRank::OreProcessing, OreCloseId, "ore processing", Service::Ore);
}

double NpcStubsFeature::Now() const {
    return _context.App.Clock.Real;
}

// The pending marks count in whole milliseconds, rounded to the nearest: 12.3456 seconds becomes
// 12346.
int64_t NpcStubsFeature::NowMs() const {
    return static_cast<int64_t>(std::llround(double{_context.App.Clock.Real} * 1000));
}

bool NpcStubsFeature::Send(const Bytes& frame) {
    return SendFrame(frame);
}

bool NpcStubsFeature::SendStub(const Bytes& frame, const std::string& what) {
    return _sender.SendStub(frame, what);
}

const NpcStubsFeature::ServiceWindow* NpcStubsFeature::Window(Service service) const {
    // The newest sign-in of a service serves, so that a stand-in (a test's, a tour's) takes over from the window.
    const ServiceWindow* found = nullptr;
    // Returning false keeps the walk going past a match, so the last match overwrites the earlier
    // ones.
    _windows.Walk([&](Service kind, const ServiceWindow& window) {
        if (kind == service) found = &window;
        return false;
    });
    return found;
}

// A service with no window, or whose window has no IsOpen hook, counts as closed.
bool NpcStubsFeature::WindowOpen(Service service) const {
    const ServiceWindow* window = Window(service);
    return window && window->IsOpen && window->IsOpen();
}

// Does nothing without an NPC or while an earlier bind waits. A bind sent at 100 s blocks the next
// until 110 s, unless its answer comes first. A failed send sets no wait, so the player can try
// again at once.
void NpcStubsFeature::NpcBind(const EntityRef& npc) {
    if (!npc || _bindBusyUntil > Now()) return;
    if (!Send(ZqNpcMenu::BuildBind(npc->StoreIndex))) return;
    ++BindRequests;
    _bindBusyUntil = Now() + AnswerTimeout;
    _context.App.Log.Info("npc", "{0} bind at {1} (store {2})", Op::regist_bind_request_clzo, npc->Name,
                          npc->StoreIndex);
}

// Checks money, materials and bag space through Prepare before anything is sent; a refused recipe
// leaves only a message and starts no wait. Missing materials go to the combat messages, the other
// refusals to a box, which needs a HUD with a root.
void NpcStubsFeature::NpcRecipe(int n) {
    if (n < 0 || _recipeBusyUntil > Now()) return;
    Step3Model& step3 = _context.Step3;
    ZqNpcMenu::Mats mats;
    uint16_t overlap = 0xFFFF;
    const auto box = [this](int text) {
        if (ZqHud* hud = _context.Hud(); hud && hud->Root())
            ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(), ZqStep3Data::Text(text), OkBox);
    };
    switch (ZqNpcMenu::Prepare(ZqTables::Recipe(n), &step3, &mats, overlap)) {
        case ZqNpcMenu::RecipeCheck::NoRecipe: return;
        case ZqNpcMenu::RecipeCheck::NoMoney: box(TextRecipeNoMoney); return;
        case ZqNpcMenu::RecipeCheck::NoMaterial:
            _context.Combat.Message(ZqStep3Data::Text(TextRecipeNoMaterial));
            return;
        case ZqNpcMenu::RecipeCheck::BagFull: box(TextBagFull); return;
        case ZqNpcMenu::RecipeCheck::Ok: break;
    }
    if (!Send(ZqNpcMenu::BuildCombine(n, overlap, mats))) return;
    // Counted before the move below, after which the size of mats can no longer be relied on.
    const size_t used = mats.size();
    // Queued only after a successful send. Each answer takes one entry from the front, so an entry
    // for a request that never left would pair later answers with the wrong materials.
    _recipes.push_back({.Index = n, .Overlap = overlap, .Mats = std::move(mats)});
    ++RecipeRequests;
    _recipeBusyUntil = Now() + AnswerTimeout;
    _context.App.Log.Info("npc", "{0} recipe {1}, {2} materials", Op::combine_item_request_clzo, n, used);
}

// The dialog closes before the service is tried, so a false result means either a code of another
// topic or a service that could not open.
bool NpcStubsFeature::StubNpcMenu(const EntityRef& npc, int code) {
    const EntityRef who = npc;
    switch (ZqNpcMenu::ActionOf(code)) {
        case NpcAction::OreProcess: _npc.CloseDialog(); return OpenOreProc(who);
        case NpcAction::Exchange: _npc.CloseDialog(); return OpenExchange(who);
        default: return false;
    }
}

bool NpcStubsFeature::Open(Service service, const EntityRef& npc, std::string_view name) {
    if (!npc) return false;
    // The NPC and the range watch are set before the window opens, so that they are in place when
    // its Open hook runs. If no window opens, the next tick finds both closed and disarms the
    // watch.
    _funcNpc = npc;
    _range.Arm(npc->Serial, ZqRangeRule::Service());
    const ServiceWindow* window = Window(service);
    if (!window || !window->Open) {
        // Until the window's topic signs in, the dialog says that the service is not available.
        _context.App.Log.Info("npc", "{0} at {1} (store {2}): no window for it in this client", name, npc->Name,
                              npc->StoreIndex);
        return false;
    }
    return window->Open(npc);
}

bool NpcStubsFeature::OpenExchange(const EntityRef& npc) {
    return Open(Service::Exchange, npc, "exchange");
}

bool NpcStubsFeature::OpenOreProc(const EntityRef& npc) {
    return Open(Service::Ore, npc, "ore processing");
}

// A body too short for the fields read here is not claimed, and the wait then simply runs out.
bool NpcStubsFeature::OnNpcPacket(ZqOp op, ByteView body) {
    using Bind = _regist_bind_result_zocl;
    if (op == Op::regist_bind_result_zocl && Holds(body, &Bind::byRetCode)) {
        // A time in the past ends the wait, so the next bind may go out at once.
        _bindBusyUntil = -1;
        ++BindResults;
        _context.Combat.Message(
            ZqStep3Data::Text(DecodeRecord<Bind>(body).byRetCode == 0 ? TextBound : TextBindFailed));
        return true;
    }
    using Recipe = _combine_item_result_zocl;
    if (op == Op::combine_item_result_zocl && Holds(body, &Recipe::dwUpt)) {
        // The queue still holds this answer's own request here. With A sent at 0 s and B at 11 s,
        // A's answer finds two entries and leaves B's wait until 21 s; B's answer finds one and
        // ends it.
        const Recipe answer = DecodeRecord<Recipe>(body);
        // A late answer to an older request leaves a newer one waiting.
        if (_recipes.size() <= 1) _recipeBusyUntil = -1;
        ++RecipeResults;
        LastRecipeError = answer.byErrCode;
        // Must follow the size test above, because it takes the answered request off the queue.
        OnCombineResult(answer);
        return true;
    }
    return false;
}

// Applies a recipe's outcome to the local inventory. An answer with no queued request works on an
// empty RecipeSent: the product is still added, but no materials are taken away.
void NpcStubsFeature::OnCombineResult(const _combine_item_result_zocl& answer) {
    RecipeSent sent;
    if (!_recipes.empty()) {
        sent = std::move(_recipes.front());
        _recipes.pop_front();
    }
    const int recipe = sent.Index;
    const ZqNpcMenu::Mats& mats = sent.Mats;
    // On an error the request has already left the queue, so the order stays right for the next
    // answer, and the inventory is not touched.
    if (answer.byErrCode != 0) {
        _context.Combat.Message(TextTemplates::Fmt(TextRecipeFailed, {std::to_string(answer.byErrCode)}));
        return;
    }
    const auto table = ServerItemTable{answer.byItemTableCode};
    const uint16_t index = answer.wItemIndex;
    const uint32_t amount = answer.dwDur;
    const uint16_t serial = answer.wSerial;
    const uint32_t upt = answer.dwUpt;

    Step3Model& step3 = _context.Step3;
    // The answer's amount is written as the stack's new total, not added to it. When the stack to
    // join is no longer held, the product is handled as a new item below.
    if (const HeldItem joined = sent.Overlap != 0xFFFF ? step3.Items.Find(sent.Overlap) : nullptr) {
        step3.Inventory.OnItemAmount(joined->Storage, joined->Serial, amount);
        const ItemDef* def = joined->Def();
        _context.Combat.Message(TextTemplates::Fmt(
            TextJoinedStack, {def ? def->Name() : std::string(), std::to_string(joined->Slot / BagPage + 1),
                              std::to_string(joined->Slot % BagPage + 1)}));
    } else if (!step3.Items.Contains(serial)) {
        step3.Inventory.Insert(StorageCode::Bag, table, index, serial, amount, -1, upt);
    }
    // Takes the materials out of the inventory. A stack of 10 that gives 4 stays with 6, and one
    // used up is deleted. An item that is not stackable is deleted whatever its Dur leaves, while
    // one without a definition is treated as stackable.
    for (const auto& [used, count] : mats) {
        const HeldItem item = step3.Items.Find(used);
        if (!item) continue;
        // Signed 64-bit arithmetic keeps an overdrawn stack below zero: 3 less 5 gives -2 and so a
        // delete, where unsigned values would wrap to a huge amount.
        const int64_t left = int64_t{item->Dur} - int64_t{count};
        const ItemDef* def = item->Def();
        if (left > 0 && (!def || def->Stackable())) {
            step3.Inventory.OnItemAmount(item->Storage, used, static_cast<uint32_t>(left));
        } else {
            step3.Inventory.OnItemDelete(item->Storage, used);
        }
    }
    step3.Touch();
    _context.App.Log.Info("npc", "{0} recipe {1}: item {2}:{3} x{4} serial {5}", Op::combine_item_result_zocl, recipe,
                          TableNumber(table), index, amount, serial);
}

bool NpcStubsFeature::OnNpcStubPacket(ZqOp op, ByteView body) {
    // Read here but not claimed: the false result leaves the packet open to other handlers, as
    // with the economy rates below.
    if (op == Op::cum_download_result_zocl) {
        OreProc.OnDownload(body);
        return false;
    }
    if (op == Op::exchange_money_result_zocl) {
        if (!Holds(body, &_exchange_money_result_zocl::dwLeftDalant)) return false;
        OnMoneyAnswer(DecodeRecord<_exchange_money_result_zocl>(body));
        return true;
    }
    if (op == Op::economy_history_inform_zocl) {
        Exchange.OnHistory(body);
        return true;
    }
    if (op == Op::economy_rate_inform_zocl) {
        using Economy = _economy_rate_inform_zocl;
        // Both models feed on this packet. The exchange takes the raw body, while ore processing
        // gets its tax rate and manager value only when the record reaches byUnread.
        Exchange.OnRateInform(body);
        if (Holds(body, &Economy::byUnread)) {
            const Economy rate = DecodeRecord<Economy>(body);
            OreProc.TaxRate = rate.fTaxRate;
            OreProc.MgrValue = rate.wMgrValue;
            OreProc.Touch();
        }
        return false;
    }
    if (op == Op::ore_cutting_result_zocl || op == Op::ore_into_bag_result_zocl ||
        op == Op::cutting_complete_result_zocl) {
        // Lowered before the window sees the answer, so that a request it sends from OnAnswer
        // keeps the new mark it raises.
        _oreMark.Lower();
        if (const ServiceWindow* ore = Window(Service::Ore); ore && ore->OnAnswer) {
            ore->OnAnswer(op, body);
        } else {
            // With no window to take the answer, the wait must end here, or it would last after
            // its mark is down.
            OreProc.Waiting = 0;
            _context.App.Log.Info("npc", "{0} ore answer with no ore window in this client", op);
        }
        return true;
    }
    return false;
}

void NpcStubsFeature::OnMoneyAnswer(const _exchange_money_result_zocl& answer) {
    // The same answer serves the race manager's reward and the exchange, with no mark of which.
    const bool ok = answer.byErrCode == 0;
    // The balance is set before anyone is told, so takers and the window already see the new
    // money. It is updated even if nobody claims the answer.
    if (ok) _context.Step3.OnMoney(answer.dwLeftGold, answer.dwLeftDalant);
    // Reward takers are asked first, and one that returns true ends the matter. Otherwise the
    // answer goes to the exchange, and only while that is waiting.
    const bool rewarded = _rewardTakers.Walk([ok](int, const std::function<bool(bool)>& take) { return take(ok); });
    if (rewarded) {
        ++NpcStubAnswers;
        return;
    }
    if (!Exchange.Waiting) return;
    _exchangeMark.Lower();
    ++NpcStubAnswers;
    if (const ServiceWindow* window = Window(Service::Exchange); window && window->OnResult) {
        window->OnResult(ok);
    } else {
        Exchange.Waiting = false;
    }
}

void NpcStubsFeature::TickNpcStubs() {
    const int64_t now = NowMs();
    // The mark is ticked first in the condition, so it runs out even when Waiting was already
    // cleared; Restore is called only for a request still unanswered.
    if (_exchangeMark.Tick(now) && Exchange.Waiting) {
        Exchange.Waiting = false;
        if (const ServiceWindow* window = Window(Service::Exchange); window && window->Restore) window->Restore();
    }
    if (_oreMark.Tick(now)) OreProc.Waiting = 0;
    // With both windows closed there is nothing to watch; Open arms the range again.
    if (!WindowOpen(Service::Exchange) && !WindowOpen(Service::Ore)) {
        _range.Disarm();
        return;
    }
    const LocalPlayer* local = _context.Local();
    // Without an avatar there is nobody standing at the NPC: the windows close as when the player walked away.
    if (!local || _range.Tick(local->Pos, FuncNpcPlace())) {
        _range.Disarm();
        _context.App.Log.Info("npc", "exchange and ore windows closed: away from their NPC");
        CloseNpcStubGroupA();
    }
}

// Empty when no service was ever opened, or when the world no longer holds that NPC under its
// serial.
std::optional<glm::vec3> NpcStubsFeature::FuncNpcPlace() const {
    if (!_funcNpc) return std::nullopt;
    // The same NPC, not one that took its index after it left.
    const EntityRef held = _context.Model.TryGet(ObjKind::Npc, _funcNpc->Serial);
    if (held != _funcNpc) return std::nullopt;
    return _funcNpc->Pos;
}

// Does not ask whether a window is open, so a Close hook must also cope with a closed one.
void NpcStubsFeature::CloseNpcStubGroupA() {
    for (const Service service : {Service::Exchange, Service::Ore}) {
        if (const ServiceWindow* window = Window(service); window && window->Close) window->Close();
    }
}

}  // namespace zq
