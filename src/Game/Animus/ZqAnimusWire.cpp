/*
 * Turns animus requests into frames and message bodies into plain structs. The builders fill a
 * record and leave the encoding to ZqWire::Build. The parsers of single records empty their
 * outputs first and return false when Whole yields no record, so a caller never sees values from
 * an earlier message; the list parser returns what it could read.
 */
#include "Game/Animus/ZqAnimusWire.h"

#include <algorithm>
#include <optional>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/WorldAnimusRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqAnimusWire {

Bytes BuildRecall(uint16_t itemSerial, uint16_t hp, uint16_t fp) {
    return ZqWire::Build(_animus_recall_request_clzo{.dwStoneSerial = itemSerial, .wHP = hp, .wFP = fp});
}

Bytes BuildReturn() {
    return ZqWire::Build(Op::animus_return_request_clzo);
}

Bytes BuildCommand(uint8_t code) {
    return ZqWire::Build(_animus_command_request_clzo{.byCommand = code});
}

// The kind, index and serial together name the target; ZqAnimusFlow::Command chooses the kind.
Bytes BuildTarget(uint8_t wireKind, uint16_t index, uint32_t serial) {
    return ZqWire::Build(_animus_target_request_clzo{.idDst = {.byID = wireKind, .wIndex = index, .dwSerial = serial}});
}

namespace {

// Fills what the three messages that describe a whole animus share. Index and RecIndex stay with
// the callers.
void Place(Create& out, uint32_t serial, const std::array<int16_t, 3>& at, uint8_t level, uint32_t master) {
    out.Serial = serial;
    out.X = at[0];
    out.Y = at[1];
    out.Z = at[2];
    out.Level = level;
    out.Master = master;
}

}  // namespace

// True means only that the body was readable. A refused summon also gives true, with a nonzero
// Code for the caller to check.
bool ParseRecall(ByteView b, Recall& out) {
    out = {};
    const auto r = Whole<_animus_recall_result_zocl>(b);
    if (!r) return false;
    out = {.Code = r->byErrCode,
           .Serial = r->dwAnimusSerial,
           .Hp = r->wHP,
           .Fp = r->wFP,
           .Exp = r->dwExp,
           .LeftFp = r->wLeftFP};
    return true;
}

bool ParseCreate(ByteView b, Create& out) {
    out = {};
    const auto r = Whole<_animus_create_zocl>(b);
    if (!r) return false;
    out.Index = r->wIndex;
    out.RecIndex = r->wRecIndex;
    Place(out, r->dwSerial, r->zPos, r->byLv, r->dwMasterSerial);
    return true;
}

bool ParseFix(ByteView b, Create& out) {
    out = {};
    const auto r = Whole<_animus_fixpositon_zocl>(b);
    if (!r) return false;
    out.RecIndex = r->wRecIndex;
    out.Index = r->wIndex;
    Place(out, r->dwSerial, r->zCur, r->byLv, r->dwMasterSerial);
    return true;
}

// Speed is returned apart, since Create takes only the place, the target and the Moving mark from
// this message.
bool ParseRealMove(ByteView b, Create& out, float& speed) {
    out = {};
    speed = 0;
    const auto r = Whole<animus_real_move>(b);
    if (!r) return false;
    out.RecIndex = r->wRecIndex;
    out.Index = r->wIndex;
    Place(out, r->dwSerial, r->zCur, r->byLv, r->dwMasterSerial);
    out.TX = r->zTar[0];
    // The target has no height: its second value is Z, whereas in the current position Z is the
    // third.
    out.TZ = r->zTar[1];
    out.Moving = true;
    speed = r->fSpeed;
    return true;
}

bool ParseMove(ByteView b, Move& out) {
    out = {};
    const auto r = Whole<_animus_move_zocl>(b);
    if (!r) return false;
    out = {.Serial = r->dwSerial,
           .X = r->zCur[0],
           .Y = r->zCur[1],
           .Z = r->zCur[2],
           .TX = r->zTar[0],
           .TZ = r->zTar[1],
           .Speed = r->fSpeed};
    return true;
}

bool ParseDestroy(ByteView b, uint32_t& serial, uint8_t& code) {
    serial = 0;
    code = 0;
    const auto r = Whole<_animus_destroy_zocl>(b);
    if (!r) return false;
    serial = r->dwSerial;
    code = r->byDestroyCode;
    return true;
}

std::vector<Download> ParseDownload(ByteView b) {
    using List = _animus_download_result_zocl;
    using Entry = _animus_download_result_zocl___list;
    std::vector<Download> items;
    if (b.empty()) return items;
    const auto list = ZqWire::Read<List>(b);
    // Only the entries that the body holds whole are read.
    const size_t whole = (b.size() - WireEnd(&List::byAnimusNum)) / WireSize<Entry>;
    // The smallest of three counts decides: a list that announces 4 entries but holds 2 whole ones
    // gives 2, and MaxDownload caps both.
    for (const Entry& entry : EntriesOf(list.AnimusList, std::min<size_t>({list.byAnimusNum, whole, MaxDownload}))) {
        // Read as signed, so an index byte of 255 becomes -1 and the entry is skipped. The result
        // can thus be shorter than the list, and a place in it is not the place in the message.
        const auto kind = static_cast<int8_t>(entry.byItemIndex);
        if (kind < 0) continue;
        items.push_back({.Kind = kind, .Exp = entry.dwExp, .Param = entry.dwParam});
    }
    return items;
}

// The code is the place in the table: 1 gives 643 and 7 gives 649. Codes from 16 on lie past its
// end and get 654, the text that 0 and 13 have as well.
int32_t ResultText(uint8_t code) {
    constexpr int32_t Texts[] = {654, 643, 644, 645, 646, 647, 648, 649, 650, 647, 651, 652, 653, 654, 2312, 3201};
    return code < std::size(Texts) ? Texts[code] : 654;
}

}  // namespace zq::ZqAnimusWire
