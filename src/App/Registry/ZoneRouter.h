#pragma once

#include <functional>
#include <string_view>

#include "App/Registry/RankedChain.h"
#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// The feature handlers of zone messages, in the order in which they see a message. Several only read a message and
/// pass it on, so the router is a chain: the first handler that consumes a message ends its walk.
enum class ZoneRank : int {
    Voice,
    Premium,
    Autofarm,
    Training,
    Daily,
    Pass,
    Chain,
    Mutant,
    Streamer,
    Badge,
    GroupTarget,
    Notice,
    MoneyLoot,
    CashShop,
    Mail,  ///< Before the quests and the field works, which also read the reward item (11,9): mail's reason is first.
    Auction,
    NpcStub,
    GuildBoard,  ///< Sees the guild application's answers before the character menu, which consumes them.
    GuildNpc,    ///< After the guild board, which lets the member download through to it.
    Party,       ///< Before the character model, which reads most party messages after it.
    Dungeon,     ///< After the party extras, which take type 35 first.
    Social,
    Revive,  ///< Sees every message that gets this far and never consumes one.
    Ship,
    Quest,
    Animus,
    UnitWorkshop,  ///< The workshop's answers, before the units feature reads the rest of type 23.
    Unit,
    Field,  ///< Takes the reward item (11,9) only while the field works are on; the quests pass it on then.
    Macro,  ///< Reads the world entry and the macro record, and passes both on.
    Gesture,
    CharInfo,  ///< Takes the server's resistances and sees every world entry.
    Step4,
    Nuclear,
    ItemUse,
    Npc,
    Step3,
    War,
    RaceInfo,
    Siege,
};

std::string_view ZoneRankName(ZoneRank rank);

/// Owned by the controller for the whole run; it also routes during downloads and map loads, before there is an
/// avatar. A handler answers whether it consumed the message.
class ZoneRouter {
public:
    using Handler = std::function<bool(ZqOp, ByteView)>;

    Subscription Add(ZoneRank rank, Handler handler) { return _chain.Add(rank, std::move(handler)); }

    template <class Owner>
    Subscription Add(ZoneRank rank, Owner* owner, bool (Owner::*method)(ZqOp, ByteView)) {
        return Add(rank, [owner, method](ZqOp op, ByteView body) { return (owner->*method)(op, body); });
    }

    /// The voice hook, which is offered every message first, ahead of the server's feature switches; true when it
    /// consumed the message.
    bool RouteHook(ZqOp op, ByteView body) const {
        return _chain.Walk(
            [&](ZoneRank rank, const Handler& handler) { return rank == ZoneRank::Voice && handler(op, body); });
    }

    /// The features' chain behind the hook; true when a handler consumed the message.
    bool Route(ZqOp op, ByteView body) const {
        return _chain.Walk(
            [&](ZoneRank rank, const Handler& handler) { return rank != ZoneRank::Voice && handler(op, body); });
    }

    int Count() const { return _chain.Count(); }
    bool Has(ZoneRank rank) const { return _chain.Has(rank); }

private:
    RankedChain<ZoneRank, Handler> _chain;
};

}  // namespace zq
