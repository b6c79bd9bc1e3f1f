#include "App/Features/GestureFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/CastEntry.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr ZqOp InformOp{13, 23};
constexpr size_t InformSize = 5;

}  // namespace

GestureFeature::GestureFeature(LoginContext& context, CastEntry& cast) : _context(context), _cast(cast) {
    context.Wiring += context.App.Router.Add(ZoneRank::Gesture, this, &GestureFeature::OnZone);
}

bool GestureFeature::OnZone(ZqOp op, ByteView body) {
    if (op != InformOp) return false;
    OnGesture(body);
    return true;
}

bool GestureFeature::UseGesture(int32_t id) {
    CombatModel& combat = _context.Combat;
    const LocalPlayer* local = _context.Local();
    const std::optional<Gesture> gesture = ZqGestures::ById(id);
    if (combat.Dead || !gesture || (local && (local->Moving() || local->Flying()))) return false;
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
    if (body.size() < InformSize || !world) return;
    ByteReader in(body);
    const uint32_t serial = in.U32();
    const uint8_t wire = in.U8();
    ++Heard;
    const bool own = _context.Combat.SelfSerial == serial;
    if (own && wire == ZqGestures::JumpWire)
        if (LocalPlayer* local = _context.Local()) local->HoldForJump(JumpHoldMs);
    if (world->Casts.PlayGesture(serial, wire, own)) ++Played;
}

}  // namespace zq
