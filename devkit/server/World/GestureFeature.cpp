/*
 * Checks a gesture request from a living player in the world and passes its code on unchanged to
 * the player and those watching.
 */
#include "server/World/GestureFeature.h"

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

GestureFeature::GestureFeature(ServerContext& context, WorldPresence& world)
    : _context(context), _clients(*context.Clients), _world(world) {
    context.ZoneRouter.Take(Op::gesture_request_clzo, [this](Peer& peer, ByteView body) { OnGesture(peer, body); });
}

void GestureFeature::OnGesture(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a gesture outside the world");
    const uint8_t wire = ZqWire::Read<_gesture_request_clzo>(body).byGesture;
    // The code is unsigned, so one bound is enough: 17 passes, while 18 is reported as a violation
    // and told to nobody.
    if (wire > LastWire) {
        _context.Violations.Report(peer, Format("gesture {0}", wire));
        return;
    }
    // A dead player makes no gestures; the client refuses them too, so this is a stale request and is dropped.
    if (client.Character->Hp <= 0) return;
    _world.ToWatchers(client, ZqWire::Build(zq::gesture_inform{.dwSerial = client.AvatarSerial, .byGesture = wire}),
                      true);
    // Counts the requests passed on, not the clients that received them.
    ++Told;
}

}  // namespace zq
