/*
 * Keeps the character's personal miners, the two battery slots and the ore storage in step with
 * the server. Requests note what their answers will need and most raise a mark; OnPacket and the
 * other On methods then change the state. A battery put into a miner stays in the item model with
 * the storage code InMiner, so BatteryBack can find it again and return it to the bag. Install and
 * Collect share one time gap through LastAct, and inserting and extracting a battery share
 * BatteryMark.
 */
#include "Game/Field/ZqMiners.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqFieldBag.h"
#include "Game/Field/ZqMining.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/FieldRecords.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq {
namespace {

// The item index given to a returned battery when the model holds none to take it from.
constexpr uint16_t FallbackBatteryIndex = 6;

}  // namespace

void ZqMiners::SayText(int id) const {
    if (Say) Say(ZqStep3Data::Text(id));
}

// True only when Send took the frame; callers record times, slots and marks after that, so a
// failed send changes none of them.
bool ZqMiners::SendLogged(const Bytes& frame, const std::string& line) {
    if (!Send || !Send(frame)) return false;
    if (Log) Log(line);
    return true;
}

bool ZqMiners::Install(uint16_t item, uint8_t area, float nowSec) {
    // LastAct is also set by Collect, so a collected miner delays the next install and an
    // installed one the next collect, each by its own gap.
    if (nowSec - LastAct < InstallGapSec) {
        SayText(TextInstallSoon);
        return false;
    }
    if (!SendLogged(ZqFieldFeed::AmpInstall(area, item), Format("{0} install miner item {1} in mine area {2}",
                                                                Op::personal_automine_install_clzo, item, area)))
        return false;
    // Only a request that went out starts the gap; after a failed send the player may try again at
    // once.
    LastAct = nowSec;
    Pending.Raise(Now());
    return true;
}

bool ZqMiners::Collect(uint16_t item, float nowSec) {
    // Miners is keyed by the item serial, while the request also needs the object serial stored in
    // the entry. The entry stays until OnUninstalled confirms the removal.
    const auto found = Miners.find(item);
    if (found == Miners.end()) return false;
    if (nowSec - LastAct < CollectGapSec) {
        SayText(TextCollectSoon);
        return false;
    }
    if (!SendLogged(ZqFieldFeed::AmpUninstall(found->second.Obj, item),
                    Format("{0} collect miner {1}", Op::personal_automine_uninstall_clzo, found->second.Obj)))
        return false;
    LastAct = nowSec;
    return true;
}

bool ZqMiners::MakeStorage(uint32_t avatar) {
    // Pending is shared with Install, so an unanswered install holds this request back as well.
    if (Pending.Raised) return false;
    if (!SendLogged(ZqFieldFeed::AmpMakeStorage(avatar),
                    Format("{0} make storage", Op::personal_amine_make_storage_clzo)))
        return false;
    Pending.Raise(Now());
    return true;
}

bool ZqMiners::InsertBattery(int slot, const HeldItem& item) {
    const MinerInfo* own = Own();
    // The item must lie in the bag, be a battery and still be known to the model by its serial,
    // since a held item can have left the model meanwhile. A null item gets the text for a wrong
    // battery; a missing miner has its own.
    if (!own || !item || item->Storage != StorageCode::Bag || item->Table != ZqField::TblBattery ||
        !_step3.Items.Contains(item->Serial)) {
        SayText(own ? TextNotBattery : TextNoMiner);
        return false;
    }
    // There are two battery slots, 0 and 1, and a filled one has to be emptied first.
    if (slot < 0 || slot > 1 || Battery[slot] != NoSerial) return false;
    if (!SendLogged(
            ZqFieldFeed::AmpBatteryInsert(own->Obj, static_cast<uint8_t>(slot), item->Serial),
            Format("{0} battery {1} into slot {2}", Op::personal_automine_battery_insert_clzo, item->Serial, slot)))
        return false;
    // The answer is applied from these two values, as its body is not read. The battery itself
    // stays in the bag until then.
    InsertSlot = slot;
    InsertSerial = item->Serial;
    BatteryMark.Raise(Now());
    return true;
}

bool ZqMiners::ExtractBattery(int slot) {
    const MinerInfo* own = Own();
    if (slot < 0 || slot > 1 || !own || Battery[slot] == NoSerial) return false;
    // The bag position is part of the request, so it must be found before sending; a full bag ends
    // the attempt with a message.
    const std::optional<int> bag = ZqFieldBag::FreeSlot(_step3);
    if (!bag) {
        SayText(TextBagFull);
        return false;
    }
    if (!SendLogged(ZqFieldFeed::AmpBatteryExtract(own->Obj, static_cast<uint8_t>(slot), static_cast<uint8_t>(*bag)),
                    Format("{0} battery slot {1} -> bag {2}", Op::personal_automine_battery_extract_clzo, slot, *bag)))
        return false;
    ExtractSlot = slot;
    // Kept so that BatteryBack can try the same position first when the answer arrives.
    ExtractBag = *bag;
    BatteryMark.Raise(Now());
    return true;
}

bool ZqMiners::SelectOre(int ore) {
    const MinerInfo* own = Own();
    if (!own) {
        SayText(TextNoMiner);
        return false;
    }
    // An ore outside 0 to 4 is sent as the nearest bound, so 9 goes out as 4. Ore itself changes
    // only when the server answers.
    return SendLogged(ZqFieldFeed::AmpSelectOre(own->Obj, static_cast<uint8_t>(std::clamp(ore, 0, 4))),
                      Format("{0} ore {1}", Op::personal_automine_selore_clzo, ore));
}

bool ZqMiners::PopOre(int slot) {
    const auto found = Storage.find(slot);
    if (found == Storage.end()) return false;
    const std::optional<int> bag = ZqFieldBag::FreeSlot(_step3);
    if (!bag) {
        SayText(TextBagFull);
        return false;
    }
    const ZqFieldFeed::StoredOre& ore = found->second;
    // Dur is the size of the stack. One above MostPerTake is taken out over several requests, and
    // the storage keeps its amount until OnPopOre.
    const auto count = static_cast<uint8_t>(std::min<uint32_t>(MostPerTake, ore.Dur));
    if (!SendLogged(
            ZqFieldFeed::AmpPopOre(ore.Serial, count, static_cast<uint8_t>(slot), static_cast<uint8_t>(*bag)),
            Format("{0} pop ore slot {1} serial {2} x{3}", Op::personal_automine_popore_clzo, slot, ore.Serial, count)))
        return false;
    PopSlot = slot;
    return true;
}

bool ZqMiners::StorageWindow(bool open) {
    return SendLogged(ZqFieldFeed::AmpStorageUi(open),
                      Format("{0} storage window {1}", Op::personal_amine_storageui_open_clzo, open ? 1 : 0));
}

bool ZqMiners::ControlWindow(bool open) {
    ControlOpen = open;
    return SendLogged(ZqFieldFeed::AmpControlUi(open),
                      Format("{0} control window {1}", Op::personal_amine_infoui_open_clzo, open ? "open" : "closed"));
}

// Returns a battery from the miner to the bag, even when the server gives it a new serial. It
// looks for the old item by the serial, then by the miner slot, then takes any battery marked
// InMiner. With serial 41 in slot 0 and an answer naming 77, item 41 is found by its slot,
// removed, and 77 is inserted with the same item index.
void ZqMiners::BatteryBack(uint16_t serial, uint32_t dur, int minerSlot, std::optional<int> bagSlot) {
    HeldItem candidate = _step3.Items.Find(serial);
    // An item with this serial that is not in the miner cannot be the battery coming back, so the
    // search goes on.
    if (candidate && candidate->Storage != InMiner) candidate = nullptr;
    if (!candidate && minerSlot >= 0 && minerSlot <= 1 && Battery[minerSlot] != NoSerial)
        candidate = _step3.Items.Find(Battery[minerSlot]);
    // The last resort, which OnUninstalled depends on for a changed serial, since it passes no
    // miner slot.
    if (!candidate)
        candidate = _step3.Items.FindIf(
            [](const InvItem& item) { return item.Storage == InMiner && item.Table == ZqField::TblBattery; });
    // Clears the slot under the new serial as well as the old one, or it would go on naming an
    // item that has left the miner.
    for (uint16_t& held : Battery) {
        if (held == serial || (candidate && held == candidate->Serial)) held = NoSerial;
    }
    // A full bag has no free position; the server's own choice is then the only place that is not taken.
    const auto place = [&] {
        // With position 12 asked for and still free, 12 is used; if it is taken and 3 is the first
        // free one, 3 is used; with a full bag it is 12 again, or -1 when none was asked for.
        if (bagSlot && !_step3.Inventory.BagAt(*bagSlot)) return *bagSlot;
        return ZqFieldBag::FreeSlot(_step3).value_or(bagSlot.value_or(-1));
    };
    // The serial is unchanged, so the same item is moved and given the server's remaining charge.
    if (candidate && candidate->Serial == serial) {
        // The place is found while the battery is still in the miner, or its own old slot would count as taken.
        const int at = place();
        candidate->Storage = StorageCode::Bag;
        candidate->Slot = at;
        candidate->Dur = dur;
        _step3.Touch();
        return;
    }
    uint16_t index = FallbackBatteryIndex;
    if (candidate) {
        // The index has to be read before the old item is removed, because the new one is made
        // from it.
        index = candidate->Index;
        _step3.Items.Remove(candidate->Serial);
    }
    // The model already holds this serial elsewhere, so a second item with it must not be
    // inserted.
    if (_step3.Items.Contains(serial)) {
        _step3.Touch();
        return;
    }
    _step3.Inventory.Insert(StorageCode::Bag, ZqField::TblBattery, index, serial, dur, place());
}

void ZqMiners::OnInstalled(const StructureAppear& record, uint32_t avatar) {
    Pending.Lower();
    // Miners of other characters are not recorded.
    if (record.MasterSerial != avatar) return;
    // The same miner told again, as after the owner's items were numbered anew, keeps only its newest item serial.
    std::erase_if(Miners, [&](const auto& entry) { return entry.second.Obj == record.Serial; });
    // The item serial is the key because the uninstall and state messages name the miner by it.
    Miners[record.ItemSerial] = {.Obj = record.Serial,
                                 .Index = record.Index,
                                 .Rec = record.RecIndex,
                                 .Item = record.ItemSerial,
                                 .Filled = record.FilledSlots};
    Battery = {NoSerial, NoSerial};
}

uint32_t ZqMiners::OnUninstalled(ByteView body) {
    using Uninstall = _personal_automine_uninstall_zocl;
    const Uninstall gone = DecodeRecord<Uninstall>(body);
    // Only the batteries that the body holds come back, however many its count names.
    const size_t whole = (body.size() - std::min(body.size(), WireEnd(&Uninstall::byBatteryNum))) /
                         WireSize<_personal_automine_uninstall_zocl____battery>;
    // The smallest of three limits counts: the number in the message, the room in the record and
    // the whole entries present. A count of 2 with bytes for one battery returns one. The inner
    // minimum above stops the unsigned subtraction from wrapping when the body ends before the
    // battery list.
    const size_t returned = std::min({size_t{gone.byBatteryNum}, gone.battery.size(), whole});
    Miners.erase(gone.wItemSerial);
    // Each battery is placed before the next one looks for a position, so two of them do not get
    // the same free one.
    for (size_t k = 0; k < returned; ++k)
        BatteryBack(gone.battery[k].wItemSerial, gone.battery[k].dwDur, -1, std::nullopt);
    // The miner is gone, so serials that no returned battery matched are dropped too.
    Battery = {NoSerial, NoSerial};
    if (gone.byDelType == 1) SayText(TextDestroyed);
    // The caller gets the serial of the object that was removed.
    return gone.dwObjSerial;
}

void ZqMiners::OnStorageChanges(ByteView body) {
    const auto mined = ZqWire::Read<_personal_amine_mineore_zocl>(body);
    const auto changes = EntriesOf(mined.change, mined.byChangeNum);
    for (const _personal_amine_mineore_zocl___change& change : changes) {
        const auto count = static_cast<uint8_t>(change.dwCount);
        // A stack already stored under this serial keeps its place and gets the new amount in
        // place of the old: 10 followed by a change of 12 is 12, not 22.
        int slot = -1;
        for (const auto& [place, ore] : Storage) {
            if (ore.Serial == change.wItemSerial) slot = place;
        }
        // Runs only for a serial not found above and takes the lowest free place. When the storage
        // is full, slot stays -1 and the change is dropped.
        for (int free = 0; slot < 0 && free < StorageSlots; ++free) {
            if (!Storage.contains(free)) slot = free;
        }
        if (slot >= 0) Storage[slot] = {.Index = change.wOreIndex, .Dur = count, .Serial = change.wItemSerial};
    }
    if (Log) Log(Format("{0} storage changes {1}", Op::personal_amine_mineore_zocl, changes.size()));
}

// The stack is found by the serial in the answer; PopSlot is not used for it, only cleared.
void ZqMiners::OnPopOre(ByteView body) {
    const auto popped = ZqWire::Read<_personal_automine_popore_zocl>(body);
    const uint16_t serial = popped.wItemSerial;
    const uint8_t count = popped.byNum;
    for (auto it = Storage.begin(); it != Storage.end(); ++it) {
        if (it->second.Serial != serial) continue;
        // Copied because the erase below destroys the entry, while its index is still needed for
        // the bag item.
        const ZqFieldFeed::StoredOre ore = it->second;
        // A stack above what one request may take keeps the rest in the storage.
        if (ore.Dur > count) {
            // A stack of 120 with 100 taken keeps 20; one of exactly 100 is erased.
            it->second.Dur -= count;
        } else {
            Storage.erase(it);
        }
        if (!_step3.Items.Contains(serial))
            _step3.Inventory.Insert(StorageCode::Bag, ZqField::TblOre, ore.Index, serial, count);
        // The loop has to end here, since an erased entry leaves the iterator invalid for the next
        // step.
        break;
    }
    PopSlot = -1;
    if (Log) Log(Format("{0} pop ore {1} x{2}", Op::personal_automine_popore_zocl, serial, count));
}

// True means that the message was one of the miners', even when nothing changed; an operation not
// listed gives false.
bool ZqMiners::OnPacket(ZqOp op, ByteView body) {
    // Each message is read once its catalogue entry allows the body's length; the rest are not the miners'.
    if (!ZqMessages::Fits(op, false, body)) return false;
    switch (op.Key()) {
        case Op::personal_amine_make_storage_zocl.Key():
            Pending.Lower();
            HasBox = true;
            // The server sends the gold that is left, so the price is not subtracted here.
            _step3.Gold = ZqWire::Read<_personal_amine_make_storage_zocl>(body).dwLeftGold;
            _step3.Touch();
            StorageWindow(true);
            if (ShowStorage) ShowStorage();
            return true;
        case Op::personal_automine_download_zocl.Key():
            HasBox = ZqFieldFeed::AmpDownload(body, [this] { return _step3.Inventory.AllocSerial(); }, Storage);
            return true;
        case Op::personal_automine_selore_zocl.Key():
            Ore = std::clamp<int>(ZqWire::Read<_personal_automine_selore_zocl>(body).byOreIndex, 0, 4);
            return true;
        case Op::personal_automine_battery_insert_zocl.Key():
            // After a timeout or an error the pair is unset, and a late answer then puts no
            // battery into a slot.
            if (InsertSerial != NoSerial && InsertSlot >= 0 && InsertSlot <= 1) {
                Battery[InsertSlot] = InsertSerial;
                if (const HeldItem item = _step3.Items.Find(InsertSerial)) {
                    BatteryDur[InsertSlot] = item->Dur;
                    // The item is marked rather than removed, which is what BatteryBack searches
                    // for later.
                    item->Storage = InMiner;
                    _step3.Touch();
                }
                if (Log)
                    Log(Format("{0} battery {1} in slot {2}", Op::personal_automine_battery_insert_zocl, InsertSerial,
                               InsertSlot));
            }
            InsertSlot = -1;
            InsertSerial = NoSerial;
            BatteryMark.Lower();
            return true;
        case Op::personal_automine_battery_extract_zocl.Key(): {
            const auto out = ZqWire::Read<_personal_automine_battery_extract_zocl>(body);
            if (out.byErrCode == 1) return true;
            // A bag position of -1 means that none was asked for and is passed on as no wish.
            BatteryBack(out.wItemSerial, out.dwDur, ExtractSlot,
                        ExtractBag >= 0 ? std::optional<int>(ExtractBag) : std::optional<int>());
            ExtractSlot = ExtractBag = -1;
            BatteryMark.Lower();
            if (Log) Log(Format("{0} battery {1} out", Op::personal_automine_battery_extract_zocl, out.wItemSerial));
            return true;
        }
        case Op::personal_amine_mineore_zocl.Key(): OnStorageChanges(body); return true;
        case Op::personal_automine_popore_zocl.Key(): OnPopOre(body); return true;
        case Op::personal_automine_stop_zocl.Key():
            SayText(ZqWire::Read<_personal_automine_stop_zocl>(body).byFull == 1 ? TextStoppedFull : TextStopped);
            return true;
        case Op::personal_amine_errmsg_zocl.Key(): {
            const uint8_t code = ZqWire::Read<_personal_amine_errmsg_zocl>(body).byErrCode;
            Pending.Lower();
            InsertSlot = -1;
            InsertSerial = NoSerial;
            if (Say) Say(MineText(code));
            if (Log) Log(Format("{0} miner error {1}", Op::personal_amine_errmsg_zocl, code));
            return true;
        }
        case Op::personal_amine_infoui_open_zocl.Key(): {
            const auto info = ZqWire::Read<_personal_amine_infoui_open_zocl>(body);
            // This answer brings only the charge of both slots; which batteries they hold is left
            // as it was.
            BatteryDur = {info.dwBatteryDur[0], info.dwBatteryDur[1]};
            return true;
        }
        case Op::personal_automine_attacked_zocl.Key(): SayText(TextAttacked); return true;
        case Op::personal_automine_current_state_zocl.Key(): {
            const auto state = ZqWire::Read<_personal_automine_current_state_zocl>(body);
            // A state for a miner that is not in the list is ignored rather than creating an
            // entry.
            if (const auto found = Miners.find(state.wItemSerial); found != Miners.end()) {
                found->second.Filled = state.byFilledSlotCnt;
                found->second.Gauge = state.dwGauge;
            }
            return true;
        }
        default: return false;
    }
}

void ZqMiners::Tick(int64_t nowMs) {
    Pending.Tick(nowMs);
    // One mark serves both directions, so its timeout forgets the insert and the extract together.
    // A late insert answer then finds no serial and changes nothing, while Pending has no such
    // details to clear.
    if (BatteryMark.Tick(nowMs)) {
        InsertSlot = ExtractSlot = ExtractBag = -1;
        InsertSerial = NoSerial;
    }
}

}  // namespace zq
