/*
 * Hands a message to five feeds and spells out the records that they report. The feeds call back
 * into the sink while Offer runs, so the text is complete when it returns. The ShowRecord
 * overloads turn one record each into a line of fields, and expected strings in tests depend on
 * their field order.
 */
#include "Support/Net/RecordingSink.h"

#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Net/Feeds/World/ZqWorldFeed.h"

namespace zq {

// The sum runs every Dispatch, where a chain of || would stop at the first feed that accepts. A
// result of 0 means that no feed took the message, and 2 that two feeds claimed the same op.
int RecordingSink::Offer(ZqOp op, ByteView body) {
    return ZqWorldFeed::Dispatch(op, body, *this) + ZqGameFeed::Dispatch(op, body, *this) +
           ZqWarFeed::Dispatch(op, body, *this) + ZqStep3Feed::Dispatch(op, body, *this) +
           ZqStep4Feed::Dispatch(op, body, *this);
}

std::string ShowRecord(const DamageEntry& r) {
    return Fields(r.Kind, r.Serial, r.Damage, r.Active, r.ActiveDamage);
}

std::string ShowRecord(const AttackResult& r) {
    return Fields(r.AttackerKind, r.AttackerSerial, r.Part, r.Critical, r.WeaponSfActive, r.Bullet, r.Targets, r.Sf);
}

std::string ShowRecord(const ChatLine& r) {
    return Fields(r.Type, r.SenderSerial, r.Sender, r.Race, r.Filtered, r.Text, r.Announce);
}

// The first six fields are shown for any object, and the labelled groups follow in a fixed order.
// A monster without other groups ends after "monster" and its three fields.
std::string ShowRecord(const ObjAppear& r) {
    std::string text = Fields(r.Kind, r.Index, r.Serial, r.X, r.Y, r.Z);
    if (r.Arriving) text += " arriving";
    if (r.Moving) text += " to " + Fields(r.TargetX, r.TargetZ);
    if (r.Kind == ObjKind::Monster) text += " monster " + Fields(r.RecIndex, r.YawByte, r.MonState);
    if (r.HasState) text += " player " + Fields(r.RaceSex, r.EquipVer, r.StateFlag);
    // A value that is set without its flag is shown as well, so a feed that fills LastEffect but
    // leaves HasLastEffect false does not pass unnoticed. The group is left out only when the flag
    // is false and the value is 0. The next group treats AddSpeed in the same way.
    if (r.HasLastEffect || r.LastEffect != 0) text += " effect " + Fields(r.HasLastEffect, r.LastEffect);
    if (r.HasMoveExtra || r.AddSpeed != 0) text += " pace " + Fields(r.HasMoveExtra, r.AddSpeed, r.Direct);
    return text;
}

std::string ShowRecord(const ObjMove& r) {
    return Fields(r.Kind, r.Serial, r.X, r.Y, r.Z, r.TargetX, r.TargetZ, r.AddSpeed, r.Direct);
}

std::string ShowRecord(const ObjStop& r) {
    return Fields(r.Kind, r.Serial, r.X, r.Y, r.Z, r.Snap);
}

std::string ShowRecord(const ObjRemove& r) {
    return Fields(r.Kind, r.Index, r.Serial, r.Code, r.Holy);
}

std::string ShowRecord(const StorePos& r) {
    return Fields(r.StoreIndex, r.X, r.Y, r.Z);
}

std::string ShowRecord(const ShapePart& r) {
    return Fields(r.Index, r.Level);
}

// UnitParts is tested before it is dereferenced, and a shape without it adds nothing, not even the
// space.
std::string ShowRecord(const ShapeInfo& r) {
    return Fields(r.Index, r.Serial, r.EquipVer, r.RaceSex, r.Face, r.Hair, r.Name, r.Parts, r.PartIndex, r.HasSpecial,
                  r.SpecialPart, r.UnitFrame) +
           (r.UnitParts ? " " + Show(*r.UnitParts) : "");
}

std::string ShowRecord(const HolyObject& r) {
    return Fields(r.Kind, r.Rec, r.Index, r.Serial, r.X, r.Y, r.Z, r.MasterRace, r.Oper, r.Chip, r.ControlLeftSec);
}

// The storage comes first and the slot after Upt, unlike in TrunkNetItem, which starts with the
// serial and has the slot before Upt.
std::string ShowRecord(const NetItem& r) {
    return Fields(r.Storage, r.Table, r.Index, r.Serial, r.Dur, r.Upt, r.Slot, r.CsMethod, r.LendT);
}

std::string ShowRecord(const GroundBox& r) {
    return Fields(r.BoxIndex, r.Table, r.Amount, r.State, r.ThrowerRace, r.ItemIndex, r.Owner, r.X, r.Y, r.Z, r.HasY);
}

std::string ShowRecord(const SfDelay& r) {
    return Fields(r.Code, r.Index, r.Mastery, r.RemainMs, r.IsMastery);
}

std::string ShowRecord(const SfOtherResult& r) {
    return Fields(r.Type, r.Ret, r.Index, r.Level, r.PerformerKind, r.PerformerIndex, r.PerformerSerial, r.TargetKind,
                  r.TargetIndex, r.TargetSerial);
}

std::string ShowRecord(const SfAttackResult& r) {
    return Fields(r.Force, r.AttackerKind, r.AttackerSerial, r.EffectCode, r.Index, r.Level, r.Part, r.Critical,
                  r.AreaX, r.AreaZ, r.Targets);
}

std::string ShowRecord(const PartyMember& r) {
    return Fields(r.Index, r.Serial, r.Name);
}

std::string ShowRecord(const TrunkNetItem& r) {
    return Fields(r.Serial, r.Table, r.Index, r.Dur, r.Slot, r.Upt, r.Race, r.CsMethod, r.LendT);
}

}  // namespace zq
