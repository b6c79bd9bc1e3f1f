/*
 * Gives each tracked object a slot and an id from a rising counter; a handle is current while its
 * slot still holds its id. Slots are reused but ids are not, so an old handle cannot match a
 * slot's next owner.
 */
#include "Base/Handle.h"

#include <vector>

namespace zq {
namespace {

struct SlotTable {
    std::vector<uint64_t> Ids;
    std::vector<uint32_t> Free;
    uint64_t LastId = 0;
};

SlotTable& Table() {
    static auto* table = new SlotTable;  // never freed: static objects may hold handles to the very end
    return *table;
}

}  // namespace

const uint64_t* Tracked::_slotIds = nullptr;

Tracked::Tracked() : _id(++Table().LastId) {
    SlotTable& table = Table();
    if (table.Free.empty()) {
        _slot = static_cast<uint32_t>(table.Ids.size());
        table.Ids.push_back(_id);
        // Growing may move the ids, and IsCurrent reads them through this pointer.
        _slotIds = table.Ids.data();
    } else {
        _slot = table.Free.back();
        table.Free.pop_back();
        table.Ids[_slot] = _id;
    }
}

void Tracked::Retire() {
    // The destructor comes here again after an early Retire; freeing the slot twice would let two
    // objects share it.
    if (!IsAlive()) return;
    Table().Ids[_slot] = 0;
    Table().Free.push_back(_slot);
}

}  // namespace zq
