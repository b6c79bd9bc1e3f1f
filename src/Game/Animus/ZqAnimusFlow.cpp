/*
 * Runs the animus through requests and answers. A summon or return marks the shared state as
 * pending once it is sent; OnPacket takes the answers and writes them to the state and to the
 * animus item alike, so that both show the same points and experience. Tick must run regularly: it
 * sends the repeated summon after a type 3 return, gives up on requests that stay unanswered and
 * lets resting items regain points.
 */
#include "Game/Animus/ZqAnimusFlow.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Animus/ZqAnimusWire.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/WorldAnimusRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq {
namespace {

// An item keeps each of its points in 16 bits; a level whose maxima do not fit stops at the largest that does,
// where cutting the bits would turn a full animus nearly empty.
uint32_t Packed(int hp, int fp) {
    // Fp fills the high half and hp the low one, as Points reads them back. Hp 70000 with fp 5
    // gives 0x0005FFFF; cut bits would leave 4464 hp.
    return static_cast<uint32_t>(std::clamp(fp, 0, 0xFFFF)) << 16 | static_cast<uint32_t>(std::clamp(hp, 0, 0xFFFF));
}

// A zero or negative interval from the table would make a clock due on every tick, so none is
// shorter than 100 ms.
int64_t Step(int32_t ms) {
    return std::max<int64_t>(100, ms);
}

}  // namespace

// Level and maxima are looked up from Kind and Exp at each call, so new experience shows at once.
// Without a row they fall back to 1.
int ZqAnimusState::Level() const {
    const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(Kind, Exp);
    return row ? row->lv : 1;
}

int ZqAnimusState::MaxHp() const {
    const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(Kind, Exp);
    return row ? std::max(1, row->hp) : 1;
}

int ZqAnimusState::MaxFp() const {
    const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(Kind, Exp);
    return row ? std::max(1, row->fp) : 1;
}

void ZqAnimusState::Clear() {
    const int64_t since = RequestSinceMs;
    *this = {};
    RequestSinceMs = since;
}

void ZqAnimusState::Reset() {
    *this = {};
}

// Without a state to share, the flow makes its own. The methods use State without a null check, so
// it must stay set.
ZqAnimusFlow::ZqAnimusFlow(std::shared_ptr<ZqAnimusState> state)
    : State(state ? std::move(state) : std::make_shared<ZqAnimusState>()) {}

void ZqAnimusFlow::Note(const std::string& line) const {
    if (Log) Log(line);
}

void ZqAnimusFlow::Text(int32_t id) const {
    const std::string text = ZqStep3Data::Text(id);
    if (!text.empty() && Say) Say(text);
}

void ZqAnimusFlow::Text(int32_t id, int arg) const {
    const std::string text = ZqStep3Data::Text(id);
    if (!text.empty() && Say) Say(ZqLang::Printf(text, arg));
}

void ZqAnimusFlow::TouchModel() const {
    if (Step3Model* model = Step3 ? Step3() : nullptr) model->Touch();
}

HeldItem ZqAnimusFlow::Item(int64_t serial) const {
    // Checked before the cast, which would turn serial 65541 into 5 and find another item. It also
    // sorts out -1, the mark for no item.
    if (serial < 0 || serial > 0xFFFF) return nullptr;
    Step3Model* model = Step3 ? Step3() : nullptr;
    if (model == nullptr) return nullptr;
    HeldItem item = model->Items.Find(static_cast<uint16_t>(serial));
    return item && item->Storage == StorageAnimus ? item : nullptr;
}

// Splits the packed value and caps each half by the level row: 0x00320064 is fp 50 and hp 100, and
// a row with 80 hp brings the latter to 80. Without a row the stored points pass unchanged.
std::pair<int, int> ZqAnimusFlow::Points(int kind, uint32_t exp, uint32_t param) {
    int hp = static_cast<int>(param & 0xFFFF);
    int fp = static_cast<int>(param >> 16);
    if (const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(kind, exp)) {
        hp = std::min(hp, std::max(1, row->hp));
        fp = std::min(fp, std::max(1, row->fp));
    }
    return {hp, fp};
}

bool ZqAnimusFlow::UseEntry(int32_t itemSerial) {
    if (State->RequestPending) return false;
    // Using any animus item while one is out sends that one home.
    if (State->Recalled()) return SendReturn();
    const HeldItem item = Item(itemSerial);
    if (!item) return false;
    // Asked only after the return above, so stealth bars a summon but not sending the animus home.
    if (Stealth && Stealth()) {
        Text(2702);
        return false;
    }
    return SendRecall(*item);
}

// Does not look at RequestPending itself: UseEntry does so beforehand, while Tick calls this with
// the flag already set by a type 3 return. For an animus item, Index is the kind, Dur the
// experience and Upt the packed points.
bool ZqAnimusFlow::SendRecall(const InvItem& item) {
    const auto [hp, fp] = Points(item.Index, item.Dur, item.Upt);
    if (!Sends(ZqAnimusWire::BuildRecall(item.Serial, static_cast<uint16_t>(hp), static_cast<uint16_t>(fp))))
        return false;
    // The state changes only after a successful send, so a failed one leaves the window free.
    // RequestItem tells OnRecall which item the answer is for.
    State->RequestPending = true;
    State->RequestSinceMs = Now();
    State->RequestItem = item.Serial;
    Note(Format("{0} recall item {1} kind {2}{3}", Op::animus_recall_request_clzo, item.Serial, item.Index,
                State->AutoRecall ? " (again after a type-3 return)" : ""));
    return true;
}

bool ZqAnimusFlow::SendReturn() {
    if (!State->Recalled() || State->RequestPending) return false;
    if (!Sends(ZqAnimusWire::BuildReturn())) return false;
    State->RequestPending = true;
    State->RequestSinceMs = Now();
    Note(Format("{0} return", Op::animus_return_request_clzo));
    return true;
}

bool ZqAnimusFlow::Command(int i) {
    if (!State->Recalled() || i < 0 || i > 2) return false;
    ++Commands;
    if (i > 0) {
        const auto code = static_cast<uint8_t>(i - 1);
        if (!Sends(ZqAnimusWire::BuildCommand(code))) return false;
        // Command 1 goes out as code 0 and command 2 as code 1, the same values that Mode holds.
        // The mode is shown without waiting for an answer; a later command message from the server
        // overrides it.
        State->Mode = code;
        Text(code == 0 ? 639 : 640);
        return true;
    }
    const std::shared_ptr<const WorldEntity> target = Target ? Target() : nullptr;
    if (!target || target->Dead) {
        Text(395);
        return false;
    }
    const uint8_t ownRace = RaceOfCode(static_cast<uint8_t>(RaceSex ? RaceSex() : 0));
    // Everything except a player of the own race counts as foreign, monsters included. Healers
    // accept only targets that are not foreign, and the other kinds only foreign ones unless
    // HostileSameRace says otherwise.
    const bool foreign = !(target->Kind == ObjKind::Player && RaceOfCode(target->RaceSex) == ownRace);
    if (IsHealer(State->Kind)) {
        if (foreign) {
            Text(1407);
            return false;
        }
    } else if (!foreign && !(HostileSameRace && HostileSameRace(*target))) {
        Text(396);
        return false;
    }
    uint8_t wire = target->WireKind;
    // The kind that came with the entity goes first; this mapping only fills in when there was
    // none.
    if (wire == WorldEntity::NoWire) {
        switch (target->Kind) {
            case ObjKind::Player: wire = 0; break;
            case ObjKind::Monster: wire = 1; break;
            case ObjKind::Animus: wire = 3; break;
            default: wire = 2; break;
        }
    }
    return Sends(ZqAnimusWire::BuildTarget(wire, target->Index, target->Serial));
}

// A known message counts as taken even when its body cannot be read; such a body just changes
// nothing.
bool ZqAnimusFlow::OnPacket(ZqOp op, ByteView body) {
    if (op.Type != ZqAnimusWire::Type) return false;
    switch (op.Key()) {
        case Op::animus_recall_result_zocl.Key(): OnRecall(body); return true;
        case Op::animus_return_result_zocl.Key(): OnReturn(body); return true;
        case Op::animus_command_inform_zocl.Key():
            if (const auto mode = ZqAnimusWire::Whole<_animus_command_inform_zocl>(body); mode && mode->byCommand <= 1)
                State->Mode = mode->byCommand;
            return true;
        case Op::animus_target_result_zocl.Key():
            if (const auto result = ZqAnimusWire::Whole<_animus_target_result_zocl>(body)) {
                if (result->byErrCode == 0) {
                    Text(641);
                } else {
                    Text(642, result->byErrCode);
                }
            }
            return true;
        case Op::animus_hp_inform_zocl.Key():
            if (const auto hp = ZqAnimusWire::Whole<_animus_hp_inform_zocl>(body))
                OnPoints(hp->wStoneSerial, hp->wLeftHP, true);
            return true;
        case Op::animus_fp_inform_zocl.Key():
            if (const auto fp = ZqAnimusWire::Whole<_animus_fp_inform_zocl>(body))
                OnPoints(fp->wStoneSerial, fp->wLeftFP, false);
            return true;
        case Op::animus_exp_inform_zocl.Key():
            if (const auto exp = ZqAnimusWire::Whole<_animus_exp_inform_zocl>(body)) {
                // The state follows only the chosen animus, while the item named in the message is
                // updated in either case.
                if (exp->wStoneSerial == State->ItemSerial) State->Exp = exp->dwExp;
                if (const HeldItem item = Item(exp->wStoneSerial)) item->Dur = exp->dwExp;
            }
            return true;
        case Op::animus_free_recall.Key():
        case Op::animus_unread_notice.Key(): return true;
        default: return false;
    }
}

void ZqAnimusFlow::OnPoints(uint16_t serial, uint16_t value, bool hp) {
    if (serial == State->ItemSerial) (hp ? State->Hp : State->Fp) = value;
    if (const HeldItem item = Item(serial)) {
        // Replaces one half and keeps the other: with 0x00320064, an hp of 80 gives 0x00320050 and
        // an fp of 80 gives 0x00500064.
        item->Upt = hp ? (item->Upt & 0xFFFF0000u) | value : (item->Upt & 0xFFFFu) | uint32_t{value} << 16;
    }
}

void ZqAnimusFlow::OnRecall(ByteView body) {
    ++Packets;
    const int32_t requested = State->RequestItem;
    // Cleared before the body is parsed, so an unreadable answer frees the window too. If
    // AutoRecall is set, the cleared RequestItem also lets Tick send the summon again.
    State->RequestPending = false;
    State->RequestItem = -1;
    ZqAnimusWire::Recall answer;
    if (!ZqAnimusWire::ParseRecall(body, answer)) return;
    ZqAnimusState& s = *State;
    if (answer.Code != 0) {
        ++Refused;
        const bool automatic = s.AutoRecall;
        // A refused summons after a map change leaves nothing chosen; an ordinary one keeps what is out.
        if (automatic) s.Clear();
        Text(ZqAnimusWire::ResultText(answer.Code), answer.Code);
        Note(Format("{0} recall refused: code {1}{2}", Op::animus_recall_result_zocl, answer.Code,
                    automatic ? " (the re-recall after a type-3 return: board 8 cleared)" : ""));
        return;
    }
    ++Recalls;
    if (s.AutoRecall) ++AutoRecalls;
    s.AutoRecall = false;
    // An answer with no request on record belongs to the item already chosen.
    s.ItemSerial = requested == -1 ? s.ItemSerial : requested;
    const HeldItem item = Item(s.ItemSerial);
    s.Kind = item ? item->Index : std::max(0, s.Kind);
    s.Mode = 1;
    s.ObjectSerial = answer.Serial;
    s.Hp = answer.Hp;
    s.Fp = answer.Fp;
    s.Exp = answer.Exp;
    // The item takes over the server's numbers, as later lookups by item find their level row from
    // Dur.
    if (item) {
        item->Dur = s.Exp;
        item->Upt = Packed(s.Hp, s.Fp);
    }
    if (MasterFp) MasterFp(answer.LeftFp);
    TouchModel();
    Text(398);
    Note(Format("{0} recalled: item {1} serial {2} hp {3} fp {4} exp {5} (level {6}), master fp {7}",
                Op::animus_recall_result_zocl, s.ItemSerial, s.ObjectSerial, s.Hp, s.Fp, s.Exp, s.Level(),
                answer.LeftFp));
}

// Saves the state's experience and points to the item, but only while the animus is out; without a
// world object, the state's numbers may be older than the item's.
void ZqAnimusFlow::SyncItem() {
    const HeldItem item = Item(State->ItemSerial);
    if (!item || State->ObjectSerial == 0) return;
    item->Dur = State->Exp;
    item->Upt = Packed(State->Hp, State->Fp);
}

void ZqAnimusFlow::OnReturn(ByteView body) {
    ++Packets;
    ZqAnimusState& s = *State;
    s.RequestPending = false;
    const auto result = ZqAnimusWire::Whole<_animus_return_result_zocl>(body);
    if (!result) return;
    const uint8_t code = result->byErrCode;
    const auto type = static_cast<int8_t>(result->byReturnType);
    // A nonzero type means the animus is gone whatever the code says; a plain request counts as
    // done only with code 0.
    if (code == 0 || type != 0) {
        ++Returns;
        // Must come before ObjectSerial is zeroed or the state cleared, as SyncItem would then
        // write nothing.
        SyncItem();
        if (type == 3) {
            // Sent back by a map change or by distance: it comes again on the next map.
            s.ObjectSerial = 0;
            // Marked pending although nothing has been sent yet, which keeps UseEntry and
            // SendReturn out until Tick summons again. RequestItem -1 is what marks the summon as
            // unsent.
            s.AutoRecall = s.RequestPending = s.ItemSerial >= 0;
            s.RequestSinceMs = Now();
            s.RequestItem = -1;
            Note(Format("{0} returned: type 3 (map change / too far): item {1} recalled again on the map",
                        Op::animus_return_result_zocl, s.ItemSerial));
        } else {
            Text(type != 0 ? 638 : 399);
            Note(Format("{0} returned: type {1}", Op::animus_return_result_zocl, type));
            s.Clear();
        }
        TouchModel();
        return;
    }
    Text(ZqAnimusWire::ResultText(code), code);
    if (code == 7 && s.Held()) {
        Note(Format("{0} 7: nothing recalled on the server - board 8 cleared", Op::animus_return_result_zocl));
        s.Clear();
    }
}

void ZqAnimusFlow::Tick() {
    const int64_t now = Now();
    ZqAnimusState& s = *State;
    // Waits until the avatar is alive and on a map; an unset OnMap counts as being on one. A
    // failed send leaves RequestItem at -1, so the next tick tries again.
    if (s.AutoRecall && s.RequestItem == -1 && (!OnMap || OnMap()) && !IsDead()) {
        if (const HeldItem item = Item(s.ItemSerial)) {
            SendRecall(*item);
        } else {
            Note(Format("type-3 re-recall: item {0} gone - board 8 cleared", s.ItemSerial));
            s.Clear();
        }
    }
    // A summon that still waits for the map must not time out: loading for 15 seconds would
    // otherwise lose the animus, as the limit is 10.
    const bool dueUnsent = s.AutoRecall && s.RequestItem == -1;
    if (s.RequestPending && !dueUnsent && now - s.RequestSinceMs > PendingTimeoutMs) {
        ++TimedOut;
        Note(Format("request without an answer for {0} s: window free again", PendingTimeoutMs / 1000));
        // RequestItem stays for an ordinary request, so a late answer still finds its item. A
        // repeated summon is given up altogether.
        s.RequestPending = false;
        if (s.AutoRecall) s.Clear();
    }
    Regenerate(now);
}

void ZqAnimusFlow::Regenerate(int64_t now) {
    Step3Model* model = Step3 ? Step3() : nullptr;
    if (model == nullptr || IsDead()) return;
    bool rose = false;
    model->Items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageAnimus) return;
        // The chosen animus is left out while it is out or due to come again; its points come from
        // the server.
        if (item->Serial == State->ItemSerial && State->Held()) return;
        const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(item->Index, item->Dur);
        if (row == nullptr) return;
        const auto found = _timers.find(item->Serial);
        if (found == _timers.end()) {
            // The first sight only starts the clocks.
            _timers[item->Serial] = {now + Step(row->hp_rec_ms), now + Step(row->fp_rec_ms)};
            return;
        }
        Timers& timers = found->second;
        auto [hp, fp] = Points(item->Index, item->Dur, item->Upt);
        const int maxHp = std::max(1, row->hp);
        const int maxFp = std::max(1, row->fp);
        if (now >= timers.Hp) {
            // The next step counts from now, not from the missed time, so a long pause earns one
            // step and not all that were missed.
            timers.Hp = now + Step(row->hp_rec_ms);
            if (hp < maxHp && row->hp_rec > 0) {
                // Added in 64 bits so that the sum cannot overflow, then capped: 95 plus 10 with a
                // maximum of 100 gives 100.
                hp = static_cast<int>(std::min<int64_t>(maxHp, int64_t{hp} + row->hp_rec));
                rose = true;
            }
        }
        if (now >= timers.Fp) {
            timers.Fp = now + Step(row->fp_rec_ms);
            if (fp < maxFp && row->fp_rec > 0) {
                fp = static_cast<int>(std::min<int64_t>(maxFp, int64_t{fp} + row->fp_rec));
                rose = true;
            }
        }
        // Written even when nothing rose, so stored points above the level's maxima are brought
        // down here. The model is touched only for a rise.
        item->Upt = Packed(hp, fp);
    });
    if (rose) TouchModel();
}

// Resets the shared state in place, so other holders see it too. The counters run on.
void ZqAnimusFlow::Reset() {
    State->Reset();
    _timers.clear();
}

}  // namespace zq
