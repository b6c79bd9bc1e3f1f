#pragma once

#include <array>
#include <functional>

#include "Game/Exchange/ZqExchange.h"
#include "server/People/ItemFeature.h"

namespace zq {

/// The money services of the NPCs: the currency exchange between gold and the race currency at the fixed rate that
/// the client is told on entering, the PvP reward (whose cash the race office keeps), and the bind point.
/// The exchange and the reward are both answered by (12,13), which says only the money after it.
class MoneyDeskFeature {
public:
    static constexpr float Reach = 150;
    static constexpr int ExchangeCode = 4;
    static constexpr int BindCode = 13;
    static constexpr int RewardCode = 9;
    static constexpr int32_t Rate = 10;
    static constexpr float TaxRate = 0.1f;
    static constexpr uint16_t ManagerValue = 1000;
    /// The guide value that every rate message adds to each history series.
    static constexpr uint16_t GuideValue = 100;
    static constexpr std::array<int, 12> HistoryDrift = {0, 12, 25, 18, 6, -10, -22, -15, 4, 20, 30, 14};
    enum Result : uint8_t { Ok = 0, Refused = 1, NoMoney = 2, TooMuch = 3, TooFar = 4, NoPvpCash = 5 };

    explicit MoneyDeskFeature(ServerContext& context);

    int Exchanges = 0;
    int Binds = 0;
    /// Off, bind requests go unanswered: the console's way to show that a client notices.
    bool AnswerBinds = true;
    /// Draws the PvP cash as that much gold, `near` telling whether a race manager stands near; unset, there is never
    /// cash to draw.
    std::function<Result(ZoneClient& client, uint32_t gold, bool near)> Reward;

private:
    void OnBuy(Peer& peer, ByteView body);
    void OnSell(Peer& peer, ByteView body);
    void OnReward(Peer& peer, ByteView body);
    void OnBind(Peer& peer, ByteView body);
    void Answer(ZoneClient& client, Result result);
    void SendRate(ZoneClient& client);
    void SendHistory(ZoneClient& client);
    /// Whether an NPC that offers the menu code stands near, of the given store when `store` is 0 or more.
    bool NearNpcWith(const ZoneClient& client, int code, int store = -1) const;
    ZoneClient& InWorld(Peer& peer, std::string_view what);

    ServerContext& _context;
    ZoneClients& _clients;
    ZqExchange _rates;
};

}  // namespace zq
