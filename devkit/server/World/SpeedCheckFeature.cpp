/*
 * Sends random challenges to clients in the world and reports an answer that is wrong, too early
 * or missing. Tick starts challenges and times them out, and OnAnswer closes them; both work
 * through two fields of the client, ChallengeSentMs, negative while no challenge is open, and
 * NextChallengeMs.
 */
#include "server/World/SpeedCheckFeature.h"

#include "Protocol/Records/SpeedCheckRecords.h"
#include "Protocol/ZqCrypto.h"
#include "Protocol/ZqWire.h"

namespace zq {

SpeedCheckFeature::SpeedCheckFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    context.ZoneRouter.Take(Op::speed_check_answer, [this](Peer& peer, ByteView body) { OnAnswer(peer, body); });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
}

void SpeedCheckFeature::Challenge(ZoneClient& client) {
    for (uint32_t& word : client.Challenge)
        word = _context.Rng.NextU32();
    client.ChallengeSentMs = _context.NowMs();
    client.Link.Send(speedhack_challenge{.Words = client.Challenge});
}

void SpeedCheckFeature::Tick(int64_t nowMs) {
    _clients.ForEach([&](ZoneClient& client) {
        if (!client.InWorld()) return;
        if (client.ChallengeSentMs >= 0) {
            if (nowMs - client.ChallengeSentMs > LatestMs) {
                _context.Violations.Report(client.Link, "speed check not answered");
                client.ChallengeSentMs = -1;
                client.NextChallengeMs = nowMs + EveryMs;
            }
            return;
        }
        // Zero stands for a client not yet scheduled, so its first challenge comes ten seconds
        // after the first tick that sees it in the world.
        if (client.NextChallengeMs == 0) client.NextChallengeMs = nowMs + FirstAfterMs;
        if (nowMs >= client.NextChallengeMs) Challenge(client);
    });
}

void SpeedCheckFeature::OnAnswer(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (client.ChallengeSentMs < 0) throw std::runtime_error("a speed check answer without a challenge");
    const int64_t tookMs = _context.NowMs() - client.ChallengeSentMs;
    // Closed before the answer is read, so a wrong or early answer uses the challenge up too, and
    // a second answer to it throws.
    client.ChallengeSentMs = -1;
    client.NextChallengeMs = _context.NowMs() + EveryMs;

    if (ZqWire::Read<speed_check_answer>(body).Words != ZqCrypto::CalcCodeKey(client.Challenge)) {
        _context.Violations.Report(peer, "wrong speed check answer");
    } else if (tookMs < EarliestMs) {
        _context.Violations.Report(peer, Format("speed check answered after {0} ms: the clock runs fast", tookMs));
    } else {
        ++Passed;
    }
}

}  // namespace zq
