/*
 * Mirrors the auto-mining machine for one character, sends its requests and folds the answers into
 * the mirror. An info packet replaces the whole state, a state packet adds one piece of ore, and a
 * result packet settles a start, stop or charge. The handlers take neither the charged seconds nor
 * the emptied slot from the answers, so PendingSeconds, OutSlot and OutCount remember what was
 * asked.
 */
#include "Game/Field/ZqMachine.h"

#include <algorithm>
#include <charconv>

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqFieldBag.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {}  // namespace

uint32_t ZqMachine::ChargeSeconds(int64_t gold) {
    if (gold <= 0) return 0;
    // Past a day's price the product would only be cut down again; stopping there also keeps it from overflowing.
    if (gold >= int64_t(GoldPerDay)) return FullDay;
    // Multiplying before dividing keeps the precision, and the division rounds down: 100 gold
    // gives 100 * 86400 / 5000 = 1728 seconds, 2500 gold gives 43200.
    return static_cast<uint32_t>(gold * int64_t(FullDay) / int64_t(GoldPerDay));
}

int64_t ZqMachine::ParseGold(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c != ',') digits += c;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must reach the end of the text: "1,500" gives 1500, while "12a", an empty field
    // or a value too large for 64 bits gives 0. A leading minus is read, so "-5" gives -5, which
    // Charge turns down as below MinGold.
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

void ZqMachine::SayText(int id) const {
    if (Say) Say(ZqStep3Data::Text(id));
}

// The line is logged only once Send took the frame, so the log shows no request that failed to go
// out.
bool ZqMachine::SendLogged(const Bytes& frame, const std::string& line) {
    if (!Send || !Send(frame)) return false;
    if (Log) Log(line);
    return true;
}

// Without data this asks for it and returns false; the window then opens through Opened when the
// info packet arrives. OpenAsked tells that packet from one that no opening asked for.
bool ZqMachine::Open() {
    if (Info) return true;
    if (SendLogged(ZqFieldFeed::MachineOpen(), Format("{0} machine open", Op::open_ui))) OpenAsked = true;
    return false;
}

void ZqMachine::Close() {
    SendLogged(ZqFieldFeed::MachineClose(), Format("{0} machine close", Op::close_ui));
    // The next Open then asks for fresh data instead of showing the old mirror.
    Info = false;
}

bool ZqMachine::Start() {
    return SendLogged(ZqFieldFeed::MachineStart(), Format("{0} machine start", Op::start_work_machine));
}

bool ZqMachine::Stop() {
    return SendLogged(ZqFieldFeed::MachineStop(), Format("{0} machine stop", Op::stop_work_machine));
}

bool ZqMachine::SelectOre(int ore) {
    // The ore can change only while the machine stands still, and choosing the current one again
    // sends nothing.
    if (Working || ore == Ore || ore < 0 || ore > 4) return false;
    Ore = ore;
    return SendLogged(ZqFieldFeed::MachineOre(static_cast<uint8_t>(ore)),
                      Format("{0} machine ore {1}", Op::select_ore_type, ore));
}

bool ZqMachine::Charge(int64_t gold) {
    if (gold < int64_t(MinGold)) {
        if (Say) Say(Fill(FillStyle::Bare, ZqStep3Data::Text(TextNoGold), MinGold, ZqStep3Data::Text(TextGold)));
        return false;
    }
    const uint32_t seconds = ChargeSeconds(gold);
    const auto paid = static_cast<uint32_t>(std::min<int64_t>(gold, UINT32_MAX));
    // OnResult receives just a request and a code, so the time to add to Gauge has to be kept
    // here.
    PendingSeconds = seconds;
    return SendLogged(ZqFieldFeed::MachineCharge(seconds, paid),
                      Format("{0} charge {1} gold = {2} s", Op::battery_charge, paid, seconds));
}

bool ZqMachine::GetOut(int slot) {
    if (slot < 0 || slot >= Slots || SlotsHeld[slot].Amount <= 0) return false;
    // OutSlot and OutCount describe a single take-out; a second one would overwrite them before
    // the first is answered.
    if (OutMark.Raised) return false;
    const std::optional<int> bag = ZqFieldBag::FreeSlot(_step3);
    if (!bag) {
        SayText(TextBagFull);
        return false;
    }
    const ZqFieldFeed::MachineSlot& held = SlotsHeld[slot];
    // The count travels as one byte. A stack of 300 asks for 255 and leaves 45 for another
    // take-out.
    const int count = std::min(MostPerTake, held.Amount);
    // The request names a slot by page and place: with 40 slots a page, slot 57 is page 1, place
    // 17.
    const auto page = static_cast<uint8_t>(slot / ZqFieldFeed::PageSlots);
    const auto place = static_cast<uint8_t>(slot % ZqFieldFeed::PageSlots);
    if (!SendLogged(ZqFieldFeed::MachineGetOut(page, place, held.Table, held.Index, static_cast<uint8_t>(*bag),
                                               static_cast<uint8_t>(count)),
                    Format("{0} get out slot {1} x{2} -> bag {3}", Op::pt_automine_getoutore_clzo, slot, count, *bag)))
        return false;
    // Recorded after the send, so a request that did not go out leaves nothing in flight.
    OutSlot = slot;
    OutCount = count;
    OutMark.Raise(NowMs ? NowMs() : 0);
    return true;
}

void ZqMachine::OnGetOut(ByteView body) {
    const auto answer = ZqWire::Read<_pt_automine_getoutore_zocl>(body);
    const uint8_t code = answer.byErrCode;
    const uint16_t serial = answer.wItemSerial;
    // With no take-out in flight OutSlot is -1, and the answer then changes no slot.
    if (code == 0 && OutSlot >= 0 && OutSlot < Slots) {
        ZqFieldFeed::MachineSlot& slot = SlotsHeld[OutSlot];
        const int moved = std::min(OutCount, slot.Amount);
        // The item enters the bag under the server's serial; one that the model already holds is
        // not inserted twice.
        if (!_step3.Items.Contains(serial) && moved > 0)
            _step3.Inventory.Insert(StorageCode::Bag, slot.Table, slot.Index, serial, static_cast<uint32_t>(moved));
        // Only what was asked left the machine; a larger stack keeps the rest.
        slot.Amount -= moved;
        // Clearing the whole slot also drops the old table and index.
        if (slot.Amount <= 0) slot = {};
    }
    // Accepted or refused, the take-out is over, and lowering the mark lets GetOut ask again.
    OutSlot = -1;
    OutCount = 0;
    OutMark.Lower();
}

// The same code means different things by request: 10 after a stop says that the charge ran out,
// after a start that there is none to start with.
void ZqMachine::OnResult(uint8_t sub, uint8_t code) {
    if (Log) Log(Format("{0} machine result type {1} code {2}", Op::pt_automine_result_zocl, sub, code));
    if (code == 13) SayText(TextBusy);
    switch (sub) {
        case SubCharge:
            if (code == 0) {
                // The sum is made in 64 bits so that it cannot wrap before the cap. A gauge of
                // 80000 with 17280 seconds for 1000 gold makes 97280 and is cut to 86400.
                Gauge = static_cast<uint32_t>(std::min<uint64_t>(FullDay, uint64_t(Gauge) + PendingSeconds));
                PendingSeconds = 0;
            } else {
                SayText(code == 7 ? TextChargeRefused : TextChargeFailed);
            }
            break;
        case SubStop:
            // Running out of charge stops the machine as well; other codes leave Working as it
            // was.
            if (code == 0 || code == 10) {
                SayText(code == 0 ? TextStopped : TextRunOut);
                Working = false;
                if (code == 10) Gauge = 0;
            }
            break;
        case SubStart:
            if (code == 0) {
                Working = true;
            } else if (code == 10) {
                SayText(TextStartNoCharge);
            } else if (Say) {
                Say(ZqLang::T(TextPowerFailed, "Auto Mining Machine Power On Failed"));
            }
            break;
        default: break;
    }
}

bool ZqMachine::OnPacket(ZqOp op, ByteView body) {
    // Each answer is read once its catalogue entry allows the body's length; the rest are not the machine's.
    if (!ZqMessages::Fits(op, false, body)) return false;
    if (op == Op::pt_automine_info_zocl) {
        const std::optional<ZqFieldFeed::MachineState> state = ZqFieldFeed::MachineInfo(body);
        // An info body that cannot be decoded still counts as handled but leaves the mirror
        // untouched.
        if (!state) return true;
        Working = state->Working;
        Ore = state->Ore;
        Gauge = state->Gauge;
        SlotsHeld = state->Slots;
        Info = true;
        if (Log)
            Log(Format("{0} machine working {1} ore {2} gauge {3}", Op::pt_automine_info_zocl, Working ? 1 : 0, Ore,
                       Gauge));
        if (OpenAsked) {
            // Cleared before the hook runs, so one request opens the window once.
            OpenAsked = false;
            if (Opened) Opened();
        }
        return true;
    }
    if (op == Op::pt_automine_getoutore_zocl) {
        OnGetOut(body);
        return true;
    }
    if (op == Op::pt_automine_state_zocl) {
        const auto state = ZqWire::Read<_pt_automine_state_zocl>(body);
        Working = true;
        Ore = state.bySelectedOre;
        Gauge = state.dwBatteryGage;
        // The reverse of the split in GetOut: page 1, place 17 is slot 57. A page beyond the
        // second gives a place outside the array and is dropped by the next check.
        const int place = state.byLumpIndex * ZqFieldFeed::PageSlots + state.bySlotIndex;
        if (place < Slots) {
            ZqFieldFeed::MachineSlot& held = SlotsHeld[place];
            // An empty slot takes its kind from the message; a filled one only counts up and keeps
            // its own kind.
            if (held.Amount <= 0) {
                held = {.Table = ServerItemTable(state.byTableCode), .Index = state.wItemIndex, .Amount = 1};
            } else {
                ++held.Amount;
            }
        }
        return true;
    }
    if (op == Op::pt_automine_result_zocl) {
        const auto result = ZqWire::Read<_pt_automine_result_zocl>(body);
        OnResult(result.byRequest, result.byErrCode);
        return true;
    }
    if (op == Op::pt_automine_charge_money_db_update_fail_zocl) {
        SayText(TextChargeFailed);
        // The charge failed, so its seconds must not be left for a later result to add.
        PendingSeconds = 0;
        return true;
    }
    return false;
}

void ZqMachine::Tick(int64_t nowMs) {
    // Once the mark reports its timeout the take-out is forgotten, and a late answer finds OutSlot
    // at -1 and moves nothing.
    if (OutMark.Tick(nowMs)) {
        OutSlot = -1;
        OutCount = 0;
    }
}

}  // namespace zq

namespace zq {

// Clears the mirror and whatever is in flight, while the hooks and the borrowed model stay.
// Without lowering OutMark, a take-out of the last character would block the first one of the
// next.
void ZqMachine::Reset() {
    Info = OpenAsked = Working = false;
    Ore = 0;
    Gauge = PendingSeconds = 0;
    SlotsHeld = {};
    OutSlot = -1;
    OutCount = 0;
    OutMark.Lower();
}

}  // namespace zq
