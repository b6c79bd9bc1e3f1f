/*
 * Turns the server's messages on held items, ground boxes, shops, money and portals into calls on
 * an IStep3Sink, and builds the matching requests. Topics::DispatchItems passes the opcode to Run,
 * which finds its entry in Handlers and lets that function read the body and call the sink. Some
 * handlers make no call for certain contents, though the message still counts as handled. Messages
 * whose tail may be absent or is not needed are read up to a named field, the others as whole
 * records. No state is kept here, and the Build functions return bytes for the caller to send.
 */
#include "Net/Feeds/Character/Step3Topics.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/ShopRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/Records/StoreRequests.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq::ZqStep3Feed {
namespace {

using namespace Topics;

// A plain cast without a lookup: a code that ServerItemTable has no name for is passed on as it
// came.
ServerItemTable TableOf(uint8_t code) {
    return static_cast<ServerItemTable>(code);
}

// Storage and Serial are not set, so each item keeps the defaults of NetItem, the bag and 0. If
// bySlotNum says 40 but 12 entries came whole, the sink gets 12 items.
void ReportInventory(ByteView body, IStep3Sink& sink) {
    using Download = _inven_download_result_zocl;
    const auto download = ReadThrough(body, &Download::bySlotNum);
    // A failed download must not reach the sink, where an empty list would look like an empty bag.
    if (download.byRetCode != 0) return;
    std::vector<NetItem> items;
    for (const auto& item : HeldEntries(body, download, &Download::ItemSlotInfo, download.bySlotNum))
        items.push_back({.Table = TableOf(item.byTableCode),
                         .Index = item.wItemIndex,
                         .Dur = item.dwDurPoint,
                         .Upt = item.dwUptInfo,
                         .Slot = item.sClientIndex,
                         .CsMethod = item.byCsMethod,
                         .LendT = item.dwT});
    sink.OnInventory(download.byBagNum, items);
}

/// A box on the ground; the two messages that bring one name its index differently.
template <class Box>
GroundBox BoxOf(const Box& box, uint16_t boxIndex) {
    const auto [x, y, z] = box.zPos;
    // The index is a parameter because the two records name that field differently, and a template
    // can use only names that both share. HasY is true since both bring a full position.
    return {.BoxIndex = boxIndex,
            .Table = TableOf(box.byItemTableCode),
            .Amount = box.byAmount,
            .State = box.byState,
            .ThrowerRace = box.byThrowerRace,
            .ItemIndex = box.wItemRecIndex,
            .Owner = box.dwOwerSerial,
            .X = x,
            .Y = y,
            .Z = z,
            .HasY = true};
}

void ReportCreatedBox(ByteView body, IStep3Sink& sink) {
    // Who dropped the box is not shown.
    const auto box = WholeRecord<itembox_create>(body);
    // The flag tells a box that has just been created from one that was already lying there, which
    // ReportLyingBox reports with false.
    sink.OnBox(BoxOf(box, box.wBoxIndex), true);
}

void ReportLyingBox(ByteView body, IStep3Sink& sink) {
    const auto box = WholeRecord<itembox_fixposition>(body);
    sink.OnBox(BoxOf(box, box.wItemBoxIndex), false);
}

void ReportTake(ByteView body, IStep3Sink& sink) {
    using Taken = itembox_take_new_result;
    // A refusal is the error code alone; the item comes only with the whole answer. Its rental fields are not
    // shown.
    const auto taken = ReadThrough(body, &Taken::sErrorCode);
    // Stays at its defaults when the answer is short, so a refusal reaches the sink with Index,
    // Serial and Slot all 0.
    NetItem item;
    // The test is on the body's length, not on the error code: the item is filled in only if the
    // bytes reach through dwT. Slot is then -1, as the message names no client slot.
    if (Holds(body, &Taken::dwT)) {
        item = {.Table = TableOf(taken.byItemTableCode),
                .Index = taken.wItemIndex,
                .Serial = taken.wItemSerial,
                .Dur = taken.dwCurDurPoint,
                .Upt = taken.dwUptInfo,
                .Slot = -1};
    }
    // The sink takes a signed code, so a byte of 255 arrives as -1.
    sink.OnTake(static_cast<int8_t>(taken.sErrorCode), item);
}

void ReportTakeMerge(ByteView body, IStep3Sink& sink) {
    using Merged = _itembox_take_add_result_zocl;
    // A refusal is the error code alone, and the stack's fields read as 0.
    const auto merged = ReadThrough(body, &Merged::sErrorCode);
    sink.OnTakeMerge(static_cast<int8_t>(merged.sErrorCode), merged.wItemSerial, merged.byAmount);
}

// The serials keep the order of the server's list. A body cut short gives fewer serials but still
// reports the purchase and the money left, so the receiver should not assume one serial per line
// that it asked for.
void ReportPurchase(ByteView body, IStep3Sink& sink) {
    using Purchase = _buy_store_success_zocl;
    // What was paid and the discount are not shown.
    const auto purchase = ReadThrough(body, &Purchase::byBuyNum);
    std::vector<uint16_t> serials;
    for (const auto& bought : HeldEntries(body, purchase, &Purchase::OfferList, purchase.byBuyNum))
        serials.push_back(bought.wSerial);
    sink.OnBuy(true, purchase.dwLeftRizazi, purchase.dwLeftGold, serials, 0);
}

void ReportPortal(ByteView body, IStep3Sink& sink) {
    // The two bytes behind the position are not read.
    const auto result = ReadThrough(body, &move_portal_result::fPos);
    const auto [x, y, z] = result.fPos;
    // With a plausible position the result is passed on whatever byRet says. With an implausible
    // one, byRet 5 is reported at 0, 0, 0, while byRet 0 makes no call, since a success without a
    // usable place would put the player somewhere wrong.
    if (IsPlausiblePosition(x, y, z)) {
        sink.OnPortal(result.byRet, result.byMapCode, x, y, z);
    } else if (result.byRet != 0) {
        // A refusal needs no position, and the player must still hear of it.
        sink.OnPortal(result.byRet, result.byMapCode, 0, 0, 0);
    }
}

// Run searches from the top and stops at the first match, so each opcode needs just one entry. The
// order of the entries has no other effect.
constexpr Handler Handlers[] = {
    {Op::inven_download_result_zocl, ReportInventory},
    {Op::delete_storage_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         const auto gone = WholeRecord<_delete_storage_inform_zocl>(body);
         sink.OnItemDelete(gone.byStorageCode, gone.wSerial);
     }},
    {Op::alter_dur_inform,
     [](ByteView body, IStep3Sink& sink) {
         const auto worn = WholeRecord<alter_dur_inform>(body);
         sink.OnItemAmount(worn.byStorageCode, worn.wItemSerial, worn.dwNewDur);
     }},
    {Op::adjust_amount_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         const auto adjusted = WholeRecord<_adjust_amount_inform_zocl>(body);
         sink.OnItemAmount(adjusted.byStorageCode, adjusted.wSerial, adjusted.dwNewDur);
     }},
    {Op::alter_weapon_bullet_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         const auto bullets = WholeRecord<_alter_weapon_bullet_inform_zocl>(body);
         // The storage is fixed here rather than read from the message, so that bullets can share
         // OnItemAmount with the other amount changes.
         sink.OnItemAmount(StorageCode::Embellishment, bullets.wItemSerial, bullets.wLeftNum);
     }},
    {Op::item_limits,
     [](ByteView body, IStep3Sink& sink) {
         // A limit of 0 is dropped, so the receiver keeps whatever limit it had.
         if (const uint16_t maxOverlap = WholeRecord<item_limits>(body).wMaxOverlap) sink.OnItemLimits(maxOverlap);
     }},
    {Op::itembox_create, ReportCreatedBox},
    {Op::itembox_fixposition, ReportLyingBox},
    {Op::itembox_state_change,
     [](ByteView body, IStep3Sink& sink) {
         const auto change = WholeRecord<itembox_state_change>(body);
         sink.OnBoxState(change.wItemBoxIndex, change.dwOwerSerial, change.byState);
     }},
    {Op::itembox_destroy,
     [](ByteView body, IStep3Sink& sink) { sink.OnBoxDestroy(WholeRecord<itembox_destroy>(body).wIndex); }},
    {Op::itembox_take_new_result, ReportTake},
    {Op::itembox_take_add_result_zocl, ReportTakeMerge},
    {Op::off_part_result_zocl,
     [](ByteView body, IStep3Sink& sink) { sink.OnUnequip(WholeRecord<_off_part_result_zocl>(body).byErrCode); }},
    {Op::throw_storage_result_zocl,
     [](ByteView body, IStep3Sink& sink) { sink.OnThrow(WholeRecord<_throw_storage_result_zocl>(body).byRetCode); }},
    {Op::buy_store_success_zocl, ReportPurchase},
    {Op::buy_store_failure,
     [](ByteView body, IStep3Sink& sink) {
         const auto refusal = WholeRecord<buy_store_failure>(body);
         // A refusal still carries the money figures, so the sink gets them along with the code;
         // the list of serials is empty because nothing was bought.
         sink.OnBuy(false, refusal.dwRizazi, refusal.dwGold, {}, refusal.byRetCode);
     }},
    {Op::sell_store_result,
     [](ByteView body, IStep3Sink& sink) {
         // The takings and the discount are not shown.
         const auto sale = WholeRecord<sell_store_result>(body);
         sink.OnSell(sale.bSucc != 0, sale.dwLeftRizazi, sale.dwLeftGold, sale.byRetCode);
     }},
    {Op::limit_item_num_info_zocl,
     [](ByteView body, IStep3Sink& sink) {
         const auto shop = ReadThrough(body, &_limit_item_num_info_zocl::byLimitItemNum);
         // Reading stops at the count, which is what the sink is told; the entries for the limited
         // items are not looked at.
         sink.OnShopOpen(shop.wStoreIndex, shop.byLimitItemNum);
     }},
    {Op::alter_money_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         const auto purse = WholeRecord<_alter_money_inform_zocl>(body);
         // Both figures are of the same type, so swapping them would compile without complaint.
         sink.OnMoney(purse.dwGold, purse.dwRizazi);
     }},
    {Op::force_inven_change_result_zocl,
     [](ByteView body, IStep3Sink& sink) {
         sink.OnForceInven(WholeRecord<_force_inven_change_result_zocl>(body).byErrCode);
     }},
    {Op::move_portal_result, ReportPortal},
};

}  // namespace

bool Topics::DispatchItems(ZqOp op, ByteView body, IStep3Sink& sink) {
    return Run(Handlers, op, body, sink);
}

// Kind, index and serial name the target, storage and itemSerial the potion. The count is fixed at
// 1, so using two potions takes two requests.
Bytes BuildUsePotion(CombatKind kind, uint16_t index, uint32_t serial, uint8_t storage, uint16_t itemSerial) {
    return ZqWire::Build(
        _use_potion_request_clzo{.byIDType = static_cast<uint8_t>(kind),
                                 .wIndex = index,
                                 .dwSerial = serial,
                                 .Item = {.byStorageCode = storage, .wItemSerial = itemSerial, .byNum = 1}});
}

Bytes BuildUnequip(uint8_t storage, uint16_t itemSerial) {
    // _STORAGE_POS_INDIV is also the body of BuildThrow's request, so the opcode has to be given.
    // Unlike a throw, taking off a part sends a count of 0.
    return ZqWire::Build(Op::off_part_request_clzo,
                         _STORAGE_POS_INDIV{.byStorageCode = storage, .wItemSerial = itemSerial, .byNum = 0});
}

Bytes BuildTake(uint16_t box, uint16_t addSerial) {
    return ZqWire::Build(_itembox_take_request_clzo{.wItemBoxIndex = box, .wAddSerial = addSerial});
}

Bytes BuildThrow(uint8_t storage, uint16_t itemSerial, uint8_t num) {
    return ZqWire::Build(Op::throw_storage_request_clzo,
                         _STORAGE_POS_INDIV{.byStorageCode = storage, .wItemSerial = itemSerial, .byNum = num});
}

Bytes BuildItemSlots(std::span<const ItemSlot> list) {
    // Must come before the count and the copy: transform writes one entry per element and does not
    // check the room in the request's array. Entries past MaxItemLines are dropped silently, so a
    // list that is two too long loses its last two.
    list = Leading(MaxItemLines, list);
    _alter_item_slot_request_clzo request{.byNum = static_cast<uint8_t>(list.size())};
    std::ranges::transform(list, request.list.begin(), [](const ItemSlot& item) {
        return _alter_item_slot_request_clzo___slot{
            .byStorageCode = item.Storage, .dwItemSerial = item.Serial, .byClientSlotIndex = item.Slot};
    });
    // The length given here is the same list.size() that went into byNum, after the cut, so the
    // count and the entries agree.
    return ZqWire::BuildCounted(request, &_alter_item_slot_request_clzo::list, list.size());
}

Bytes BuildNpcTalk(uint16_t store) {
    // This request holds the store in one byte, so the index must be below 256; BuildShopOpen
    // sends all sixteen bits.
    return ZqWire::Build(_npc_dialog_request_clzo{.byStoreIndex = static_cast<uint8_t>(store), .bGive = 0});
}

Bytes BuildShopOpen(uint16_t store) {
    return ZqWire::Build(_limit_item_num_request_clzo{.wStoreIndex = store});
}

Bytes BuildBuy(uint16_t store, std::span<const BuyLine> list) {
    // Cut first, for the reason given in BuildItemSlots: byBuyNum, the copy and BuildCounted must
    // all see the shortened list.
    list = Leading(MaxItemLines, list);
    _buy_store_request_clzo request{.byStoreIndex = static_cast<uint8_t>(store),
                                    .byBuyNum = static_cast<uint8_t>(list.size())};
    std::ranges::transform(list, request.OfferList.begin(), [](const BuyLine& line) {
        return _buy_store_request_clzo___list{
            .byStorageCode = line.Storage, .dwGoodSerial = line.GoodSerial, .byAmount = line.Amount};
    });
    return ZqWire::BuildCounted(request, &_buy_store_request_clzo::OfferList, list.size());
}

Bytes BuildSell(uint16_t store, std::span<const SellLine> list) {
    // The same cut as for buying. Callers with more lines than MaxItemLines must split them over
    // several requests themselves.
    list = Leading(MaxItemLines, list);
    _sell_store_request_clzo request{.wStoreIndex = store, .bySellNum = static_cast<uint8_t>(list.size())};
    std::ranges::transform(list, request.Item.begin(), [](const SellLine& line) {
        return _sell_store_request_clzo___list{
            .byStorageCode = line.Storage, .wSerial = line.Serial, .byAmount = line.Amount};
    });
    return ZqWire::BuildCounted(request, &_sell_store_request_clzo::Item, list.size());
}

Bytes BuildPortal(uint8_t portal) {
    // An empty list leaves NoItemSerial in all three places, which says that the portal uses up no
    // item; leaving the field out would send zeros instead.
    return ZqWire::Build(_move_potal_request_clzo{.byPotalIndex = portal, .wConsumeSerial = ConsumedSerials({})});
}

}  // namespace zq::ZqStep3Feed
