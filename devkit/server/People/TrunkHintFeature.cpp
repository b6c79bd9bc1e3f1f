#include "server/People/TrunkHintFeature.h"

#include "Net/Feeds/Character/ZqTrunkFeed.h"
#include "Net/Feeds/Chat/ZqText.h"

namespace zq {
namespace {

constexpr uint8_t TrunkType = 34;
constexpr ZqOp HintIndexRequest{TrunkType, 20};
constexpr ZqOp HintIndexResult{TrunkType, 21};
constexpr ZqOp HintAnswerRequest{TrunkType, 22};
constexpr ZqOp HintAnswerResult{TrunkType, 23};
constexpr ZqOp CreateCostRequest{TrunkType, 24};
constexpr ZqOp CreateCostResult{TrunkType, 25};
constexpr std::string_view PasswordLetters = "abcdefghjkmnpqrstuvwxyz23456789";

}  // namespace

TrunkHintFeature::TrunkHintFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Exact(HintIndexRequest, 1, [this](Peer& peer, ByteView) { OnHintIndex(peer); });
    router.Exact(HintAnswerRequest, ZqTrunkFeed::AnswerField,
                 [this](Peer& peer, ByteView body) { OnHintAnswer(peer, body); });
    router.Exact(CreateCostRequest, 1, [this](Peer& peer, ByteView) { OnCreateCost(peer); });
}

Account& TrunkHintFeature::InWorld(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a trunk request outside the world");
    return *client.Login;
}

void TrunkHintFeature::OnHintIndex(Peer& peer) {
    const std::optional<TrunkRecord>& trunk = InWorld(peer).Trunk;
    ByteWriter out;
    out.U8(trunk ? Ok : NoTrunk).U8(trunk ? trunk->Hint : 0);
    peer.Send(HintIndexResult, out.View());
}

void TrunkHintFeature::OnHintAnswer(Peer& peer, ByteView body) {
    Account& account = InWorld(peer);
    std::optional<TrunkRecord>& trunk = account.Trunk;
    ByteWriter out;
    if (!trunk || !trunk->Answer.Matches(ZqText::CStr(body))) {
        out.U8(trunk ? WrongAnswer : NoTrunk).Fill(ZqTrunkFeed::PwField);
        peer.Send(HintAnswerResult, out.View());
        return;
    }
    std::string password;
    for (size_t i = 0; i < NewPasswordLength; ++i)
        password += PasswordLetters[_context.Rng.Range(0, static_cast<int>(PasswordLetters.size()))];
    trunk->Password = PasswordHash::Make(password);
    _context.Accounts.Changed(account);
    out.U8(Ok).FixedText(password, ZqTrunkFeed::PwField);
    peer.Send(HintAnswerResult, out.View());
}

void TrunkHintFeature::OnCreateCost(Peer& peer) {
    peer.Send(CreateCostResult, Bytes{InWorld(peer).Trunk ? AlreadyMade : Free});
}

}  // namespace zq
