/*
 * Follows the strike from the player's side as a state machine that queues what is to be done
 * instead of doing it. Packets, clicks and ticks change the bombs and the picker and add actions
 * to Out, which Drain hands over in order. A click takes the picker from Picking to Frozen, and
 * ConfirmDrop then queues the request with the chosen point. Bombs are keyed by race and class;
 * MyRace, MyBossCode and Dead steer the answers and are read here but not set.
 */
#include "Game/Nuclear/ZqNuclearState.h"

#include "Base/EnumName.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/StrikeRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

std::string NukeAction::ToString() const {
    if (Kind == NukeOut::Text) return "Text " + std::to_string(Text);
    if (Kind == NukeOut::Send) {
        const std::optional<FrameView> view =
            Frame.size() >= ZqWire::HeaderSize ? ZqWire::TryRead(Frame) : std::nullopt;
        return "Send " + (view ? view->Op : ZqOp{}).ToString();
    }
    return Format("{0} {1}/{2}", EnumName(Kind), Race, Cls);
}

ZqNuclearState::ZqNuclearState() : RaceName([](int race) { return ZqStep3Data::Text(race); }) {}

// This is -1 for a player who is no leader, so OwnBomb then matches no class of 0 or more.
int ZqNuclearState::MyClass() const {
    return ZqNuclear::UseClass(MyBossCode);
}

bool ZqNuclearState::Leader() const {
    return ZqNuclear::IsLeader(MyBossCode);
}

void ZqNuclearState::Emit(NukeOut kind, int race, int cls, glm::vec3 pos) {
    Out.push_back({.Kind = kind, .Race = race, .Cls = cls, .Pos = pos});
}

void ZqNuclearState::Say(int32_t text, std::vector<std::string> args) {
    Out.push_back({.Kind = NukeOut::Text, .Text = text, .Args = std::move(args)});
}

void ZqNuclearState::Send(Bytes frame) {
    Out.push_back({.Kind = NukeOut::Send, .Frame = std::move(frame)});
}

void ZqNuclearState::Drain(const std::function<void(const NukeAction&)>& take) {
    // By index, since taking an action may call back in and add more.
    for (size_t at = 0; at < Out.size(); ++at) {
        // A copy, because an action added by the callback can move the elements of Out. The
        // callback must not call Drain, which would start again at the first action.
        const NukeAction action = Out[at];
        if (take) take(action);
    }
    Out.clear();
}

void ZqNuclearState::MarkerOn(Bomb& bomb) {
    if (!bomb.HasPos) return;
    bomb.Marker = true;
    Emit(NukeOut::MarkerOn, bomb.Race, bomb.Cls, bomb.Pos);
}

// Queues MarkerOff once per shown marker, so callers need not check first.
void ZqNuclearState::MarkerOff(Bomb& bomb) {
    if (!bomb.Marker) return;
    bomb.Marker = false;
    Emit(NukeOut::MarkerOff, bomb.Race, bomb.Cls, bomb.Pos);
}

void ZqNuclearState::OwnMapMarkOff() {
    Emit(NukeOut::MapMarkOff, MyRace, MyClass());
}

ZqNuclearState::Bomb* ZqNuclearState::Get(int race, int cls) {
    const auto found = Bombs.find(Key(race, cls));
    return found == Bombs.end() ? nullptr : &found->second;
}

// An existing bomb keeps its position, marker and countdown; just race and class are written
// again.
ZqNuclearState::Bomb& ZqNuclearState::Make(int race, int cls) {
    Bomb& bomb = Bombs[Key(race, cls)];
    bomb.Race = race;
    bomb.Cls = cls;
    return bomb;
}

void ZqNuclearState::Remove(int race, int cls) {
    if (Bomb* bomb = Get(race, cls)) {
        MarkerOff(*bomb);
        Bombs.erase(Key(race, cls));
    }
}

bool ZqNuclearState::OwnBomb(int race, int cls) const {
    return race == MyRace && cls == MyClass();
}

void ZqNuclearState::ResetPicker() {
    // Asked before the flags change, so that PickerOff goes out just when a picker was there to
    // hide.
    const bool shown = PickerShown();
    Picking = Frozen = DropSent = false;
    Picked = {};
    if (shown) Emit(NukeOut::PickerOff, MyRace, MyClass());
}

// Code 1 answers with the control item, 0 opens the picker, 2 ends the request and marks a
// leader's bomb on the map, and the others show a text. A dead player gets the same refusal for
// every code.
void ZqNuclearState::OnResult(uint8_t code) {
    if (Dead) {
        Emit(NukeOut::Unlock, MyRace, MyClass());
        ResetPicker();
        if (MyClass() >= 0) OwnMapMarkOff();
        Say(ZqNuclear::TextUnusable);
        return;
    }
    switch (code) {
        case 2: {
            Emit(NukeOut::Unlock, MyRace, MyClass());
            DropSent = false;
            ItemSerial = 0xFFFF;
            if (MyClass() >= 0) {
                const Bomb* known = Get(MyRace, MyClass());
                // A position from an earlier message is preferred; Picked stands in while none is
                // known.
                Emit(NukeOut::MapMarkOn, MyRace, MyClass(), known != nullptr && known->HasPos ? known->Pos : Picked);
            }
            break;
        }
        case 1:
            if (ItemSerial == 0xFFFF) {
                Emit(NukeOut::Unlock, MyRace, MyClass());
            } else {
                Send(ZqNuclear::BuildEnableControl(ItemSerial));
            }
            break;
        case 0:
            Emit(NukeOut::Unlock, MyRace, MyClass());
            Say(ZqNuclear::TextSelect);
            if (!PickerShown()) {
                Picking = true;
                Emit(NukeOut::PickerOn, MyRace, MyClass());
            }
            break;
        default:
            Emit(NukeOut::Unlock, MyRace, MyClass());
            // Only a frozen picker is dropped; one still picking stays open for another try.
            if (Frozen) ResetPicker();
            Say(ZqNuclear::ResultText(code));
    }
}

void ZqNuclearState::BombOver(int race, int cls) {
    if (race == MyRace) Emit(NukeOut::MapMarkOff, MyRace, cls);
    // A new pick already under way survives the end of the previous bomb.
    if (OwnBomb(race, cls) && !Picking) ResetPicker();
    Remove(race, cls);
}

bool ZqNuclearState::OnPacket(ZqOp op, ByteView body, int64_t nowMs) {
    // Every message of the strike has a length of its own, or a list whose length its count gives.
    if (!ZqMessages::Fits(op, false, body)) return false;
    switch (op.Key()) {
        case Op::nuclear_result_code.Key(): OnResult(ZqWire::Read<nuclear_result_code>(body).byCode); return true;
        case Op::nuclear_position_result.Key(): {
            Emit(NukeOut::Unlock, MyRace, MyClass());
            const ZqNuclear::BombAt at = ZqNuclear::PositionResult(body);
            // Filed under MyRace, since PositionResult always gives race 0.
            Bomb& bomb = Make(MyRace, at.Cls);
            bomb.Pos = at.Pos;
            bomb.HasPos = true;
            Emit(NukeOut::MapMarkOn, MyRace, at.Cls, at.Pos);
            return true;
        }
        case Op::nuclear_find_rader_result_zocl.Key(): {
            const auto found = ZqWire::Read<_nuclear_find_rader_result_zocl>(body);
            Emit(NukeOut::Unlock, MyRace, MyClass());
            Bomb& bomb = Make(found.byRace, found.byClass);
            // Bombs of the player's own race get no countdown. For another race the first number
            // is due a second from now.
            if (found.byRace != MyRace) {
                bomb.Countdown = ZqNuclear::CountdownSec;
                bomb.NextTickMs = nowMs + 1000;
            }
            if (MyLevel >= ZqNuclear::FoundMinLevel) {
                Say(ZqNuclear::TextFound, {RaceName ? RaceName(found.byRace) : std::string()});
            }
            return true;
        }
        case Op::nuclear_bomb_drop_result.Key(): {
            Emit(NukeOut::Unlock, MyRace, MyClass());
            const ZqNuclear::BombAt at = ZqNuclear::DropResult(body);
            Bomb& bomb = Make(at.Race, at.Cls);
            // A squared length below 1e-10, so a length below 0.00001, counts as no position. The
            // missile then uses the known position, or is left out when there is none.
            const bool zero = at.Pos.x * at.Pos.x + at.Pos.y * at.Pos.y + at.Pos.z * at.Pos.z < 1e-10f;
            if (zero && !bomb.HasPos) return true;
            if (!zero) {
                bomb.Pos = at.Pos;
                bomb.HasPos = true;
            }
            Emit(NukeOut::Missile, bomb.Race, bomb.Cls, bomb.Pos);
            return true;
        }
        case Op::nuclear_bomb_explosion_result_zocl.Key(): {
            const auto blast = ZqWire::Read<_nuclear_bomb_explosion_result_zocl>(body);
            Emit(NukeOut::Unlock, MyRace, MyClass());
            if (OwnBomb(blast.byRace, blast.byClass)) ResetPicker();
            // The blast does not erase the bomb; BombOver does so when a success or destruction
            // message comes.
            Bomb* bomb = Get(blast.byRace, blast.byClass);
            if (bomb != nullptr) MarkerOff(*bomb);
            if (blast.byRace == MyRace) Emit(NukeOut::MapMarkOff, MyRace, blast.byClass);
            if (bomb != nullptr && bomb->HasPos) Emit(NukeOut::Explosion, bomb->Race, bomb->Cls, bomb->Pos);
            return true;
        }
        case Op::nuclear_bomb_position_inform_zocl.Key(): {
            Emit(NukeOut::Unlock, MyRace, MyClass());
            const ZqNuclear::BombAt at = ZqNuclear::PositionInform(body);
            Bomb& bomb = Make(at.Race, at.Cls);
            bomb.Pos = at.Pos;
            bomb.HasPos = true;
            MarkerOn(bomb);
            return true;
        }
        case Op::nuclear_explosion_success_zocl.Key(): {
            const auto over = ZqWire::Read<_nuclear_explosion_success_zocl>(body);
            BombOver(over.byRace, over.byClass);
            return true;
        }
        case Op::nuclear_bomb_destruction.Key(): {
            const auto over = ZqWire::Read<nuclear_bomb_destruction>(body);
            BombOver(over.byRace, over.byClass);
            return true;
        }
        case Op::nuclear_bomb_current_state.Key(): {
            // The list replaces everything known, so markers go off first, while the bombs still
            // hold the race, class and position that MarkerOff queues.
            for (auto& [key, bomb] : Bombs)
                MarkerOff(bomb);
            Bombs.clear();
            for (const ZqNuclear::BombAt& at : ZqNuclear::CurrentState(body)) {
                if (at.Race == MyRace) Emit(NukeOut::MapMarkOff, MyRace, at.Cls);
                Bomb& bomb = Make(at.Race, at.Cls);
                if (at.Pos.x != 0 && at.Pos.y != 0 && at.Pos.z != 0) {
                    bomb.Pos = at.Pos;
                    bomb.HasPos = true;
                    MarkerOn(bomb);
                }
            }
            return true;
        }
        default: return false;
    }
}

// True means that the click was used, also when it missed the ground; picking then goes on.
bool ZqNuclearState::Click(std::optional<glm::vec3> ground) {
    if (!Picking || !Leader()) return false;
    if (!ground) {
        Say(ZqNuclear::TextBadPlace);
        return true;
    }
    Picked = *ground;
    Picking = false;
    Frozen = true;
    Emit(NukeOut::PickerFreeze, MyRace, MyClass(), Picked);
    Emit(NukeOut::Confirm, MyRace, MyClass(), Picked);
    return true;
}

void ZqNuclearState::Hover(glm::vec3 ground) {
    if (Picking) Picked = ground;
}

void ZqNuclearState::ConfirmDrop() {
    // DropSent blocks a second request until result code 2 or ResetPicker clears it.
    if (!Frozen || DropSent) return;
    DropSent = true;
    Send(ZqNuclear::BuildDropPosition(Picked));
}

bool ZqNuclearState::CancelPicking() {
    // Once a click has frozen the picker, this returns false and changes nothing.
    if (!Picking || !Leader()) return false;
    ResetPicker();
    Say(ZqNuclear::TextCancelled);
    return true;
}

void ZqNuclearState::Tick(int64_t nowMs) {
    for (auto& [key, bomb] : Bombs) {
        if (bomb.Countdown < 1 || nowMs < bomb.NextTickMs) continue;
        // Says the value before the decrement, so a countdown of 9 is given as 9 down to 1 and
        // stops at 0.
        const int said = bomb.Countdown--;
        // Keeps the one-second beat after a small delay but starts afresh after a long one: due at
        // 1000, a tick at 1200 sets 2000, and one at 5000 sets 6000, so late numbers do not come
        // in a burst.
        bomb.NextTickMs = bomb.NextTickMs + 1000 > nowMs ? bomb.NextTickMs + 1000 : nowMs + 1000;
        Say(ZqNuclear::TextCountdown, {std::to_string(said)});
    }
}

// Out is not emptied: the MarkerOff and PickerOff actions queued here still need a Drain.
void ZqNuclearState::Clear() {
    for (auto& [key, bomb] : Bombs)
        MarkerOff(bomb);
    Bombs.clear();
    ResetPicker();
    ItemSerial = 0xFFFF;
}

}  // namespace zq
