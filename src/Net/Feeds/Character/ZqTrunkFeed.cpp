/*
 * Reports received answers about split stacks and the password hint to an ITrunkSink, and builds
 * the requests for these, for item slots and for a password change. ZqStep4Feed::Dispatch calls
 * Dispatch here when its own opcodes do not match. The answer to ChangePasswd does not arrive
 * here: ZqStep4Feed reads it.
 */
#include "Net/Feeds/Character/ZqTrunkFeed.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/FeedRecords.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/TrunkRecords.h"
#include "Protocol/Records/TrunkRequests.h"

namespace zq::ZqTrunkFeed {
namespace {

// A body that its entry refuses is taken without a call.

/// The error is signed for potions, whose stacks may answer below zero.
template <WireMessage Division, class Error>
void ReportDivision(ByteView body, Error Division::* error, bool potion, ITrunkSink& sink) {
    // The two records name and type their error differently, hence the member pointer; the other
    // fields share their names. Widening to int keeps a negative potion code negative.
    const auto split = ZqMessages::TryRead<Division>(body);
    if (!split) return;
    sink.OnTrunkDivision(potion, int{*split.*error}, split->wStartSerial, split->wStartAmount, split->wTargetSerial,
                         split->wTargetAmount);
}

void ReportHintIndex(ByteView body, ITrunkSink& sink) {
    if (const auto hint = ZqMessages::TryRead<_trunk_pw_hint_index_result_zocl>(body))
        sink.OnTrunkHintIndex(hint->byRetCode, hint->byHintIndex);
}

/// The password comes only with a right answer, and only in the whole form.
void ReportHintAnswer(ByteView body, ITrunkSink& sink) {
    using Answer = _trunk_hint_answer_result_zocl;
    // Without the code there is nothing to report, and Read would pad it to 0, which stands for a
    // right answer.
    if (!Holds(body, &Answer::byRetCode)) return;
    const auto answer = ZqWire::Read<Answer>(body);
    const bool hasPassword = answer.byRetCode == 0 && Holds(body, &Answer::wszPassword);
    sink.OnTrunkHintAnswer(answer.byRetCode, hasPassword ? ZqText::CStr(ByteView(answer.wszPassword)) : std::string());
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, ITrunkSink& sink) {
    switch (op.Packed()) {
        case Op::trunk_res_division_result.Packed():
            ReportDivision(body, &trunk_res_division_result::byErrCode, /*potion=*/false, sink);
            break;
        case Op::trunk_potionsocket_division_result.Packed():
            ReportDivision(body, &trunk_potionsocket_division_result::sErrorCode, /*potion=*/true, sink);
            break;
        case Op::trunk_pw_hint_index_result_zocl.Packed(): ReportHintIndex(body, sink); break;
        case Op::trunk_hint_answer_result_zocl.Packed(): ReportHintAnswer(body, sink); break;
        default: return false;
    }
    return true;
}

Bytes ChangePasswd(std::string_view previous, std::string_view password, uint8_t hint, std::string_view answer) {
    // The hint and its answer go along with the new password, so a caller that wants to change
    // just the password must still supply them.
    return ZqWire::Build(_trunk_change_passwd_request_clzo{.szPrevPassword = ZqText::Field<PwField>(previous),
                                                           .szNextPassword = ZqText::Field<PwField>(password),
                                                           .byHintIndex = hint,
                                                           .szHintAnswer = ZqText::Field<AnswerField>(answer)});
}

Bytes AlterSlot(uint16_t serial, uint8_t clientSlot) {
    return ZqWire::Build(_trunk_alter_item_slot_request_clzo{.dwItemSerial = serial, .byClientSlotIndex = clientSlot});
}

Bytes Division(bool potion, uint16_t startSerial, uint16_t targetSerial, uint16_t amount) {
    // Potions have a request and an answer of their own; the flag picks the request here, and the
    // opcode of the answer gives it back to the sink.
    if (potion) {
        return ZqWire::Build(_trunk_potionsocket_division_request_clzo{
            .wStartSerial = startSerial, .wTarSerial = targetSerial, .wMoveAmount = amount});
    }
    return ZqWire::Build(_trunk_res_division_request_clzo{
        .wStartSerial = startSerial, .wTarSerial = targetSerial, .wMoveAmount = amount});
}

Bytes HintIndex() {
    return BlankRequest(Op::trunk_pw_hint_index_request_clzo);
}

Bytes HintAnswer(std::string_view answer) {
    // A right answer comes back with code 0 and may bring the password, which ReportHintAnswer
    // passes on.
    return ZqWire::Build(_trunk_hint_answer_request_clzo{.szHintAnswer = ZqText::Field<AnswerField>(answer)});
}

}  // namespace zq::ZqTrunkFeed
