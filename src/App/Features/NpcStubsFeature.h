#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "App/Registry/RankedChain.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Exchange/ZqExchange.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcFeature;
class NpcStubSender;
struct _combine_item_result_zocl;
struct _exchange_money_result_zocl;

/// The NPC services that are neither a shop, a storage nor an auction: the bind point, an NPC's fixed recipes, and
/// the services behind the remaining menu actions, the currency exchange and ore processing. It owns the session's
/// exchange and ore models, times out their requests, and closes their windows when the player leaves the NPC. The
/// race manager, the guild NPC and the dungeon gate answer the menu before it, on their own ranks of the NPC talk.
/// A feature of the login.
class NpcStubsFeature {
public:
    static constexpr double AnswerTimeout = 10;
    static constexpr float NpcWindowRange = ZqRangeRule::Service().Range;
    static constexpr int TextBound = 572, TextBindFailed = 573, TextBagFull = 364, TextRecipeNoMoney = 2068,
                         TextRecipeNoMaterial = 2289, TextRecipeFailed = 635, TextJoinedStack = 2142;
    static constexpr int ExchangeCloseId = 13, OreCloseId = 12;

    /// What the routing needs of the exchange or the ore window, which its own topic makes and signs in here.
    struct ServiceWindow {
        /// Opens the window at the NPC; false when it could not.
        Hook<bool(const EntityRef& npc)> Open;
        Hook<bool()> IsOpen;
        Hook<void()> Close;
        /// The exchange's outcome, and its give-up after the time-out. Optional: the ore window has neither.
        OptionalHook<void(bool ok)> OnResult = nullptr;
        OptionalHook<void()> Restore = nullptr;
        /// The ore answers (14,10), (14,12) and (14,14). Optional: the exchange has none.
        OptionalHook<void(ZqOp op, ByteView body)> OnAnswer = nullptr;
    };
    enum class Service : int { Exchange, Ore };

    NpcStubsFeature(LoginContext& context, NpcFeature& npc, NpcStubSender& sender);
    NpcStubsFeature(const NpcStubsFeature&) = delete;
    NpcStubsFeature& operator=(const NpcStubsFeature&) = delete;

    void NpcBind(const EntityRef& npc);
    void NpcRecipe(int n);
    bool StubNpcMenu(const EntityRef& npc, int code);
    bool OnNpcPacket(ZqOp op, ByteView body);
    bool OnNpcStubPacket(ZqOp op, ByteView body);
    void TickNpcStubs();
    /// Closes the exchange and the ore window.
    void CloseNpcStubGroupA();

    bool OpenExchange(const EntityRef& npc);
    bool OpenOreProc(const EntityRef& npc);
    /// The exchange and ore requests mark the time they went out, for the time-out.
    void ExchangeSent() { _exchangeMark.Raise(NowMs()); }
    void OreSent() { _oreMark.Raise(NowMs()); }

    /// A window of a service; it serves as long as the subscription, and the newest of a service serves.
    Subscription AddWindow(Service service, ServiceWindow window) { return _windows.Add(service, std::move(window)); }
    /// The race manager's, while it waits for a reward: takes a money answer's outcome and answers true.
    Subscription AddRewardTaker(std::function<bool(bool ok)> taker) { return _rewardTakers.Add(0, std::move(taker)); }

    /// Sends a request of these services through the login's NPC service sender, which counts it and, when it went
    /// out, logs `what` under "npc".
    bool SendStub(const Bytes& frame, const std::string& what);
    /// Where the requests go, the sender's: the login's zone server unless a test catches them.
    Seam<bool(const Bytes&)>& SendFrame;

    ZqExchange Exchange;
    ZqOreProc OreProc;
    EntityRef FuncNpc() const { return _funcNpc; }

    int BindRequests = 0, BindResults = 0;
    int RecipeRequests = 0, RecipeResults = 0;
    uint8_t LastRecipeError = 0;
    /// The NPC service requests that went out through the login's sender (these services', the character menu's
    /// and the guild board's), and the answers that came back to those of these services.
    int& NpcStubRequests;
    int NpcStubAnswers = 0;

private:
    double Now() const;
    int64_t NowMs() const;
    bool Send(const Bytes& frame);
    const ServiceWindow* Window(Service service) const;
    bool WindowOpen(Service service) const;
    void OnCombineResult(const _combine_item_result_zocl& answer);
    void OnMoneyAnswer(const _exchange_money_result_zocl& answer);
    std::optional<glm::vec3> FuncNpcPlace() const;
    bool Open(Service service, const EntityRef& npc, std::string_view name);

    LoginContext& _context;
    NpcStubSender& _sender;
    NpcFeature& _npc;
    double _bindBusyUntil = -1;
    double _recipeBusyUntil = -1;
    /// A recipe request on the wire: its number, the stack that its product joins (0xFFFF for a new item) and the
    /// materials it uses.
    struct RecipeSent {
        int Index = -1;
        uint16_t Overlap = 0xFFFF;
        ZqNpcMenu::Mats Mats;
    };
    /// The recipe requests still unanswered, oldest first: one sent after the wait ran out is answered after the one
    /// before it, and each answer uses up its own materials.
    std::deque<RecipeSent> _recipes;
    EntityRef _funcNpc;
    ZqPendingMark _exchangeMark;
    ZqPendingMark _oreMark;
    /// Both windows stand at `_funcNpc`, so one watch serves them.
    ZqRangeWatch _range;
    RankedChain<Service, ServiceWindow> _windows;
    RankedChain<int, std::function<bool(bool)>> _rewardTakers;
};

}  // namespace zq
