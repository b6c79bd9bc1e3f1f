/*
 * Runs hand mining as a chain of cycles that the server confirms one by one. ToggleMode asks for
 * the first through Start, the answers arrive in OnPacket, and OnComplete books the result in the
 * bag before it calls Start again. A request only raises Pending; Mining becomes true when the
 * server accepts the start. Mode outlives the single cycle and must be on for any start, while
 * Tick, called each frame, ends what may no longer run.
 */
#include "Game/Field/ZqMining.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqFieldBag.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr uint8_t FullStack = 255;
constexpr uint32_t StackCap = 254;

}  // namespace

std::string MineText(int code) {
    const int32_t id = ZqField::MineErrorText(code);
    return id < 1 ? std::string() : Fill(FillStyle::Bare, ZqStep3Data::Text(id), code);
}

void ZqMining::SayText(int id) const {
    if (Say) Say(ZqStep3Data::Text(id));
}

// Mode is set before Start is called because Start refuses while it is off; a refused start takes
// it back, so the button never stays on without a request sent.
void ZqMining::ToggleMode(const MiningSpot& spot) {
    if (spot.Dead) return SayText(TextDead);
    Mode = !Mode;
    if (!Mode) return Cancel();
    if (!Start(true, spot)) Mode = false;
}

bool ZqMining::Start(bool byPlayer, const MiningSpot& spot) {
    // One request at a time: an unanswered start or cancel blocks a new one until its answer or
    // the mark's timeout.
    if (Pending.Raised || !Mode || Mining) return false;
    if (byPlayer) {
        if (!ZqFieldBag::MiningToolWorn(_step3)) return false;
        const uint8_t area = ZqField::MineIndexAt(spot.Map, spot.X, spot.Z);
        if (!ZqField::MineAllowedAt(spot.Map, area)) {
            SayText(TextNoArea);
            return false;
        }
        Area = area;
    }
    if (_step3.BagNum <= 0) {
        SayText(TextNoBag);
        return false;
    }
    // The battery is picked anew for each cycle, so another one can take over once the last is
    // used up.
    const HeldItem battery = ZqFieldBag::PickBattery(_step3);
    if (!battery) {
        SayText(TextNoBattery);
        return false;
    }
    if (battery->Dur == 0) {
        SayText(TextFlatBattery);
        return false;
    }
    // The follow-up cycle skipped the area check above, so the kept area is tested against the
    // current map here.
    if (!ZqField::MineAllowedAt(spot.Map, Area)) return false;
    Battery = battery->Serial;
    // The choice is clamped to 0 to 4 and then scaled: 2 is sent as 6, and an out-of-range 9
    // becomes 4 and is sent as 12.
    const auto ore = static_cast<uint8_t>(std::clamp(OreSelected, 0, OreKinds - 1) * OreCodeStep);
    // Pending is raised only after the send succeeded, so a failed send does not block the next
    // try.
    if (!Send || !Send(ZqFieldFeed::MineStart(Area, ore, Battery))) return false;
    Pending.Raise(NowMs ? NowMs() : 0);
    if (Log)
        Log(Format("{0} mine {1} ore {2} battery {3} (dur {4})", Op::mine_start_request_clzo, Area, ore, Battery,
                   battery->Dur));
    return true;
}

// Mining is cleared even if the send fails, which makes repeated calls harmless: the next one
// returns at the first line. Mode is left to the caller.
void ZqMining::Cancel() {
    if (!Mining) return;
    if (Send && Send(ZqFieldFeed::MineCancel())) {
        Pending.Raise(NowMs ? NowMs() : 0);
        ++Cancels;
        if (Log) Log(Format("{0} mine cancel", Op::mine_cancle_request_clzo));
    }
    Mining = false;
    Stop();
}

void ZqMining::Tick(bool possible, bool moved, int64_t nowMs) {
    // The timeout runs before the other checks, so a lost answer is given up even while mining is
    // not possible.
    if (Pending.Tick(nowMs) && Log) Log("mining request unanswered, given up");
    if (!possible) {
        Cancel();
        Mode = false;
        return;
    }
    if (Mining && moved) Cancel();
}

bool ZqMining::OnPacket(ZqOp op, ByteView body, const MiningSpot& spot) {
    // Each answer is read once its catalogue entry allows the body's length; the rest are not the mining's.
    if (!ZqMessages::Fits(op, false, body)) return false;
    if (op == Op::mine_start_result_zocl) {
        Pending.Lower();
        const uint8_t code = ZqWire::Read<_mine_start_result_zocl>(body).byErrCode;
        if (Log) Log(Format("{0} mine start result {1}", Op::mine_start_result_zocl, code));
        // A refusal also turns Mode off, so the player has to press the button again.
        if (code != 0) {
            Mining = false;
            if (Say) Say(MineText(code));
            Mode = false;
            Stop();
        } else {
            Mining = true;
            SayText(TextStarted);
        }
        return true;
    }
    if (op == Op::mine_cancle_result) {
        Mining = false;
        Pending.Lower();
        SayText(TextCancelled);
        return true;
    }
    if (op == Op::mine_complete_result_zocl) {
        OnComplete(body, spot);
        return true;
    }
    return false;
}

void ZqMining::OnComplete(ByteView body, const MiningSpot& spot) {
    // The tool's durability is the bag's to show.
    const auto done = ZqWire::Read<_mine_complete_result_zocl>(body);
    const uint8_t code = done.byErrCode;
    const uint16_t batteryLeft = done.wBatteryDur;
    const uint8_t oreIndex = done.byOreIndex;
    const uint16_t oreSerial = done.wOreSerial;
    const uint8_t amount = done.byOreNum;
    // Must be cleared before the Start at the end, which refuses while a cycle is running.
    Mining = false;
    if (Log)
        Log(Format("{0} mine complete {1} battery {2} ore {3} serial {4} x{5}", Op::mine_complete_result_zocl, code,
                   batteryLeft, oreIndex, oreSerial, amount));
    if (code != 0) {
        if (Say) Say(MineText(code));
        Stop();
        return;
    }
    // Battery still holds the serial that Start sent. The charge is updated before the next Start,
    // so that its pick sees the new value.
    if (const HeldItem battery = _step3.Items.Find(Battery)) {
        if (batteryLeft > 0) {
            _step3.OnItemAmount(battery->Storage, Battery, batteryLeft);
        } else {
            _step3.OnItemDelete(battery->Storage, Battery);
        }
    }
    int64_t gained = amount;
    const HeldItem stack = _step3.Items.Find(oreSerial);
    // The server sends the stack's new total, not the gain. A stack of 12 answered with 15 gained
    // 3. A stack already at 255 and answered with 255 would give 0, so it counts as 1 and the bag
    // stays as it is.
    if (amount == FullStack && stack && stack->Dur > StackCap) {
        gained = 1;
    } else if (amount <= 1) {
        if (!stack) _step3.Inventory.Insert(StorageCode::Bag, ZqField::TblOre, oreIndex, oreSerial, amount);
    } else if (stack) {
        gained = int64_t(amount) - int64_t(stack->Dur);
        _step3.OnItemAmount(stack->Storage, oreSerial, amount);
    } else {
        _step3.Inventory.Insert(StorageCode::Bag, ZqField::TblOre, oreIndex, oreSerial, amount);
    }
    ++Completed;
    const ItemDef* ore = ZqStep3Data::ItemOf(ZqField::TblOre, oreIndex);
    // The text names at least 1, even if the reported total is not above the held one.
    if (Say)
        Say(Fill(FillStyle::Bare, ZqStep3Data::Text(TextGained), std::max<int64_t>(1, gained),
                 ore ? ore->Name() : std::string()));
    if (!Start(false, spot)) Stop();
}

// The chosen ore and the two counters are kept.
void ZqMining::Reset() {
    Mode = Mining = false;
    Pending.Lower();
    Battery = NoBattery;
    Area = 255;
}

}  // namespace zq
