/*
 * Turns the player's wishes into zone packets and the server's answers into changes of the shared
 * session data.
 */
#pragma once

#include "Net/Session/DownloadChain.h"
#include "Net/Session/SessionCore.h"
#include "Protocol/Records/LobbyRecords.h"

namespace zq {

/// The account's characters on the zone server: list, create, delete and select.
class CharacterLobby {
public:
    CharacterLobby(SessionCore& core, DownloadChain& downloads)
        : _core(core), _data(core.Data), _downloads(downloads) {}

    void Create(int slot, const std::string& name, uint8_t raceSex, const std::string& classCode, uint32_t baseShape);
    void Delete(int slot);
    void Select(int slot);
    void OnPacket(ZqOp op, ByteView body);

private:
    bool CanActOn(int slot) const;
    void Request(Bytes frame);
    void OnList(const _reged_char_result_zone& list);
    void OnCreated(const _add_char_result_zone& result);
    void OnDeleted(const _del_char_result_zone& result);
    void OnSelected(const _sel_char_result_zone& result);
    void OnServerNotice(ByteView body);

    SessionCore& _core;
    // Refers to the data inside `_core`, so the core must outlive this object.
    SessionData& _data;
    DownloadChain& _downloads;
    // This and the next two hold what was asked for until the answer comes; the handler of that
    // answer empties its value, on a refusal too.
    std::optional<CharacterSlot> _pendingCreate;
    std::optional<int> _pendingDelete;
    std::optional<int> _pendingSelect;
};

}  // namespace zq
