/*
 * Sends the player's gesture requests and plays the gestures the server reports. A request plays
 * nothing by itself: the own character's gesture is handled in OnGesture like everybody else's,
 * with the own serial only adding the hold for a jump.
 */
#include "App/Features/GestureFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/CastEntry.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/SocialRecords.h"
#include "View/World/ZqWorldView.h"

namespace zq {

GestureFeature::GestureFeature(LoginContext& context, CastEntry& cast) : _context(context), _cast(cast) {
    context.Wiring += context.App.Router.Add(ZoneRank::Gesture, this, &GestureFeature::OnZone);
}

bool GestureFeature::OnZone(ZqOp op, ByteView body) {
    if (op != Op::gesture_inform) return false;
    OnGesture(body);
    return true;
}

bool GestureFeature::UseGesture(int32_t id) {
    CombatModel& combat = _context.Combat;
    const LocalPlayer* local = _context.Local();
    const std::optional<Gesture> gesture = ZqGestures::ById(id);
    // These cases are refused without a message; a missing avatar alone does not refuse the
    // request.
    if (combat.Dead || !gesture || (local && (local->Moving() || local->Flying()))) return false;
    // Only stances depend on the character being free to act, and only this refusal is told to the
    // player. MotionBusy may be unset, so it is tested before it is called.
    if (gesture->IsStance() && (_cast.AvatarCannotAct() || (combat.MotionBusy && combat.MotionBusy()))) {
        combat.Message(ZqStep3Data::Text(TextCannot));
        return false;
    }
    const Bytes frame = ZqGestures::BuildClick(id, combat.CombatMode ? 1 : 0);
    if (frame.empty() || !_context.Send(frame)) return false;
    ++Sent;
    return true;
}

void GestureFeature::OnGesture(ByteView body) {
    ZqWorldView* world = _context.World();
    const auto inform = ZqMessages::TryRead<gesture_inform>(body);
    // A body that can't be read, or one that comes while there is no world view, is dropped before
    // it counts as heard.
    if (!inform || !world) return;
    const uint32_t serial = inform->dwSerial;
    const uint8_t wire = inform->byGesture;
    ++Heard;
    const bool own = _context.Combat.SelfSerial == serial;
    // A jump keeps the own avatar in place for 1300 ms; other players' jumps leave it free to
    // move.
    if (own && wire == ZqGestures::JumpWire)
        if (LocalPlayer* local = _context.Local()) local->HoldForJump(JumpHoldMs);
    if (world->Casts.PlayGesture(serial, wire, own)) ++Played;
}

}  // namespace zq
