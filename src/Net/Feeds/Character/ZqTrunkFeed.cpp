#include "Net/Feeds/Character/ZqTrunkFeed.h"

#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"

namespace zq::ZqTrunkFeed {
namespace {

enum Message : uint16_t {
    ResourceDivisionResult = ZqOp{34, 11}.Packed(),
    PotionDivisionResult = ZqOp{34, 13}.Packed(),
    HintIndexResult = ZqOp{34, 21}.Packed(),
    HintAnswerResult = ZqOp{34, 23}.Packed(),
};

void ReportDivision(BodyReader& in, bool potion, ITrunkSink& sink) {
    constexpr size_t Size = 9;

    if (in.Size() < Size) return;
    const int error = potion ? int{in.I8()} : int{in.U8()};
    const auto [startSerial, startAmount, targetSerial, targetAmount] = in.Array<uint16_t, 4>();
    sink.OnTrunkDivision(potion, error, startSerial, startAmount, targetSerial, targetAmount);
}

void ReportHintAnswer(BodyReader& in, ITrunkSink& sink) {
    if (in.AtEnd()) return;
    const uint8_t ret = in.U8();
    const bool hasPassword = ret == 0 && in.Remaining() >= PwField;
    sink.OnTrunkHintAnswer(ret, hasPassword ? in.Text(PwField) : std::string());
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, ITrunkSink& sink) {
    BodyReader in(body);
    switch (op.Packed()) {
        case ResourceDivisionResult: ReportDivision(in, /*potion=*/false, sink); break;
        case PotionDivisionResult: ReportDivision(in, /*potion=*/true, sink); break;
        case HintIndexResult:
            if (body.size() >= 2) sink.OnTrunkHintIndex(in.U8At(0), in.U8At(1));
            break;
        case HintAnswerResult: ReportHintAnswer(in, sink); break;
        default: return false;
    }
    return true;
}

Bytes ChangePasswd(std::string_view previous, std::string_view password, uint8_t hint, std::string_view answer) {
    RequestWriter request({34, 5});
    request.Text(previous, PwField).Text(password, PwField).U8(hint).Text(answer, AnswerField);
    return request.Frame();
}

Bytes AlterSlot(uint16_t serial, uint8_t clientSlot) {
    return RequestWriter({34, 9}).U32(serial).U8(clientSlot).Frame();
}

Bytes Division(bool potion, uint16_t startSerial, uint16_t targetSerial, uint16_t amount) {
    return RequestWriter(potion ? ZqOp{34, 12} : ZqOp{34, 10}).U16(startSerial).U16(targetSerial).U16(amount).Frame();
}

Bytes HintIndex() {
    return RequestWriter({34, 20}).Zeros(1).Frame();
}

Bytes HintAnswer(std::string_view answer) {
    return RequestWriter({34, 22}).Text(answer, AnswerField).Frame();
}

}  // namespace zq::ZqTrunkFeed
