#include "Net/Feeds/Character/Step3Topics.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Position.h"

namespace zq::ZqStep3Feed {
namespace {

enum Message : uint16_t {
    InventoryDownload = ZqOp{3, 6}.Packed(),
    BoxCreate = ZqOp{3, 20}.Packed(),
    BoxDestroy = ZqOp{3, 28}.Packed(),
    BoxFixPosition = ZqOp{4, 15}.Packed(),
    AlterWeaponBullet = ZqOp{5, 21}.Packed(),
    BoxStateChange = ZqOp{7, 1}.Packed(),
    TakeNewResult = ZqOp{7, 3}.Packed(),
    TakeAddResult = ZqOp{7, 4}.Packed(),
    ThrowResult = ZqOp{7, 6}.Packed(),
    OffPartResult = ZqOp{7, 14}.Packed(),
    DeleteStorage = ZqOp{7, 23}.Packed(),
    AlterDurability = ZqOp{7, 25}.Packed(),
    MovePortalResult = ZqOp{8, 2}.Packed(),
    AlterMoney = ZqOp{11, 19}.Packed(),
    BuySuccess = ZqOp{12, 2}.Packed(),
    BuyFailure = ZqOp{12, 3}.Packed(),
    SellResult = ZqOp{12, 5}.Packed(),
    LimitedItems = ZqOp{12, 18}.Packed(),
    ForceInventoryResult = ZqOp{13, 3}.Packed(),
    AdjustAmount = ZqOp{20, 3}.Packed(),
    ItemLimits = ZqOp{90, 2}.Packed(),
};

NetItem ReadBagItem(BodyReader& in) {
    NetItem item{.Table = in.Table(), .Index = in.U16(), .Dur = in.U32()};
    item.Slot = in.I8();
    item.Upt = in.U32();
    item.CsMethod = in.U8();
    item.LendT = in.U32();
    return item;
}

void ReportInventory(BodyReader& in, IStep3Sink& sink) {
    constexpr size_t HeadSize = 3;
    constexpr size_t ItemSize = 17;

    if (in.Size() < HeadSize || in.U8() != 0) return;
    const uint8_t bagCount = in.U8();
    sink.OnInventory(bagCount, in.List(in.U8(), ItemSize, ReadBagItem));
}

GroundBox ReadBoxHead(BodyReader& in) {
    GroundBox box{.Table = in.Table(), .ItemIndex = in.U16()};
    box.Amount = in.U8();
    box.BoxIndex = in.U16();
    box.Owner = in.U32();
    return box;
}

void ReadBoxPosition(BodyReader& in, GroundBox& box) {
    box.X = in.I16();
    box.Y = in.I16();
    box.Z = in.I16();
    box.HasY = true;
}

GroundBox ReadCreatedBox(BodyReader& in) {
    GroundBox box = ReadBoxHead(in);
    in.Skip(7);  // who dropped it
    box.State = in.U8();
    ReadBoxPosition(in, box);
    box.ThrowerRace = in.U8();
    return box;
}

GroundBox ReadLyingBox(BodyReader& in) {
    GroundBox box = ReadBoxHead(in);
    ReadBoxPosition(in, box);
    box.State = in.U8();
    box.ThrowerRace = in.U8();
    return box;
}

void ReportTake(BodyReader& in, IStep3Sink& sink) {
    constexpr size_t SizeWithItem = 19;

    const int8_t error = in.I8();
    NetItem item;
    if (in.Size() >= SizeWithItem) {
        item = {.Table = in.Table(), .Index = in.U16(), .Dur = in.U32(), .Upt = in.U32(), .Slot = -1};
        item.Serial = in.U16();
    }
    sink.OnTake(error, item);
}

void ReportTakeMerge(const BodyReader& in, IStep3Sink& sink) {
    constexpr size_t SizeWithStack = 4;

    if (in.Size() >= SizeWithStack) {
        sink.OnTakeMerge(in.I8At(0), in.U16At(1), in.U8At(3));
    } else {
        sink.OnTakeMerge(in.I8At(0), 0, 0);
    }
}

void ReportPurchase(BodyReader& in, IStep3Sink& sink) {
    const uint32_t rizazi = in.U32();
    const uint32_t gold = in.U32();
    in.Skip(9);  // the amounts paid and the discount
    sink.OnBuy(true, rizazi, gold, in.Numbers<uint16_t>(in.U8()), 0);
}

void ReportPortal(BodyReader& in, IStep3Sink& sink) {
    const uint8_t ret = in.U8();
    const uint8_t map = in.U8();
    const auto [x, y, z] = in.Array<float, 3>();
    if (IsPlausiblePosition(x, y, z)) {
        sink.OnPortal(ret, map, x, y, z);
    } else if (ret != 0) {
        // A refusal needs no position, and the player must still hear of it.
        sink.OnPortal(ret, map, 0, 0, 0);
    }
}

}  // namespace

bool Topics::DispatchItems(ZqOp op, ByteView body, IStep3Sink& sink) {
    BodyReader in(body);
    switch (op.Packed()) {
        case InventoryDownload: ReportInventory(in, sink); break;
        case DeleteStorage: sink.OnItemDelete(in.U8At(0), in.U16At(1)); break;
        case AlterDurability:
        case AdjustAmount: sink.OnItemAmount(in.U8At(0), in.U16At(1), in.U32At(3)); break;
        case AlterWeaponBullet: sink.OnItemAmount(StorageCode::Embellishment, in.U16At(0), in.U16At(2)); break;
        case ItemLimits:
            if (const uint16_t maxOverlap = in.U16()) sink.OnItemLimits(maxOverlap);
            break;
        case BoxCreate: sink.OnBox(ReadCreatedBox(in), true); break;
        case BoxFixPosition: sink.OnBox(ReadLyingBox(in), false); break;
        case BoxStateChange: sink.OnBoxState(in.U16At(0), in.U32At(2), in.U8At(6)); break;
        case BoxDestroy: sink.OnBoxDestroy(in.U16()); break;
        case TakeNewResult: ReportTake(in, sink); break;
        case TakeAddResult: ReportTakeMerge(in, sink); break;
        case OffPartResult: sink.OnUnequip(in.U8()); break;
        case ThrowResult: sink.OnThrow(in.U8()); break;
        case BuySuccess: ReportPurchase(in, sink); break;
        case BuyFailure: sink.OnBuy(false, in.U32At(0), in.U32At(4), {}, in.U8At(8)); break;
        case SellResult: sink.OnSell(in.U8At(0) != 0, in.U32At(1), in.U32At(5), in.U8At(18)); break;
        case LimitedItems: sink.OnShopOpen(in.U16At(0), in.U8At(2)); break;
        case AlterMoney: sink.OnMoney(in.U32At(1), in.U32At(5)); break;
        case ForceInventoryResult: sink.OnForceInven(in.U8()); break;
        case MovePortalResult: ReportPortal(in, sink); break;
        default: return false;
    }
    return true;
}

Bytes BuildUsePotion(CombatKind kind, uint16_t index, uint32_t serial, uint8_t storage, uint16_t itemSerial) {
    return RequestWriter({7, 7}).Chrid(kind, index, serial).Item({storage, itemSerial}, 1).Frame();
}

Bytes BuildUnequip(uint8_t storage, uint16_t itemSerial) {
    return RequestWriter({7, 13}).Item({storage, itemSerial}, 0).Frame();
}

Bytes BuildTake(uint16_t box, uint16_t addSerial) {
    return RequestWriter({7, 2}).U16(box).U16(addSerial).Frame();
}

Bytes BuildThrow(uint8_t storage, uint16_t itemSerial, uint8_t num) {
    return RequestWriter({7, 5}).Item({storage, itemSerial}, num).Frame();
}

Bytes BuildItemSlots(std::span<const ItemSlot> list) {
    list = AtMost(MaxItemLines, list);
    RequestWriter request({13, 16});
    request.Count(list.size());
    for (const ItemSlot& item : list) {
        request.U8(item.Storage).U32(item.Serial).U8(item.Slot);
    }
    return request.Frame();
}

Bytes BuildNpcTalk(uint16_t store) {
    return RequestWriter({24, 10}).U8(static_cast<uint8_t>(store)).Bool(false).Frame();
}

Bytes BuildShopOpen(uint16_t store) {
    return RequestWriter({12, 17}).U16(store).Frame();
}

Bytes BuildBuy(uint16_t store, std::span<const BuyLine> list) {
    list = AtMost(MaxItemLines, list);
    RequestWriter request({12, 1});
    request.U8(static_cast<uint8_t>(store)).Count(list.size());
    for (const BuyLine& line : list) {
        request.U8(line.Storage).U32(line.GoodSerial).U8(line.Amount);
    }
    return request.Frame();
}

Bytes BuildSell(uint16_t store, std::span<const SellLine> list) {
    list = AtMost(MaxItemLines, list);
    RequestWriter request({12, 4});
    request.U16(store).Count(list.size());
    for (const SellLine& line : list) {
        request.Item({line.Storage, line.Serial}, line.Amount);
    }
    return request.Frame();
}

Bytes BuildPortal(uint8_t portal) {
    return RequestWriter({8, 1}).U8(portal).Consume({}).Frame();
}

}  // namespace zq::ZqStep3Feed
