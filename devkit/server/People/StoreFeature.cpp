/*
 * Serves the merchants' requests, each carried out only when an NPC of the named store is in
 * reach. Buying and selling work in two passes: the first checks and prices every line, the second
 * changes purse and bag, so a refusal leaves both as they were. A talk or shop opening from afar
 * is reported as a violation and gets no answer, while a trade from afar is answered with an error
 * code. Prices and the charge of a new item are worked out from the tables alone, without the
 * player's state.
 */
#include "server/People/StoreFeature.h"

#include <cmath>
#include <span>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ShopRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/Records/StoreRequests.h"
#include "server/People/MakingFeature.h"

namespace zq {
namespace {}  // namespace

// With 6 values in goods there are 3 ordinary goods, numbers 0 to 2. Number 4 is then limited good
// 1, read from limited[3] and limited[4].
StoreFeature::Good StoreFeature::GoodOf(const StoreEntry& store, uint32_t number) {
    const size_t ordinary = store.goods.size() / 2;
    const std::vector<int64_t>& list = number < ordinary ? store.goods : store.limited;
    const size_t at = number < ordinary ? size_t{number} * 2 : (size_t{number} - ordinary) * 3;
    // Catches a number past the end of the limited list. The empty Good has a null Def, which
    // callers must test before using it.
    if (at + 1 >= list.size()) return {};
    const auto table = static_cast<ClientItemTable>(list[at]);
    const ItemDef* def = ZqStep3Data::ItemByKey(table, static_cast<uint32_t>(list[at + 1]));
    return def ? Good{def, ZqStep3Data::ServerTable(def->Table)} : Good{};
}

// A price set below 1 counts as 1 and a negative price as 0. A price of 200 at set 3 for 10 pieces
// makes 6000; the product is formed in 64 bits because it can outgrow 32.
uint64_t StoreFeature::PriceOf(const StoreEntry& store, const ItemDef& def, uint32_t pieces) {
    const uint64_t set = static_cast<uint64_t>(std::max(1, store.priceset));
    return uint64_t{static_cast<uint32_t>(std::max(def.Price, 0))} * set * pieces;
}

uint32_t StoreFeature::BoughtDur(const ItemDef& def, ServerItemTable table, uint32_t pieces) {
    // The order of the tests matters: a good that stacks is settled first, whatever its table, and
    // tables below 8 are settled before any durability is read.
    if (def.Overlap()) return pieces;
    if (static_cast<uint8_t>(table) < 8) return 0;
    if (def.Stackable()) return static_cast<uint32_t>(std::max(def.Durability, 1));
    // A making tool is sold whole, with all the uses that its table gives it.
    if (static_cast<uint8_t>(table) == MakingFeature::ToolTable && def.Durability >= 1)
        return static_cast<uint32_t>(def.Durability);
    return 1;
}

StoreFeature::StoreFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    context.ZoneRouter.Take(Op::buy_store_request_clzo, [this](Peer& peer, ByteView body) { OnBuy(peer, body); });
    context.ZoneRouter.Take(Op::sell_store_request_clzo, [this](Peer& peer, ByteView body) { OnSell(peer, body); });
    context.ZoneRouter.Take(Op::npc_dialog_request_clzo, [this](Peer& peer, ByteView body) { OnTalk(peer, body); });
    context.ZoneRouter.Take(Op::limit_item_num_request_clzo,
                            [this](Peer& peer, ByteView body) { OnShopOpen(peer, body); });
    // Hooked to entering the world, not to a request, so the limit goes out without the client
    // asking for it.
    context.EnteredHandlers.push_back([this](ZoneClient& client) { SendLimits(client); });
}

void StoreFeature::SendLimits(ZoneClient& client) {
    if (!AnnounceLimits) return;
    client.Link.Send(item_limits{.wMaxOverlap = static_cast<uint16_t>(_context.Options.StackCap)});
}

void StoreFeature::OnTalk(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a talk outside the world");
    // The dialog is the client's own; a talk from afar only tells of a client that walks no longer than it says.
    const uint8_t store = ZqWire::Read<_npc_dialog_request_clzo>(body).byStoreIndex;
    if (!NearStore(client, store)) {
        _context.Violations.Report(peer, Format("talk to store {0} from afar", store));
        return;
    }
    ++Talks;
    // The listeners run within the request, in the order they were added, and an exception from
    // one keeps the later ones from being told.
    for (const auto& talked : Talked)
        talked(client, store);
}

void StoreFeature::OnShopOpen(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a shop outside the world");
    const uint16_t store = ZqWire::Read<_limit_item_num_request_clzo>(body).wStoreIndex;
    // The store is tested for null here, which lets the lookup below be dereferenced directly.
    if (!ZqTables::Store(store) || !NearStore(client, store)) {
        _context.Violations.Report(peer, Format("shop of store {0} refused", store));
        return;
    }
    ++ShopOpens;
    // The limited goods with their table, key and the store's third value.
    const std::vector<int64_t>& limited = ZqTables::Store(store)->limited;
    // An incomplete triple at the end is dropped and the rest is held to MaxLimited, which the
    // fixed answer array needs: 7 values give 2 goods, 60 values give 16.
    const size_t count = std::min(limited.size() / 3, MaxLimited);
    _limit_item_num_info_zocl out{.wStoreIndex = store, .byLimitItemNum = static_cast<uint8_t>(count)};
    for (size_t i = 0; i < count; ++i) {
        out.LimitItemInfo[i] = {.byTableCode = static_cast<uint8_t>(limited[i * 3]),
                                .dwItemKey = static_cast<uint32_t>(limited[i * 3 + 1]),
                                .byLimitNum = static_cast<uint8_t>(limited[i * 3 + 2])};
    }
    peer.Send(ZqWire::BuildCounted(out, &_limit_item_num_info_zocl::LimitItemInfo, count));
}

bool NearStoreNpc(const ServerContent& content, const ZoneClient& client, int store, float reach) {
    const MapPlace* map = content.Map(client.Character->Map);
    if (!map) return false;
    // Several NPCs may share a store number, and one of them in reach is enough. A distance of
    // exactly reach still counts.
    return std::ranges::any_of(map->Npcs, [&](const NpcPlace& npc) {
        return npc.Store == store && GroundDistance(npc.At, client.Character->Pos) <= reach;
    });
}

bool StoreFeature::NearStore(const ZoneClient& client, int store) const {
    return NearStoreNpc(_context.Content, client, store, Reach);
}

void StoreFeature::RefuseBuy(ZoneClient& client, Error error) {
    client.Link.Send(
        buy_store_failure{.dwRizazi = client.Character->Rizazi, .dwGold = client.Character->Gold, .byRetCode = error});
}

void StoreFeature::OnBuy(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a purchase outside the world");
    const auto purchase = ZqWire::Read<_buy_store_request_clzo>(body);
    const uint8_t storeIndex = purchase.byStoreIndex;
    const StoreEntry* store = ZqTables::Store(storeIndex);
    // The two causes get different codes: an unknown store is NoGood, a known one out of reach is
    // TooFar.
    if (!store || !NearStore(client, storeIndex)) return RefuseBuy(client, store ? TooFar : NoGood);

    struct Line {
        Good What;
        uint32_t Amount = 1;
    };
    std::vector<Line> lines;
    uint64_t price = 0, goldPrice = 0;
    for (const auto& line : std::span(purchase.OfferList).first(purchase.byBuyNum)) {
        const Good good = GoodOf(*store, line.dwGoodSerial);
        const uint8_t amount = line.byAmount;
        if (!good.Def || amount == 0) return RefuseBuy(client, NoGood);
        // An amount above the stack cap is lowered to it, and a good that does not stack is sold
        // singly whatever the amount. Asked for 200 under a cap of 99, the store hands over and
        // charges for 99.
        const uint32_t pieces = good.Def->Overlap() ? std::min<uint32_t>(amount, _context.Options.StackCap) : 1;
        (good.Def->Currency == GoldCurrency ? goldPrice : price) += PriceOf(*store, *good.Def, pieces);
        lines.push_back({good, pieces});
    }
    CharacterRecord& character = *client.Character;
    // The two currencies are summed apart and both must suffice. Comparing the 64-bit sums here is
    // also what makes the casts to 32 bits below exact.
    if (price > character.Rizazi || goldPrice > character.Gold) return RefuseBuy(client, NoMoney);
    const auto held = std::ranges::count(character.Items, StorageCode::Bag, &StoredItem::Storage);
    // Each line takes a slot and a serial of its own, since a purchase does not join a stack
    // already held. Running out of serials is answered as NoRoom too.
    if (held + std::ssize(lines) > character.BagNum * BagSlots ||
        client.NextSerial + lines.size() > ItemFeature::SerialLimit) {
        return RefuseBuy(client, NoRoom);
    }
    character.Rizazi -= static_cast<uint32_t>(price);
    character.Gold -= static_cast<uint32_t>(goldPrice);
    _buy_store_success_zocl out{.dwLeftRizazi = character.Rizazi,
                                .dwLeftGold = character.Gold,
                                .dwConsumRizazi = static_cast<uint32_t>(price),
                                .dwConsumGold = static_cast<uint32_t>(goldPrice)};
    for (const Line& line : lines) {
        int slot = 0;
        // Looks for the lowest free slot. Goods from earlier lines are already in the list and
        // count as taken: with slots 0, 1 and 3 filled, two lines go to 2 and 4.
        while (std::ranges::any_of(character.Items, [&](const StoredItem& item) {
            return item.Storage == StorageCode::Bag && item.Slot == slot;
        })) {
            ++slot;
        }
        character.Items.push_back({.Storage = StorageCode::Bag,
                                   .Table = static_cast<uint8_t>(line.What.Table),
                                   .Index = static_cast<uint16_t>(line.What.Def->Index),
                                   .Dur = BoughtDur(*line.What.Def, line.What.Table, line.Amount),
                                   .Upt = store->GoodUpt(line.What.Table),
                                   .Slot = slot,
                                   .Serial = client.NextSerial++});
        // Serials are answered in the order of the request's lines, which is how the client can
        // tell which good got which.
        out.OfferList[out.byBuyNum++].wSerial = character.Items.back().Serial;
    }
    ++Purchases;
    _context.Accounts.Changed(*client.Login);
    peer.Send(ZqWire::BuildCounted(out, &_buy_store_success_zocl::OfferList, out.byBuyNum));
    // The answer names only the serials, and the client counts one in an item that carries its own amount: the
    // charge follows, so that a battery bought shows, and is used for, what it holds, and a making tool its uses.
    for (size_t i = 0; i < lines.size(); ++i) {
        const ItemDef& def = *lines[i].What.Def;
        // The purchases are the last items of the list, in line order: with 20 items after buying
        // 3 they sit at 17 to 19. Nothing may add to or erase from the list between the two loops.
        const StoredItem& bought = character.Items[character.Items.size() - lines.size() + i];
        // Skips what needs no correction: stacks, goods of the tables below 8, and items whose
        // charge is the one that the client already counts.
        if (def.Overlap() || static_cast<uint8_t>(lines[i].What.Table) < 8 || bought.Dur == 1) continue;
        peer.Send(_adjust_amount_inform_zocl{
            .byStorageCode = StorageCode::Bag, .wSerial = bought.Serial, .dwNewDur = bought.Dur});
    }
}

void StoreFeature::OnSell(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a sale outside the world");
    const auto sale = ZqWire::Read<_sell_store_request_clzo>(body);
    const uint16_t storeIndex = sale.wStoreIndex;
    CharacterRecord& character = *client.Character;
    // Reads both balances when it is called, so the same function serves the refusals before the
    // sale and the success after it.
    const auto answer = [&](Error error) {
        peer.Send(sell_store_result{.bSucc = static_cast<uint8_t>(error == Ok ? 1 : 0),
                                    .dwLeftRizazi = character.Rizazi,
                                    .dwLeftGold = character.Gold,
                                    .byRetCode = error});
    };
    if (!ZqTables::Store(storeIndex) || !NearStore(client, storeIndex)) return answer(TooFar);

    // Every line is checked before any is sold, so that a bad line further down refuses the whole sale and
    // nothing leaves the bag unpaid.
    struct Line {
        uint16_t Serial = 0;
        uint32_t Pieces = 1;
        bool Stacked = false;
    };
    std::vector<Line> lines;
    uint64_t earned = 0, goldEarned = 0;
    for (const auto& line : std::span(sale.Item).first(sale.bySellNum)) {
        const uint8_t storage = line.byStorageCode;
        const uint16_t serial = line.wSerial;
        const uint8_t amount = line.byAmount;
        const auto item = std::ranges::find_if(
            character.Items, [&](const StoredItem& held) { return held.Storage == storage && held.Serial == serial; });
        const ItemDef* def = item != character.Items.end()
                                 ? ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item->Table), item->Index)
                                 : nullptr;
        // A stack larger than one line holds is sold in several lines of its serial, together no more than it has.
        uint32_t already = 0;
        for (const Line& line : lines)
            if (line.Serial == serial) already += line.Pieces;
        // A serial may come again only for a stack with pieces left over from the earlier lines.
        // The item is read only once def is known to be set, which requires that an item was
        // found.
        const bool twice = already > 0 && (!def || !def->Overlap() || already >= std::max<uint32_t>(item->Dur, 1));
        // The test of def must stay ahead of item->Listing: when no item matches, def is null and
        // the end iterator must not be read.
        if (storage != StorageCode::Bag || !def || !def->Sellable() || amount == 0 || twice || item->Listing != 0) {
            return answer(NotSellable);
        }
        // A stack whose Dur is 0 counts as one piece. A stack of 150 offered as 99 and 99 sells 99
        // and then 51. The halving below rounds down once per line, so 3 pieces at price 5 earn 7.
        const uint32_t pieces =
            def->Overlap() ? std::min<uint32_t>(amount, std::max<uint32_t>(item->Dur, 1) - already) : 1;
        (def->Currency == GoldCurrency ? goldEarned : earned) +=
            uint64_t{static_cast<uint32_t>(std::max(def->Price, 0))} * pieces / 2;
        // Stacked means that pieces remain after this line. For 150 sold as 99 and 51 it is true
        // and then false, so the second pass lowers the stack first and erases it with the last
        // line.
        lines.push_back({serial, pieces, def->Overlap() && item->Dur > already + pieces});
    }
    for (const Line& line : lines) {
        // Looked up afresh for each line, because an erase invalidates iterators into the list.
        // The item is still there, since only the last line of a serial erases it.
        const auto item = std::ranges::find_if(character.Items, [&](const StoredItem& held) {
            return held.Storage == StorageCode::Bag && held.Serial == line.Serial;
        });
        if (line.Stacked) {
            // The answer tells the client to lower the stack by the pieces sold; an amount message as well would
            // have it lower the stack twice.
            item->Dur -= line.Pieces;
        } else {
            character.Items.erase(item);
            // Takes the serial from the line, as the iterator is no longer valid after the erase.
            peer.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = line.Serial});
        }
    }
    // Earnings are added in 64 bits and held at the 32-bit maximum, so a full purse does not wrap
    // round to a small one.
    character.Rizazi = static_cast<uint32_t>(std::min<uint64_t>(character.Rizazi + earned, UINT32_MAX));
    character.Gold = static_cast<uint32_t>(std::min<uint64_t>(character.Gold + goldEarned, UINT32_MAX));
    ++Sales;
    _context.Accounts.Changed(*client.Login);
    answer(Ok);
}

}  // namespace zq
