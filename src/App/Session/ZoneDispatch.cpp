/*
 * Offers each zone message to a fixed order of takers, where the first that claims it ends the
 * walk, and turns typed lines and requests into outgoing frames. Both directions look the login
 * scope up at the call instead of keeping it, so between logins messages are dropped and sends
 * answer false. A typed line goes from SubmitChat past the line takers and a registered submitter
 * to SendChatLine, and SendFrame is the gate through which frames reach the session.
 */
#include "App/Session/ZoneDispatch.h"

#include <cmath>

#include "App/Core/SessionScope.h"
#include "Base/Bytes.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Services/ZqServerFeatures.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqChatCommands.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Net/Feeds/World/ZqWorldFeed.h"
#include "Platform/Network/NetworkError.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MoveRecords.h"

namespace zq {

namespace {

constexpr int TextChatCharset = 900213;

// Distance on the ground plane: an offset of 3 in x, 10 in y and 4 in z measures 5, so a
// difference in height alone counts as none.
float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

void ZoneDispatch::OnZonePacket(ZqOp op, ByteView body) {
    SessionScope* login = _scopes.Login();
    if (!login) return;
    // A failing hook costs it this message only: the dispatch goes on without it.
    try {
        if (_app.Router.RouteHook(op, body)) return;
    } catch (const std::exception& error) {
        _app.Log.Error("app", "zone packet hook: {0}: {1}", ErrorTypeName(error), error.what());
    }
    if (op == Op::server_features) {
        // Handled ahead of the router, so no routed feature sees this message, and it ends here
        // even when its body cannot be read.
        OnServerFeatures(body);
        return;
    }
    if (_app.Router.Route(op, body)) return;
    // A shorter merchant message goes on to the feeds like any other.
    if (op == Op::merchant_position && Holds(body, &merchant_position::zPos) && OnMerchantPosition(body)) return;
    if (ZqWorldFeed::Dispatch(op, body, login->Model)) return;
    if (ZqGameFeed::Dispatch(op, body, login->Combat)) {
        if (op == Op::store_list_result_zocl)
            _app.Log.Info("app", "{0} store list: {1} merchants", Op::store_list_result_zocl,
                          login->Combat.Stores.size());
        return;
    }
    // Reached only when no taker above claimed the message. The size is tested here because
    // OnKeepAlive decodes the record without a test of its own.
    if (op == Op::object_id && ZqMessages::Fits(op, false, body)) OnKeepAlive(body);
}

void ZoneDispatch::OnServerFeatures(ByteView body) {
    uint32_t flags = 0;
    if (!ZqServerFeatures::TryRead(body, flags)) return;
    // Read before Apply overwrites it, so that the log line can tell a switched feature from one
    // that stayed. Flags of 6 log both master skills and buy merge as on, flags of 4 only buy
    // merge.
    const bool unitsBefore = ZqFeatures::Units();
    ZqServerFeatures::Apply(flags);
    const bool units = ZqFeatures::Units();
    _app.Log.Info("app", "{0} server switches 0x{1:X}: MAU {2}{3}, master skills {4}, buy merge {5}",
                  Op::server_features, flags, units ? "on" : "off", units != unitsBefore ? " (changed)" : "",
                  (flags & 2) ? "on" : "off", (flags & 4) ? "on" : "off");
}

bool ZoneDispatch::OnMerchantPosition(ByteView body) {
    const auto merchant = DecodeRecord<merchant_position>(body);
    const uint16_t store = merchant.wStoreIndex;
    const glm::vec3 pos{float(merchant.zPos[0]), float(merchant.zPos[1]), float(merchant.zPos[2])};
    SessionScope& login = *_scopes.Login();
    // Kept by store index even when no entity of that store exists yet; a later message for the
    // same store replaces it.
    login.MerchantPositions[store] = pos;
    for (const EntityRef& entity : login.Model.Entities()) {
        if (entity->Kind != ObjKind::Npc || entity->StoreIndex != store) continue;
        const float distance = Flat(entity->Pos, pos);
        // Only the count and the log depend on this threshold. A merchant 0.3 units off is moved
        // silently, one 5 units off is counted and logged as well.
        if (distance > 0.5f) {
            ++NpcPositionFixes;
            NpcMaxFix = std::max(NpcMaxFix, distance);
            _app.Log.Info("app", "{0} merchant {1} (store {2}) at the server's position, {3:0.0} units from {4}",
                          Op::merchant_position, entity->Name, store, distance, Op::store_list_result_zocl);
        }
        entity->Pos = pos;
        // The target moves along with the position, so that no destination from the old place
        // remains.
        entity->Target = pos;
        break;
    }
    return true;
}

void ZoneDispatch::OnKeepAlive(ByteView body) {
    const auto object = DecodeRecord<_object_id>(body);
    const uint8_t wire = object.byKind;
    const uint32_t serial = object.dwSerial;
    WorldModel& model = _scopes.Login()->Model;
    // The holy kinds have a touch of their own and must leave before the mapping below, which
    // would treat them as players.
    if (wire == WorldEntity::HolyStoneWire || wire == WorldEntity::HolyKeeperWire) {
        model.TouchHoly(wire, serial);
        return;
    }
    // Player is what remains for a wire value that no line below maps, including 2 or 3 while its
    // feature is off.
    ObjKind kind = ObjKind::Player;
    if (wire == 1) kind = ObjKind::Monster;
    if (wire == 3 && ZqFeatures::Animus()) kind = ObjKind::Animus;
    if (wire == 2 && ZqFeatures::Units()) kind = ObjKind::Unit;
    model.Touch(kind, serial);
}

void ZoneDispatch::RequestShape(const EntityRef& entity) {
    if (!entity || entity->Kind != ObjKind::Player) return;
    if (SendFrame(ZqGameFeed::BuildOtherShape(entity->Index, entity->Parts ? 1 : 0))) ++ShapeRequests;
}

bool ZoneDispatch::SendChatLine(std::string_view line, ChatChannel current) {
    SessionScope* login = _scopes.Login();
    if (!login) return false;
    if (!ZqChat::Encodable(line)) {
        login->Combat.Message(ZqStep3Data::Text(TextChatCharset));
        return false;
    }
    // The report command never reaches the server: it opens the report with the rest of the line.
    const ChatCommand command = ZqChatCommands::Parse(line, false, false, {});
    if (command.Kind == ChatCommandKind::BugReport) {
        ReportCommand.Emit(command.Text);
        return true;
    }
    bool taken = false;
    // Comes after the report command, so a taker never receives that one here. The first taker to
    // accept ends the send, and the answer is true although no frame left.
    _lineTakers.Emit(line, taken);
    if (taken) return true;
    const ZqChat::Input input = ZqChat::ParseInput(line, current);
    if (input.Text.empty()) return false;
    // The channel is the one ParseInput settled on, which need not be the current one.
    const auto frame = ZqChat::Build(input.Channel, input.Text, input.To);
    if (!frame || !SendFrame(*frame)) return false;
    ++ChatSent;
    return true;
}

ZqChatCommands::History* ZoneDispatch::SentLines() const {
    SessionScope* login = _scopes.Login();
    return login ? &login->SentLines : nullptr;
}

ZqChatCommands::History* ZoneDispatch::WhisperNames() const {
    SessionScope* login = _scopes.Login();
    return login ? &login->WhisperNames : nullptr;
}

Subscription ZoneDispatch::TakeLines(LineTaker taker) {
    // The shared flag makes the first acceptance final: takers called after it are skipped.
    return _lineTakers.Connect([taker = std::move(taker)](std::string_view line, bool& taken) {
        if (!taken) taken = taker(line);
    });
}

std::string ZoneDispatch::SubmitChat(const std::string& line) {
    // Lines that another topic takes, as voice chat's commands, never reach the chat.
    bool taken = false;
    _lineTakers.Emit(line, taken);
    if (taken) {
        if (ZqChatCommands::History* sent = SentLines()) sent->Add(line);
        return {};
    }
    std::string kept;
    taken = _submitters.Walk([&](int, const ChatSubmitter& submit) {
        kept = submit(line);
        // True whatever the submitter answered, so an empty answer still counts as taken and the
        // line is not sent a second time as plain chat.
        return true;
    });
    if (taken) return kept;
    // Recorded before the send, so recall does not depend on its success. A line that cannot be
    // encoded stays out of the history.
    if (ZqChatCommands::History* sent = SentLines(); sent && ZqChat::Encodable(line)) sent->Add(line);
    SendChatLine(line, ChatChannel::Circle);
    return {};
}

bool ZoneDispatch::SendFrame(const Bytes& frame) {
    SessionScope* login = _scopes.Login();
    if (frame.empty() || !login || !login->Session.Zone) return false;
    return login->Session.Send(frame);
}

}  // namespace zq
