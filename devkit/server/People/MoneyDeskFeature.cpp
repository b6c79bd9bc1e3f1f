/*
 * Exchanges currency, pays out the PvP reward and answers bind requests, and sends a client the
 * rate and its history when it enters. A request first passes InWorld, which throws for a player
 * who is dead or not in the world, and NearNpcWith then looks for an NPC with the right menu code.
 * A refused exchange leaves the balances as they were. A successful one changes the character's
 * money before calling Answer, because Answer reports whatever the character holds at that moment.
 */
#include "server/People/MoneyDeskFeature.h"

#include <algorithm>

#include "Game/Tables/ZqTables.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "Protocol/Records/NpcRecords.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq {

MoneyDeskFeature::MoneyDeskFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    // The arithmetic in _rates and the rate announced by SendRate come from the same constant, so
    // the charge and what the client is told start from one number.
    _rates.Rate = Rate;
    context.ZoneRouter.Take(Op::exchange_rizazi_for_gold_request_clzo,
                            [this](Peer& peer, ByteView body) { OnBuy(peer, body); });
    context.ZoneRouter.Take(Op::exchange_gold_for_rizazi_request_clzo,
                            [this](Peer& peer, ByteView body) { OnSell(peer, body); });
    context.ZoneRouter.Take(Op::exchange_gold_for_pvp_request_clzo,
                            [this](Peer& peer, ByteView body) { OnReward(peer, body); });
    context.ZoneRouter.Take(Op::regist_bind_request_clzo, [this](Peer& peer, ByteView body) { OnBind(peer, body); });
    context.EnteredHandlers.push_back([this](ZoneClient& client) { SendRate(client); });
}

ZoneClient& MoneyDeskFeature::InWorld(Peer& peer, std::string_view what) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error(std::string(what) + " outside the world");
    return client;
}

void MoneyDeskFeature::SendRate(ZoneClient& client) {
    // The rate and the ore tax as the exchange and ore windows read them, with a flat history point of each series.
    client.Link.Send(_economy_rate_inform_zocl{.byNoGuide = 0,
                                               .fRate = static_cast<float>(Rate),
                                               .fTaxRate = TaxRate,
                                               .wMgrValue = ManagerValue,
                                               .wGuide = {GuideValue, GuideValue, GuideValue}});
    SendHistory(client);
}

void MoneyDeskFeature::SendHistory(ZoneClient& client) {
    // Twelve points of each race's rate index, oldest first, drifting about 150 so that the graph has a shape.
    _economy_history_inform_zocl history{};
    // Each race starts four points further into the drift table and swings wider by race + 2. At k
    // = 0 race 1 takes drift 6 times 3 and gives 168. The lowest value is race 2's 150 - 22 * 4 =
    // 62, so the unsigned cast never sees a negative.
    for (int race = 0; race < 3; ++race) {
        for (int k = 0; k < 12; ++k)
            history.wHistory[race][k] = static_cast<uint16_t>(150 + HistoryDrift[(k + 4 * race) % 12] * (race + 2));
    }
    client.Link.Send(history);
}

bool MoneyDeskFeature::NearNpcWith(const ZoneClient& client, int code, int store) const {
    const MapPlace* map = _context.Content.Map(client.Character->Map);
    if (!map) return false;
    return std::ranges::any_of(map->Npcs, [&](const NpcPlace& npc) {
        const StoreEntry* entry = ZqTables::Store(npc.Store);
        return entry && (store < 0 || npc.Store == store) &&
               std::ranges::find(entry->menu, code) != entry->menu.end() &&
               GroundDistance(npc.At, client.Character->Pos) <= Reach;
    });
}

void MoneyDeskFeature::Answer(ZoneClient& client, Result result) {
    client.Link.Send(_exchange_money_result_zocl{
        .byErrCode = result, .dwLeftGold = client.Character->Gold, .dwLeftDalant = client.Character->Rizazi});
}

void MoneyDeskFeature::OnBuy(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "an exchange");
    CharacterRecord& character = *client.Character;
    // The client names the race currency at the plain rate; the charge comes on top, as its window shows.
    const int64_t gold = int64_t{ZqWire::Read<_exchange_rizazi_for_gold_request_clzo>(body).dwDalant} / Rate;
    if (!NearNpcWith(client, ExchangeCode)) return Answer(client, TooFar);
    // Only whole gold is sold: a request naming 57 is divided by 10 and buys 5, and one below 10
    // comes to 0 and is refused here. The cost is worked out from the whole gold, not from the
    // amount named.
    if (gold < 1) return Answer(client, Refused);
    const int64_t cost = _rates.Cost(gold);
    if (cost > int64_t{character.Rizazi}) return Answer(client, NoMoney);
    // The sum is done in 64 bits, so a large balance cannot wrap around and slip under the cap.
    if (int64_t{character.Gold} + gold > ZqExchange::MaxGold) return Answer(client, TooMuch);
    character.Rizazi -= static_cast<uint32_t>(cost);
    character.Gold += static_cast<uint32_t>(gold);
    ++Exchanges;
    _context.Log.Info("exchange", "{0} bought {1} gold for {2}", character.Name, gold, cost);
    Answer(client, Ok);
}

void MoneyDeskFeature::OnSell(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "an exchange");
    CharacterRecord& character = *client.Character;
    const int64_t gold = ZqWire::Read<_exchange_gold_for_rizazi_request_clzo>(body).dwGold;
    if (!NearNpcWith(client, ExchangeCode)) return Answer(client, TooFar);
    // Selling nothing counts as NoMoney, while OnBuy answers Refused for less than one gold. The
    // upper bound also keeps the subtraction below from going under zero.
    if (gold < 1 || gold > int64_t{character.Gold}) return Answer(client, NoMoney);
    const int64_t gain = _rates.Gain(gold);
    if (int64_t{character.Rizazi} + gain > ZqExchange::MaxRizazi) return Answer(client, TooMuch);
    character.Gold -= static_cast<uint32_t>(gold);
    character.Rizazi += static_cast<uint32_t>(gain);
    ++Exchanges;
    _context.Log.Info("exchange", "{0} sold {1} gold for {2}", character.Name, gold, gain);
    Answer(client, Ok);
}

void MoneyDeskFeature::OnReward(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a PvP reward");
    if (!Reward) return Answer(client, NoPvpCash);
    // The distance is handed on rather than refused here, so Reward decides what it means. Its
    // call finishes before Answer reads the balances, so gold it credits shows in the reply.
    Answer(client, Reward(client, ZqWire::Read<_exchange_gold_for_pvp_request_clzo>(body).dwGold,
                          NearNpcWith(client, RewardCode)));
}

void MoneyDeskFeature::OnBind(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a bind");
    const int store = ZqWire::Read<_regist_bind_request_clzo>(body).wStoreIndex;
    // The NPC near the player must belong to the very store the client named; another one with a
    // bind menu does not count.
    const bool near = NearNpcWith(client, BindCode, store);
    if (!AnswerBinds) return;
    if (near) ++Binds;
    client.Link.Send(_regist_bind_result_zocl{.byRetCode = static_cast<uint8_t>(near ? 0 : 1)});
}

}  // namespace zq
