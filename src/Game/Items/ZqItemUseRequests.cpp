#include "Base/Text.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqItemResults.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqItemUse {

Bytes Pos(ZqOp op, size_t length, const std::function<void(ByteWriter&)>& fill) {
    ByteWriter body;
    fill(body);
    Bytes bytes = body.Take();
    // A fixed layout: whatever the writer left out stays zero, and nothing grows past the length.
    bytes.resize(length, 0);
    return ZqWire::Build(op, bytes);
}

namespace {

Bytes Serial16(ZqOp op, uint16_t serial) {
    return Pos(op, 2, [&](ByteWriter& out) { out.U16(serial); });
}

/// The bag position of an item: storage 0, the serial and a zero.
void BagPlace(ByteWriter& out, uint16_t serial) {
    out.U8(StorageCode::Bag).U16(serial).U8(0);
}

}  // namespace

Bytes BuildAddBag(uint16_t serial) {
    return Serial16({7, 21}, serial);
}

Bytes BuildInvenChange(uint8_t type, uint8_t sub, uint16_t serial) {
    return Pos({type, sub}, 6, [&](ByteWriter& out) { BagPlace(out, serial), out.U16(NoItemSerial); });
}

Bytes BuildUnitDelivery(uint8_t slot, uint8_t store, int16_t x, int16_t y, int16_t z) {
    return Pos({23, 13}, 8, [&](ByteWriter& out) { out.U8(slot).U8(store).I16(x).I16(y).I16(z); });
}

Bytes BuildTown(uint16_t serial) {
    return Serial16({4, 26}, serial);
}

Bytes BuildTrap(uint16_t skill, int16_t x, int16_t y, int16_t z, uint16_t serial) {
    return Pos({17, 27}, 16, [&](ByteWriter& out) {
        out.U16(skill).I16(x).I16(y).I16(z).U16(serial).U16(0xFFFF).U16(0xFFFF).U16(0xFFFF);
    });
}

Bytes BuildSiege(uint16_t serial) {
    return Serial16({28, 1}, serial);
}

Bytes BuildSiegeRelease() {
    return Pos({28, 4}, 1, [](ByteWriter&) {});
}

Bytes BuildRecover(uint16_t serial) {
    return Serial16({7, 26}, serial);
}

Bytes BuildExchange(uint16_t boxIndex, uint16_t serial) {
    return Pos({7, 30}, 4, [&](ByteWriter& out) { out.U16(boxIndex).U16(serial); });
}

Bytes BuildFirecracker(uint16_t serial) {
    return Pos({7, 37}, 4, [&](ByteWriter& out) { out.U16(serial); });
}

Bytes BuildRadar(uint16_t serial) {
    return Pos({7, 49}, 10, [&](ByteWriter& out) {
        out.U8(StorageCode::Bag).U16(serial).U8(1).U16(0xFFFF).U16(0xFFFF).U16(0xFFFF);
    });
}

Bytes BuildNpcLink(uint16_t serial) {
    return Pos({7, 59}, 4, [&](ByteWriter& out) { BagPlace(out, serial); });
}

Bytes BuildEmbellish(uint16_t serial, uint16_t change) {
    return Pos({7, 11}, 6, [&](ByteWriter& out) { BagPlace(out, serial), out.U16(change); });
}

ZqOp OpOf(ByteView frame) {
    try {
        const std::optional<FrameView> view = ZqWire::TryRead(frame);
        return view ? view->Op : ZqOp{};
    } catch (const std::exception&) {
        return {};
    }
}

int32_t SiegeText(int code) {
    constexpr int32_t Texts[] = {1561, 1570, 1562, 1563, 1564, 1564, 1565, 1566, 1567, 1568, 1569};
    return code >= 1 && code <= 11 ? Texts[code - 1] : 1570;
}

int32_t UnitDeliveryText(int code) {
    if (code == 7 || code == 10 || code == 11) return 665;
    return code >= 1 && code <= 27 ? 658 + code : 0;
}

int32_t InvenChangeText(int err) {
    return err == 23 ? 2831 : 637;
}

std::string NpcLinkText(int err) {
    switch (err) {
        case 1: return "Network Data Type Error";
        case 2: return "Not Npclink Item.";
        case 3: return "Server Data Error.";
        default: return ZqItemResults::Text(7, 60, err).value_or("");
    }
}

std::string ResultText(int type, int sub, int code) {
    if (type == 7 && sub == 60) return NpcLinkText(code);
    return ZqItemResults::Text(type, sub, code).value_or("");
}

std::string BoxResultText(int err, int needSlots) {
    if (err == 3 && needSlots > 0) {
        return ZqLang::F(901940, "Not enough space in the inventory. Free slots needed: %d", needSlots);
    }
    return ZqItemResults::Text(7, 31, err).value_or("");
}

namespace Data {
namespace {

std::optional<Json> Loaded;

Json Read() {
    Json root = Json::Object();
    const Path path = PathOverride.value_or(DataFolder() / "ui" / "item_use.json");
    ReadDataFile(path.filename().string(),
                 [&](const Json& file) {
                     if (file.IsObject()) root = file;
                 },
                 {.Folder = path.parent_path(), .Label = "item_use.json"});
    return root;
}

int Number(const Json& value) {
    return value.ToInt(0);
}

}  // namespace

const Json& Root() {
    if (!Loaded) Loaded = Read();
    return *Loaded;
}

void ResetForTests() {
    Loaded.reset();
}

const Json* Get(std::string_view section, int index) {
    const Json* entries = Root().Obj(section);
    if (entries == nullptr) return nullptr;
    const Json& entry = (*entries)[ToText(index)];
    return entry.IsNull() ? nullptr : &entry;
}

PotionEntry Potion(int index) {
    const Json* entry = Get("potion", index);
    if (entry == nullptr || !entry->IsArray() || entry->Size() <= 2) return {};
    const Json& targets = (*entry)[1];
    if (!targets.IsArray() || targets.Size() != 4) return {};
    PotionEntry potion{.Kind = Number((*entry)[0]), .CooldownMs = Number((*entry)[2])};
    for (size_t i = 0; i < 4; ++i)
        potion.Targets[i] = Number(targets[i]);
    return potion;
}

std::array<int, 2> Recovery(int index) {
    const Json* entry = Get("recovery", index);
    if (entry == nullptr || !entry->IsArray() || entry->Size() != 2) return {0, 0};
    return {Number((*entry)[0]), Number((*entry)[1])};
}

bool NpcLinkReusable(int index) {
    const Json* entry = Get("npclink", index);
    return entry != nullptr && Number(*entry) == 1;
}

std::optional<std::string> NpcLinkService(int index) {
    const Json* entry = Get("npclink_svc", index);
    if (entry == nullptr || !entry->IsString()) return std::nullopt;
    return entry->ToStr();
}

int TrapType(int index) {
    const Json* entry = Get("trap", index);
    return entry == nullptr ? 0 : Number(*entry);
}

std::optional<std::string> MapCode(int section, int index) {
    const Json* entry = Get(section == 21 ? "map" : "town", index);
    if (entry == nullptr || !entry->IsString()) return std::nullopt;
    return entry->ToStr();
}

}  // namespace Data
}  // namespace zq::ZqItemUse
