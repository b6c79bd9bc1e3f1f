/*
 * Runs trades between two players, from the first question to the exchange of items and money. A
 * question waits in _asked until the asked player answers, and the answer turns it into a Trade
 * held in _trades. Offers and bets only record what a side promises: bags and balances stay as
 * they are until both sides have locked and then confirmed, when Finish makes the exchange.
 * Nothing is reserved in the meantime, so Finish reads bags and balances anew. A cancel, a closed
 * connection or a wrong key drops the trade through End.
 */
#include "server/People/TradeFeature.h"

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/PartyRequests.h"
#include "Protocol/Records/TradeRecords.h"
#include "Protocol/Records/TradeRequests.h"
#include "Protocol/ZqCrypto.h"

namespace zq {
namespace {}  // namespace

// The handlers capture this object, so it must stay at its address for as long as the router or
// the closed handlers can call them.
TradeFeature::TradeFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    Router& router = context.ZoneRouter;
    router.Take(Op::d_trade_ask_request_clzo, [this](Peer& peer, ByteView body) { OnAsk(peer, body); });
    // The flag sits on the client, not on a trade: it makes Ask refuse new questions but leaves a
    // pending question or an open trade alone. Zero lifts the block again.
    router.Take(Op::trade_block_report_clzo, [this](Peer& peer, ByteView body) {
        InWorld(peer).TradeAsksBlocked = ZqWire::Read<_trade_block_report_clzo>(body).bBlock != 0;
    });
    router.Take(Op::d_trade_answer_request_clzo, [this](Peer& peer, ByteView body) { OnAnswer(peer, body); });
    router.Take(Op::d_trade_cancle_request_clzo, [this](Peer& peer, ByteView) { OnCancel(peer); });
    router.Take(Op::d_trade_lock_request_clzo, [this](Peer& peer, ByteView) { OnLock(peer); });
    router.Take(Op::d_trade_add_request_clzo, [this](Peer& peer, ByteView body) { OnAdd(peer, body); });
    router.Take(Op::d_trade_del_request_clzo, [this](Peer& peer, ByteView body) { OnDel(peer, body); });
    router.Take(Op::d_trade_bet_request_clzo, [this](Peer& peer, ByteView body) { OnBet(peer, body); });
    router.Take(Op::d_trade_ok_request_clzo, [this](Peer& peer, ByteView body) { OnOk(peer, body); });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        // A connection can close before it has a client or a character, and then there is no trade
        // or question to clear.
        if (const ZoneClient* client = _clients.Find(peer); client && client->Character) {
            End(client->AvatarSerial, ZqWire::Build(_d_trade_close_inform_zocl{}));
            // Both directions go: questions put to the leaving player and questions it put to
            // others, so no entry is left that names it.
            std::erase_if(_asked, [&](const auto& entry) {
                return entry.first == client->AvatarSerial || entry.second == client->AvatarSerial;
            });
        }
    });
}

// Throws instead of answering, so a handler that calls this first stops before it reads the
// character.
ZoneClient& TradeFeature::InWorld(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a trade request outside the world");
    return client;
}

// Gives the only trade of the avatar, because Ask and OnAnswer both refuse a player who already
// has one. The pointer is dead once End or Finish has run.
std::pair<TradeFeature::Trade*, size_t> TradeFeature::TradeOf(uint32_t avatar) {
    for (const auto& trade : _trades) {
        for (size_t side = 0; side < 2; ++side) {
            if (trade->Sides[side].Avatar == avatar) return {trade.get(), side};
        }
    }
    // The side is just a filler here; callers must test the pointer before they use it.
    return {nullptr, 0};
}

ZoneClient* TradeFeature::Partner(Trade& trade, size_t side) {
    // Subtracting from 1 turns side 0 into 1 and side 1 into 0. The result can be null, so callers
    // test it before they send.
    return _clients.ByAvatar(trade.Sides[1 - side].Avatar);
}

uint8_t TradeFeature::EmptySlots(const ZoneClient& client) const {
    // Items are filtered by storage code, so what the character keeps in another storage takes no
    // room in the bag.
    const auto held = std::ranges::count(client.Character->Items, StorageCode::Bag, &StoredItem::Storage);
    // The clamp works on a signed number before the cast to a byte. With 40 places and 43 items
    // held, -3 becomes 0; a bare cast would give 253.
    return static_cast<uint8_t>(std::clamp<long>(client.Character->BagNum * BagSlots - held, 0, 255));
}

void TradeFeature::OnAsk(Peer& peer, ByteView body) {
    Ask(InWorld(peer), ZqWire::Read<_d_trade_ask_request_clzo>(body).wDstIndex);
}

bool TradeFeature::Ask(ZoneClient& asker, uint16_t index) {
    Peer& peer = asker.Link;
    ZoneClient* asked = nullptr;
    _clients.ForEach([&](ZoneClient& client) {
        // The asker is skipped, so nobody can open a trade with itself.
        if (client.InWorld() && client.Index == index && &client != &asker) asked = &client;
    });
    // The null test must come first, as the later ones read the asked client. Only an open trade
    // makes a player busy, not a pending question. Every cause gives the same code, so the asker
    // cannot tell a block from an absent player.
    if (!asked || asked->TradeAsksBlocked || TradeOf(asker.AvatarSerial).first || TradeOf(asked->AvatarSerial).first) {
        peer.Send(_d_trade_ask_result_clzo{.byRetCode = Refused});
        return false;
    }
    // Each asked player has one pending question, and a newer one replaces it. If avatar 10 asks
    // avatar 30 and then avatar 20 does too, the answer of 30 must name 20.
    _asked[asked->AvatarSerial] = asker.AvatarSerial;
    peer.Send(_d_trade_ask_result_clzo{.byRetCode = Ok});
    asked->Link.Send(_d_trade_ask_inform_zocl{.wAskerIndex = asker.Index, .dwAskerSerial = asker.AvatarSerial});
    return true;
}

void TradeFeature::OnAnswer(Peer& peer, ByteView body) {
    ZoneClient& answerer = InWorld(peer);
    const uint32_t askerSerial = ZqWire::Read<_CLID>(body).dwSerial;
    const auto question = _asked.find(answerer.AvatarSerial);
    // Only the one who was asked may open the trade, and only with the one who asked.
    if (question == _asked.end() || question->second != askerSerial) {
        _context.Violations.Report(peer, "answered a trade that nobody offered it");
        peer.Send(_d_trade_answer_result_zocl{.byRetCode = Refused});
        return;
    }
    // The question is used up before the checks below, so even a refused answer means that the
    // asker must ask again.
    _asked.erase(question);
    ZoneClient* asker = _clients.ByAvatar(askerSerial);
    // Time has passed since Ask made these checks: the asker may have left, or either player may
    // have entered another trade.
    if (!asker || !asker->InWorld() || TradeOf(askerSerial).first || TradeOf(answerer.AvatarSerial).first) {
        peer.Send(_d_trade_answer_result_zocl{.byRetCode = Refused});
        return;
    }
    // The vector holds pointers, so a Trade keeps its address when others are added or erased. The
    // asker is side 0 and the answerer side 1.
    auto& trade = *_trades.emplace_back(std::make_unique<Trade>());
    trade.Sides[0].Avatar = askerSerial;
    trade.Sides[1].Avatar = answerer.AvatarSerial;
    // Each trade draws its own key. Both players get the same four words, and OnOk compares each
    // confirmation with the code computed from them.
    for (uint32_t& word : trade.Key)
        word = _context.Rng.NextU32();
    peer.Send(_d_trade_answer_result_zocl{.byRetCode = Ok});
    const Bytes start = ZqWire::Build(_d_trade_start_inform_zocl{
        .idAsker = {.wIndex = asker->Index, .dwSerial = asker->AvatarSerial},
        .byAskerEmptyNum = EmptySlots(*asker),
        .idAnswer = {.wIndex = answerer.Index, .dwSerial = answerer.AvatarSerial},
        .byAnswerEmptyNum = EmptySlots(answerer),
        .dwKey = {trade.Key[0], trade.Key[1], trade.Key[2], trade.Key[3]},
    });
    asker->Link.Send(start);
    answerer.Link.Send(start);
}

void TradeFeature::OnAdd(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    auto [trade, side] = TradeOf(client.AvatarSerial);
    const auto request = ZqWire::Read<_d_trade_add_request_clzo>(body);
    const uint8_t storage = request.byStorageCode;
    const auto serial = static_cast<uint16_t>(request.dwSerial);
    const uint8_t slot = request.bySlotIndex;
    const uint8_t amount = request.byAmount;
    const StoredItem* item = _items.Find(client, storage, serial);
    Side* mine = trade ? &trade->Sides[side] : nullptr;
    // One item may fill only one slot; offered twice, it would be looked up and handed over twice
    // in Finish.
    const bool offered =
        mine && std::ranges::any_of(mine->Offers, [&](const auto& offer) { return offer && offer->Serial == serial; });
    // The order of the tests matters: the side, the item and the slot range are checked before
    // anything is read through them. The amount may go up to Dur, but the limit is at least 1: a
    // stack with Dur 30 takes 1 to 30, and an item with Dur 0 can still be offered as 1.
    if (!mine || mine->Locked || !item || item->Listing != 0 || storage != StorageCode::Bag || slot >= Slots ||
        mine->Offers[slot] || offered || amount == 0 || amount > std::max<uint32_t>(item->Dur, 1)) {
        peer.Send(_d_trade_add_result_zocl{.byRetCode = Refused});
        return;
    }
    // Only the serial and the amount are kept, not a pointer, because the bag can change before
    // Finish looks the item up again.
    mine->Offers[slot] = Offer{serial, amount};
    peer.Send(_d_trade_add_result_zocl{.byRetCode = Ok});
    if (ZoneClient* partner = Partner(*trade, side)) {
        // The partner gets the full Dur beside the offered amount. The offered item is still in
        // the bag, so the empty count does not yet include its slot.
        partner->Link.Send(_d_trade_add_inform_zocl{.bySlotIndex = slot,
                                                    .byTableCode = item->Table,
                                                    .wItemIndex = item->Index,
                                                    .dwDurPoint = item->Dur,
                                                    .dwUdtInfo = item->Upt,
                                                    .byAmount = amount,
                                                    .byEmptyInvenNum = EmptySlots(client)});
    }
}

void TradeFeature::OnDel(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    auto [trade, side] = TradeOf(client.AvatarSerial);
    const uint8_t slot = ZqWire::Read<_d_trade_del_request_clzo>(body).bySlotIndex;
    // An empty slot is refused too, so the partner hears only of removals of offers that it was
    // shown.
    if (!trade || trade->Sides[side].Locked || slot >= Slots || !trade->Sides[side].Offers[slot]) {
        peer.Send(_d_trade_del_result_zocl{.byRetCode = Refused});
        return;
    }
    trade->Sides[side].Offers[slot].reset();
    peer.Send(_d_trade_del_result_zocl{.byRetCode = Ok});
    if (ZoneClient* partner = Partner(*trade, side))
        partner->Link.Send(_d_trade_del_inform_zocl{.bySlotIndex = slot, .byEmptyInvenNum = EmptySlots(client)});
}

void TradeFeature::OnBet(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    auto [trade, side] = TradeOf(client.AvatarSerial);
    const auto bet = ZqWire::Read<_d_trade_bet_request_clzo>(body);
    const uint8_t unit = bet.byMoneyUnit;
    const uint32_t amount = bet.dwBetAmount;
    // Unit 0 means Rizazi and any other value Gold. The assignment below makes the same choice,
    // and the two must agree or the wrong balance would be checked.
    const uint32_t held = unit == 0 ? client.Character->Rizazi : client.Character->Gold;
    // The bet is compared with the balance but not taken from it. A new bet replaces the old one:
    // 500 followed by 200 leaves 200.
    if (!trade || trade->Sides[side].Locked || amount > held) {
        peer.Send(_d_trade_bet_result_zocl{.byRetCode = Refused});
        return;
    }
    (unit == 0 ? trade->Sides[side].Rizazi : trade->Sides[side].Gold) = amount;
    peer.Send(_d_trade_bet_result_zocl{.byRetCode = Ok});
    if (ZoneClient* partner = Partner(*trade, side))
        partner->Link.Send(_d_trade_bet_inform_zocl{.byMoneyUnit = unit, .dwBetAmount = amount});
}

void TradeFeature::OnLock(Peer& peer) {
    ZoneClient& client = InWorld(peer);
    auto [trade, side] = TradeOf(client.AvatarSerial);
    // No handler clears Locked, so a locked side keeps its offer until the trade ends. The other
    // side can go on changing its own until it locks as well.
    if (!trade || trade->Sides[side].Locked) {
        peer.Send(_d_trade_lock_result_zocl{.byRetCode = Refused});
        return;
    }
    trade->Sides[side].Locked = true;
    peer.Send(_d_trade_lock_result_zocl{.byRetCode = Ok});
    if (ZoneClient* partner = Partner(*trade, side)) partner->Link.Send(_d_trade_lock_inform_zocl{.byRetCode = 0});
}

void TradeFeature::OnOk(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    auto [trade, side] = TradeOf(client.AvatarSerial);
    // Both locks are needed first, so that a confirmation stands for offers that neither side can
    // still change.
    if (!trade || !trade->Sides[0].Locked || !trade->Sides[1].Locked || trade->Sides[side].Confirmed) {
        peer.Send(_d_trade_ok_result_zocl{.byRetCode = Refused});
        return;
    }
    const CodeKey answer = ZqWire::Read<_d_trade_ok_request_clzo>(body).dwKey;
    if (answer != ZqCrypto::CalcCodeKey(trade->Key)) {
        _context.Violations.Report(peer, "trade confirmed with a wrong key");
        peer.Send(_d_trade_ok_result_zocl{.byRetCode = WrongKey});
        // End tells the partner and destroys the trade, so it must not be used after this. The
        // sender is not reached by End and gets its own close record below, with the reason.
        End(client.AvatarSerial, ZqWire::Build(_d_trade_close_inform_zocl{}));
        peer.Send(_d_trade_close_inform_zocl{.byRetCode = WrongKey});
        return;
    }
    trade->Sides[side].Confirmed = true;
    peer.Send(_d_trade_ok_result_zocl{.byRetCode = Ok});
    if (ZoneClient* partner = Partner(*trade, side)) partner->Link.Send(_d_trade_ok_inform_zocl{.byRetCode = 0});
    // The first confirmation ends here and the second one runs Finish. That destroys the trade, so
    // this must stay its last use.
    if (trade->Sides[1 - side].Confirmed) Finish(*trade);
}

void TradeFeature::Finish(Trade& trade) {
    std::array<ZoneClient*, 2> clients{_clients.ByAvatar(trade.Sides[0].Avatar),
                                       _clients.ByAvatar(trade.Sides[1].Avatar)};
    if (!clients[0] || !clients[1]) return End(trade.Sides[0].Avatar, ZqWire::Build(_d_trade_close_inform_zocl{}));

    // What each side still holds of its offer: an item may have been used or sold and money spent since it was
    // shown, and only what is there changes hands.
    std::array<std::vector<std::pair<StoredItem*, uint8_t>>, 2> offered;
    std::array<size_t, 2> freed{};
    std::array<uint32_t, 2> rizazi{};
    std::array<uint32_t, 2> gold{};
    for (size_t side = 0; side < 2; ++side) {
        for (const auto& offer : trade.Sides[side].Offers) {
            // These pointers lead into the bag, so no item may be added or erased there until the
            // copies below are made.
            StoredItem* item = offer ? _items.Find(*clients[side], StorageCode::Bag, offer->Serial) : nullptr;
            if (!item) continue;
            offered[side].emplace_back(item, offer->Amount);
            // Only an item given whole frees its slot. With Dur 10, an amount of 4 frees nothing
            // and an amount of 10 frees one; Dur 0 offered as 1 also counts as whole.
            if (item->Dur <= offer->Amount) ++freed[side];
        }
        // A bet of 500 with 300 left pays 300, so the subtraction below cannot pass zero.
        rizazi[side] = std::min(trade.Sides[side].Rizazi, clients[side]->Character->Rizazi);
        gold[side] = std::min(trade.Sides[side].Gold, clients[side]->Character->Gold);
    }
    // A bag without room for what comes in fails the whole trade, so that nothing is taken and then lost.
    for (size_t side = 0; side < 2; ++side) {
        // Three items coming in fit two empty slots if this side gives one item whole; if it gives
        // only part of a stack, they do not and the trade fails.
        if (offered[1 - side].size() > EmptySlots(*clients[side]) + freed[side]) {
            for (ZoneClient* client : clients) {
                client->Link.Send(_d_trade_accomplish_inform_zocl{.dwRizazi = client->Character->Rizazi,
                                                                  .dwGold = client->Character->Gold,
                                                                  .wStartSerial = NoStartSerial,
                                                                  .bSucc = 0});
            }
            std::erase_if(_trades, [&](const auto& each) { return each.get() == &trade; });
            return;
        }
    }

    // Take everything offered out of both bags first, then hand it over, so that room freed on one side counts.
    std::array<std::vector<StoredItem>, 2> given;
    for (size_t side = 0; side < 2; ++side) {
        CharacterRecord& character = *clients[side]->Character;
        // Emptied items are collected and erased after the loop, since erasing inside it would
        // shift the items that the remaining pointers lead to.
        std::vector<const StoredItem*> emptied;
        for (const auto& [item, amount] : offered[side]) {
            // The copy is made before the stack shrinks. With Dur 10 and an amount of 4, 6 stay in
            // the bag and the copy carries 4, with its other fields unchanged.
            StoredItem handed = *item;
            if (item->Dur > amount) {
                item->Dur -= amount;
                handed.Dur = amount;
            } else {
                emptied.push_back(item);
            }
            given[side].push_back(handed);
        }
        // Items are matched by address, which picks out exactly the ones collected above.
        std::erase_if(character.Items,
                      [&](const StoredItem& held) { return std::ranges::find(emptied, &held) != emptied.end(); });
        character.Rizazi -= rizazi[side];
        character.Gold -= gold[side];
    }
    for (size_t side = 0; side < 2; ++side) {
        ZoneClient& taker = *clients[side];
        const std::vector<StoredItem>& incoming = given[1 - side];
        // Read before Insert runs, so that it is the serial count from before anything arrived;
        // with nothing incoming the marker is sent instead.
        const uint16_t start = incoming.empty() ? NoStartSerial : taker.NextSerial;
        for (const StoredItem& item : incoming) {
            if (!_items.Insert(taker, item)) _context.Log.Warning("zone", "trade: no room for an item");
        }
        taker.Character->Rizazi += rizazi[1 - side];
        taker.Character->Gold += gold[1 - side];
        taker.Link.Send(_d_trade_accomplish_inform_zocl{
            .dwRizazi = taker.Character->Rizazi, .dwGold = taker.Character->Gold, .wStartSerial = start, .bSucc = 1});
    }
    ++Completed;
    // Both accounts are reported only now, when both sides are settled.
    for (const ZoneClient* side : clients)
        _context.Accounts.Changed(*side->Login);
    std::erase_if(_trades, [&](const auto& each) { return each.get() == &trade; });
}

void TradeFeature::OnCancel(Peer& peer) {
    ZoneClient& client = InWorld(peer);
    if (!TradeOf(client.AvatarSerial).first) {
        peer.Send(_d_trade_cancle_result_zocl{.byRetCode = Refused});
        return;
    }
    End(client.AvatarSerial, ZqWire::Build(_d_trade_cancle_inform_zocl{}));
    peer.Send(_d_trade_cancle_result_zocl{.byRetCode = Ok});
}

// Only the partner is told; the caller answers the player who ended the trade. The record is sent
// before the erase because Partner reads the trade. Without a trade nothing happens, which the
// closed handler relies on.
void TradeFeature::End(uint32_t avatar, const Bytes& toPartner) {
    auto [trade, side] = TradeOf(avatar);
    if (!trade) return;
    if (ZoneClient* partner = Partner(*trade, side)) partner->Link.Send(toPartner);
    std::erase_if(_trades, [&](const auto& each) { return each.get() == trade; });
}

}  // namespace zq
