/*
 * Keeps the character list of the session in step with the zone server. A player's request is
 * checked, remembered as pending and sent, and the state turns to `CharBusy`, which blocks further
 * requests. The answer comes in through `OnPacket`, takes the pending value and changes the list,
 * then gives control back to the player. An accepted selection starts the download chain instead.
 */
#include "Net/Session/CharacterLobby.h"

#include <utility>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqLogin.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Guards each index into `Characters` that comes from the player or from a list or create answer.
bool IsSlot(int slot) {
    return slot >= 0 && slot < SessionData::SlotCount;
}

CharacterSlot ToCharacter(const _REGED_AVATOR_DB& record) {
    CharacterSlot character{
        .Slot = record.m_bySlotIndex,
        .Name = ZqText::CStr(record.m_wszAvatorName),
        .Serial = record.m_dwRecordNum,
        .RaceSex = record.m_byRaceSexCode,
        .ClassCode = ZqText::CStr(record.m_szClassCode),
        .Level = record.m_byLevel,
        .BaseShape = record.m_dwBaseShape,
        .Rizazi = record.m_dwRizazi,
        .Gold = record.m_dwGold,
    };
    // Takes only the item index out of each equipment key, position by position, so `Equip` needs
    // at least as many places as the record has keys.
    std::ranges::transform(record.m_EquipKey, character.Equip.begin(), &_EQUIPKEY::zItemIndex);
    return character;
}

}  // namespace

void CharacterLobby::Create(int slot, const std::string& name, uint8_t raceSex, const std::string& classCode,
                            uint32_t baseShape) {
    // A call outside the selection is dropped silently, while bad input below is told to the
    // player.
    if (_data.State != SessionState::CharSelect) return;
    // The range test comes first because the second test indexes the array with the slot.
    if (!IsSlot(slot) || _data.Characters[slot]) {
        _data.Notice.Emit("slot not free");
        return;
    }
    if (!ZqText::IsValidCharName(name)) {
        _data.Notice.Emit("invalid name (2..16 letters/digits)");
        return;
    }
    _add_char_request_zone request{
        .bySlotIndex = static_cast<uint8_t>(slot),
        .byRaceSexCode = raceSex,
        .dwBaseShape = baseShape,
    };
    // `Cp1251` is given the field's size because the copy itself checks no bounds.
    std::ranges::copy(ZqText::Cp1251(name, request.wszCharName.size()), request.wszCharName.begin());
    ZqLoginCrypt::WriteString(request.szClassCode, classCode);
    // `OnCreated` takes just a code and a slot from the answer, so the rest of the new character
    // is kept here. Its serial, equipment and money keep their defaults until a list brings them.
    _pendingCreate = CharacterSlot{
        .Slot = slot, .Name = name, .RaceSex = raceSex, .ClassCode = classCode, .Level = 1, .BaseShape = baseShape};
    Request(ZqWire::Build(request));
}

void CharacterLobby::Delete(int slot) {
    if (!CanActOn(slot)) return;
    // Remembered before sending, as `OnDeleted` clears this slot and not the one named in the
    // answer.
    _pendingDelete = slot;
    Request(ZqWire::Build(_del_char_request_zone{static_cast<uint8_t>(slot)}));
}

void CharacterLobby::Select(int slot) {
    if (!CanActOn(slot)) return;
    _pendingSelect = slot;
    Request(ZqWire::Build(_sel_char_request_zone{static_cast<uint8_t>(slot)}));
}

void CharacterLobby::OnPacket(ZqOp op, ByteView body) {
    using ZqWire::Read;
    // The lobby's results count only in the lobby: a stray one must not pull a session that has gone on to the
    // download or the world back to the character list.
    const bool result = op == Op::reged_char_result_zone || op == Op::add_char_result_zone ||
                        op == Op::del_char_result_zone || op == Op::sel_char_result_zone;
    const bool inLobby = _data.State == SessionState::CharListWait || _data.State == SessionState::CharSelect ||
                         _data.State == SessionState::CharBusy;
    if (result && !inLobby) {
        _core.Log.Warning("zone", "{0} in state {1} ignored", op, _data.State);
        return;
    }
    if (op == Op::reged_char_result_zone) {
        OnList(Read<_reged_char_result_zone>(body));
    } else if (op == Op::add_char_result_zone) {
        OnCreated(Read<_add_char_result_zone>(body));
    } else if (op == Op::del_char_result_zone) {
        OnDeleted(Read<_del_char_result_zone>(body));
    } else if (op == Op::sel_char_result_zone) {
        OnSelected(Read<_sel_char_result_zone>(body));
    } else if (op == Op::server_notify_inform_zone) {
        // Notices are outside the state check above and are shown in any state.
        OnServerNotice(body);
    }
}

// The slot is tested before it is used as an index. The state test also turns away a second
// request while one is in progress.
bool CharacterLobby::CanActOn(int slot) const {
    return _data.State == SessionState::CharSelect && IsSlot(slot) && _data.Characters[slot];
}

// `CharBusy` lasts until an answer leads back to `CharSelect` or on to the download.
void CharacterLobby::Request(Bytes frame) {
    _core.SendToZone(std::move(frame));
    _core.AwaitServer(SessionState::CharBusy);
}

void CharacterLobby::OnList(const _reged_char_result_zone& list) {
    if (list.byRetCode != 0) {
        _core.Fail(Format("character list refused (code {0})", list.byRetCode));
        return;
    }
    // A list replaces the old one as a whole, so slots that it does not mention become empty.
    _data.Characters = {};
    // The server's count is capped by the size of the array, so a count that is too high cannot
    // lead past the end.
    const size_t count = std::min<size_t>(list.byCharNum, list.RegedList.size());
    for (const _REGED_AVATOR_DB& record : std::span(list.RegedList).first(count)) {
        // A record goes where its own slot index says, not where it stands in the list. One out of
        // range is skipped, and of two with the same slot the later stays.
        if (IsSlot(record.m_bySlotIndex)) _data.Characters[record.m_bySlotIndex] = ToCharacter(record);
    }
    _core.AwaitPlayer(SessionState::CharSelect);
}

void CharacterLobby::OnCreated(const _add_char_result_zone& result) {
    _data.LastResultCode = result.byRetCode;
    const bool created = result.byRetCode == 0;
    _data.Notice.Emit(created ? Format("character created in slot {0}", result.byAddSlotIndex)
                              : Format("create refused (code {0})", result.byRetCode));
    // Emptied on a refusal too, so that a later answer cannot add a character that was turned
    // down.
    std::optional<CharacterSlot> character = std::exchange(_pendingCreate, std::nullopt);
    if (created && character && IsSlot(result.byAddSlotIndex)) {
        // The server's slot wins over the one asked for: a request for slot 1 that is answered
        // with 2 fills slot 2.
        character->Slot = result.byAddSlotIndex;
        _data.Characters[result.byAddSlotIndex] = std::move(character);
    }
    _core.AwaitPlayer(SessionState::CharSelect);
}

void CharacterLobby::OnDeleted(const _del_char_result_zone& result) {
    _data.LastResultCode = result.byRetCode;
    const bool deleted = result.byRetCode == 0;
    _data.Notice.Emit(deleted ? Format("character in slot {0} deleted", result.bySlotIndex)
                              : Format("delete refused (code {0})", result.byRetCode));
    const std::optional<int> slot = std::exchange(_pendingDelete, std::nullopt);
    // `Delete` has checked the range of this slot. A success that nobody asked for changes no
    // slot.
    if (deleted && slot) _data.Characters[*slot].reset();
    _core.AwaitPlayer(SessionState::CharSelect);
}

void CharacterLobby::OnSelected(const _sel_char_result_zone& result) {
    // Taken out first, so one request is good for one answer, whatever its code.
    const std::optional<int> slot = std::exchange(_pendingSelect, std::nullopt);
    if (!slot || !_data.Characters[*slot]) return;  // Nobody asked, so there is nobody to download.

    _data.LastResultCode = result.byRetCode;
    if (result.byRetCode != 0) {
        _data.Notice.Emit(Format("select refused (code {0})", result.byRetCode));
        _core.AwaitPlayer(SessionState::CharSelect);
        return;
    }
    // The selection is stored before the chain starts. The state is not set to `CharSelect` here
    // because `Start` moves it on to the download.
    _data.Selected = _data.Characters[*slot];
    _data.AvatarSerial = result.dwWorldSerial;
    _downloads.Start();
}

void CharacterLobby::OnServerNotice(ByteView body) {
    // Only the code's low byte is shown, unlike the login server's notice.
    const auto notice = ZqWire::Read<_server_notify_inform_zone>(body);
    // A code of 0x0103 is shown as 3.
    const std::string text = Format("server notify {0}", notice.wMsgCode & 0xFF);
    _core.Log.Warning("zone", text);
    _data.Notice.Emit(text);
}

}  // namespace zq
