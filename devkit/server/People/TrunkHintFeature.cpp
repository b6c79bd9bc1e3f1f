/*
 * Answers three requests about a player's trunk: which hint question it has, whether a given
 * answer is right, and whether making one costs anything. The constructor hooks the handlers to
 * the zone router, and each handler gets the player's account through `InWorld`. Only a right hint
 * answer changes that account.
 */
#include "server/People/TrunkHintFeature.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/TrunkRecords.h"
#include "Protocol/Records/TrunkRequests.h"

namespace zq {
namespace {

// The easily confused i, l, o, 0 and 1 are left out, as the player reads the new password off the
// screen.
constexpr std::string_view PasswordLetters = "abcdefghjkmnpqrstuvwxyz23456789";

}  // namespace

TrunkHintFeature::TrunkHintFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::trunk_pw_hint_index_request_clzo, [this](Peer& peer, ByteView) { OnHintIndex(peer); });
    router.Take(Op::trunk_hint_answer_request_clzo, [this](Peer& peer, ByteView body) { OnHintAnswer(peer, body); });
    router.Take(Op::trunk_create_cost_is_free_request_clzo, [this](Peer& peer, ByteView) { OnCreateCost(peer); });
}

// Throws for a client outside the world, so no handler answers or changes anything for one.
Account& TrunkHintFeature::InWorld(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a trunk request outside the world");
    return *client.Login;
}

void TrunkHintFeature::OnHintIndex(Peer& peer) {
    const std::optional<TrunkRecord>& trunk = InWorld(peer).Trunk;
    peer.Send(_trunk_pw_hint_index_result_zocl{.byRetCode = trunk ? Ok : NoTrunk,
                                               .byHintIndex = static_cast<uint8_t>(trunk ? trunk->Hint : 0)});
}

void TrunkHintFeature::OnHintAnswer(Peer& peer, ByteView body) {
    Account& account = InWorld(peer);
    std::optional<TrunkRecord>& trunk = account.Trunk;
    // A missing trunk is tested first, since there is then no answer to match. Either refusal
    // leaves the password as it was.
    if (!trunk ||
        !trunk->Answer.Matches(ZqText::CStr(ZqWire::Read<_trunk_hint_answer_request_clzo>(body).szHintAnswer))) {
        peer.Send(_trunk_hint_answer_result_zocl{.byRetCode = trunk ? WrongAnswer : NoTrunk});
        return;
    }
    std::string password;
    for (size_t i = 0; i < NewPasswordLength; ++i)
        password += PasswordLetters[_context.Rng.Range(0, static_cast<int>(PasswordLetters.size()))];
    // Only the digest enters the record, so the plain text can reach the player in this reply
    // alone.
    trunk->Password = PasswordHash::Make(password);
    _context.Accounts.Changed(account);
    _trunk_hint_answer_result_zocl answer{.byRetCode = Ok};
    std::ranges::copy(std::string_view(password).substr(0, answer.wszPassword.size()), answer.wszPassword.begin());
    peer.Send(answer);
}

void TrunkHintFeature::OnCreateCost(Peer& peer) {
    peer.Send(_trunk_create_cost_is_free_result_zocl{.byRetCode = InWorld(peer).Trunk ? AlreadyMade : Free});
}

}  // namespace zq
