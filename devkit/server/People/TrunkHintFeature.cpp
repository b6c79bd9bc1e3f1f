#include "server/People/TrunkHintFeature.h"

#include "Net/Feeds/Character/ZqTrunkFeed.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/TrunkRequests.h"

namespace zq {
namespace {

constexpr std::string_view PasswordLetters = "abcdefghjkmnpqrstuvwxyz23456789";

}  // namespace

TrunkHintFeature::TrunkHintFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::trunk_pw_hint_index_request_clzo, [this](Peer& peer, ByteView) { OnHintIndex(peer); });
    router.Take(Op::trunk_hint_answer_request_clzo, [this](Peer& peer, ByteView body) { OnHintAnswer(peer, body); });
    router.Take(Op::trunk_create_cost_is_free_request_clzo, [this](Peer& peer, ByteView) { OnCreateCost(peer); });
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
    peer.Send(Op::trunk_pw_hint_index_result_zocl, out.View());
}

void TrunkHintFeature::OnHintAnswer(Peer& peer, ByteView body) {
    Account& account = InWorld(peer);
    std::optional<TrunkRecord>& trunk = account.Trunk;
    ByteWriter out;
    if (!trunk ||
        !trunk->Answer.Matches(ZqText::CStr(ZqWire::Read<_trunk_hint_answer_request_clzo>(body).szHintAnswer))) {
        out.U8(trunk ? WrongAnswer : NoTrunk).Fill(ZqTrunkFeed::PwField);
        peer.Send(Op::trunk_hint_answer_result_zocl, out.View());
        return;
    }
    std::string password;
    for (size_t i = 0; i < NewPasswordLength; ++i)
        password += PasswordLetters[_context.Rng.Range(0, static_cast<int>(PasswordLetters.size()))];
    trunk->Password = PasswordHash::Make(password);
    _context.Accounts.Changed(account);
    out.U8(Ok).FixedText(password, ZqTrunkFeed::PwField);
    peer.Send(Op::trunk_hint_answer_result_zocl, out.View());
}

void TrunkHintFeature::OnCreateCost(Peer& peer) {
    peer.Send(_trunk_create_cost_is_free_result_zocl{.byRetCode = InWorld(peer).Trunk ? AlreadyMade : Free});
}

}  // namespace zq
