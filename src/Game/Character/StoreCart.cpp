/*
 * Keeps the shop window's cart and decides what may enter it; sending is left to Step3Store.
 * Purchase lines claim bag slots, while sale lines refer to items by serial and are looked up in
 * the bag when needed. The add methods return 0 when the line was added, a text number when the
 * player should be told why not, and -1 when there is nothing to say. Once a side is sent, its
 * lines can be neither added nor taken out singly.
 */
#include <algorithm>

#include "Game/Character/Step3Model.h"
#include "Game/Character/Step3Store.h"
#include "Game/Tables/ItemDef.h"

namespace zq {
namespace {

constexpr int UnitKeyClientTable = 19;

bool IsUnitKey(const ItemDef* def) {
    return def != nullptr && static_cast<int>(def->Table) == UnitKeyClientTable;
}

}  // namespace

// Lines without a slot all carry -1, so a negative slot must not match them. The pointer holds
// only until Buys changes.
const CartBuyLine* ZqStoreCart::BuyAt(int slot) const {
    if (slot < 0) return nullptr;
    const auto found = std::ranges::find(Buys, slot, &CartBuyLine::Slot);
    return found != Buys.end() ? &*found : nullptr;
}

bool ZqStoreCart::SlotFree(const Step3Model& s, int slot) const {
    // Slots count through all bags, so 3 bags give 0 to 59. A slot is also taken when another
    // purchase claims it or an item being unequipped is to land there.
    return slot >= 0 && slot < s.BagNum * Step3Model::BagSlots && !s.Inventory.BagAt(slot) && !BuyAt(slot) &&
           !s.Inventory.ReservedForUnequip(slot);
}

int ZqStoreCart::FreeSlot(const Step3Model& s, int currentBag) const {
    // The bag on view comes first: with bag 2 shown, slots 40 to 59 are tried before the search
    // starts again at 0.
    if (currentBag >= 0 && currentBag < s.BagNum) {
        for (int at = 0; at < Step3Model::BagSlots; ++at) {
            if (SlotFree(s, currentBag * Step3Model::BagSlots + at)) return currentBag * Step3Model::BagSlots + at;
        }
    }
    for (int slot = 0; slot < s.BagNum * Step3Model::BagSlots; ++slot) {
        if (SlotFree(s, slot)) return slot;
    }
    return -1;
}

int ZqStoreCart::PlaceBuy(const Step3Model& s, int slot, int currentBag) const {
    return SlotFree(s, slot) ? slot : FreeSlot(s, currentBag);
}

int ZqStoreCart::AddBuy(uint32_t good, const ItemDef* def, int amount, int slot) {
    if (def == nullptr || amount < 1 || BuySent) return -1;
    if (Buys.size() >= MaxLines) return TextTooMany;
    if (slot >= 0 && BuyAt(slot)) return TextNoSlot;
    Buys.push_back({good, def, def->Overlap() ? amount : 1, slot});
    return 0;
}

std::optional<CartBuyLine> ZqStoreCart::TakeBuyAt(int slot) {
    if (BuySent || slot < 0) return std::nullopt;
    const auto found = std::ranges::find(Buys, slot, &CartBuyLine::Slot);
    if (found == Buys.end()) return std::nullopt;
    // Copied before the erase, which would invalidate the found line.
    CartBuyLine line = *found;
    Buys.erase(found);
    return line;
}

int ZqStoreCart::SellRefusal(const InvItem* it, int storeTrade, int listed) {
    const ItemDef* def = it != nullptr ? it->Def() : nullptr;
    if (def == nullptr) return -1;
    if (!def->Sellable()) return TextNotSellable;
    const bool unitStore = storeTrade == UnitStoreTrade;
    // Both sides must agree: the unit store takes nothing but unit keys, and other stores take
    // none.
    if (IsUnitKey(def) != unitStore) return TextWrongStore;
    if (IsUnitKey(def) && listed > 0) return TextOneUnit;
    return 0;
}

int ZqStoreCart::AddSell(const HeldItem& it, int amount) {
    // An item can be listed only once, so a second call does not raise its amount.
    if (!it || amount < 1 || it->Storage != StorageCode::Bag || SellSent || Selling(it)) return -1;
    if (const int refusal = SellRefusal(it.get(), StoreTrade, static_cast<int>(Sells.size())); refusal != 0) {
        return refusal;
    }
    if (Sells.size() >= MaxLines) return TextTooMany;
    const ItemDef* def = it->Def();
    Sells.push_back(
        {it->Serial, def->Overlap() ? std::min<int>(amount, std::max<int>(1, static_cast<int>(it->Amount()))) : 1});
    return 0;
}

bool ZqStoreCart::RemoveSell(const HeldItem& it) {
    if (!it || SellSent || !Selling(it)) return false;
    std::erase_if(Sells, [&](const CartSellLine& line) { return line.Serial == it->Serial; });
    return true;
}

bool ZqStoreCart::Selling(uint16_t serial) const {
    return std::ranges::find(Sells, serial, &CartSellLine::Serial) != Sells.end();
}

int ZqStoreCart::SellAmount(const HeldItem& it) const {
    if (!it) return 0;
    const auto found = std::ranges::find(Sells, it->Serial, &CartSellLine::Serial);
    return found != Sells.end() ? found->Amount : 0;
}

HeldItem ZqStoreCart::SellItem(const Step3Model& s, size_t i) const {
    if (i >= Sells.size()) return nullptr;
    HeldItem item = s.Items.Find(Sells[i].Serial);
    // An item can keep its serial in another storage, where it is no longer for sale.
    return item && item->Storage == StorageCode::Bag ? item : nullptr;
}

bool ZqStoreCart::DropGone(const Step3Model& s) {
    if (SellSent) return false;
    return std::erase_if(Sells, [&](const CartSellLine& line) {
               const HeldItem item = s.Items.Find(line.Serial);
               return !item || item->Storage != StorageCode::Bag;
           }) > 0;
}

HeldItem ZqStoreCart::UnitKeySale(const Step3Model& s) const {
    // Looking at the first line is enough, because AddSell admits a key only while the list is
    // empty and later lines go behind it.
    const HeldItem first = SellItem(s, 0);
    return first && IsUnitKey(first->Def()) ? first : nullptr;
}

bool ZqStoreCart::RefusalInBox(int text) {
    // The remaining refusals, such as 474, 476 and 477, give false, as do 0 and -1.
    return text == 470 || text == 471 || text == 472 || text == 478 || text == 479 || text == 480;
}

}  // namespace zq
