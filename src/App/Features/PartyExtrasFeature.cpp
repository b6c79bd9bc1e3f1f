/*
 * Handles the party's lock, leader succession, loot mode and member updates for one login. The
 * request methods let the Extras model check and build the frame, send it through SendLogged and
 * count it only on success. Answers arrive in OnPartyExtraPacket, which updates Extras, the party
 * group and the aura display. Its return value decides whether a message ends here or goes on to
 * the other handlers, so messages that others need as well are read and passed on.
 */
#include "App/Features/PartyExtrasFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Play/AuraTicks.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/PartyRecords.h"

namespace zq {
namespace {

constexpr int32_t TextLocked = 424;
constexpr int32_t TextLevelRefused = 1962;
// Stands in the successor's serial field when a succession failed.
constexpr uint8_t Failed = 255;

}  // namespace

PartyExtrasFeature::PartyExtrasFeature(LoginContext& context, AuraTicks& auras) : _context(context), _auras(auras) {
    context.Wiring += context.App.Router.Add(ZoneRank::Party, this, &PartyExtrasFeature::OnPartyExtraPacket);
}

// A matching leader serial counts only while the character is in a party.
bool PartyExtrasFeature::IsPartyLeader() const {
    const Step3Model& step3 = _context.Step3;
    return step3.Group.InParty() && step3.Group.PartyBoss == step3.SelfSerial;
}

// Gives a copy of the name, or nothing for a serial that is not in the party list; Extras calls it
// back while it builds its texts.
std::optional<std::string> PartyExtrasFeature::PartyNameOf(uint32_t serial) const {
    for (const PartyMate& mate : _context.Step3.Group.Party) {
        if (mate.Serial == serial) return mate.Name;
    }
    return std::nullopt;
}

void PartyExtrasFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

// An empty frame counts as a failure and is not sent, so callers can pass on a builder's result
// unchecked.
bool PartyExtrasFeature::SendLogged(const Bytes& frame, std::string_view what) {
    if (frame.empty() || !_context.Step3.SendFrame(frame)) return false;
    _context.App.Log.Info("app", "{0}", std::string(what));
    return true;
}

// Not a plain query: when it refuses, it also tells the player why.
bool PartyExtrasFeature::PartyLockRefusesInvite() const {
    if (!Extras.Locked || !_context.Step3.Group.InParty()) return false;
    Say(ZqStep3Data::Text(TextLocked));
    return true;
}

bool PartyExtrasFeature::PartyLockToggle() {
    if (!_context.Step3.Group.InParty()) return false;
    int32_t text = 0;
    // A nonzero text number means the model refused; it is shown and nothing is sent.
    const Bytes frame = Extras.LockRequest(IsPartyLeader(), text);
    if (text != 0) {
        Say(Extras.Text(text));
        return false;
    }
    // Locked still holds the state before the request, so a locked party logs an unlock. The
    // server's answer is handled under party_lock_result_zocl.
    if (!SendLogged(frame, Format(Extras.Locked ? "{0} party unlock" : "{0} party lock", Op::party_lock_request_clzo)))
        return false;
    ++LockRequests;
    return true;
}

bool PartyExtrasFeature::PartySuccession(uint32_t serial) {
    // The own serial does not count as a member here, so the leader cannot be passed off as a
    // valid successor.
    const bool member = serial != _context.Step3.SelfSerial && _context.Step3.Group.IsParty(serial);
    int32_t text = 0;
    const Bytes frame = Extras.SuccessionRequest(IsPartyLeader(), member, serial, text);
    if (text != 0) {
        Say(Extras.Text(text));
        return false;
    }
    if (!SendLogged(frame, Format("{0} party succession", Op::party_succession_request_clzo))) return false;
    ++SuccessionRequests;
    return true;
}

bool PartyExtrasFeature::PartyLootMode(int mode) {
    if (!IsPartyLeader()) return false;
    // The clock counts seconds, so 12.5 becomes 12500. It is widened to double before the
    // multiplication to keep the milliseconds exact in a long run.
    const auto nowMs = static_cast<int64_t>(double(_context.App.Clock.Real) * 1000);
    if (!SendLogged(Extras.LootRequest(mode, nowMs), Format("{0} loot mode", Op::alter_party_loot_share_request_clzo)))
        return false;
    ++LootRequests;
    return true;
}

bool PartyExtrasFeature::OnPartyExtraPacket(ZqOp op, ByteView body) {
    Step3Model& step3 = _context.Step3;
    // Swallows a join application while the party is locked, so no later handler sees the
    // question; otherwise it passes on.
    if (op == Op::party_join_application_question_zocl) return Extras.Locked && step3.Group.InParty();
    // A new membership starts with clean extras, and the message still goes on.
    if (op == Op::party_join_joiner_result_zocl) {
        Extras.Reset();
        return false;
    }
    if (op == Op::party_leave_self_result_zocl || op == Op::party_leave_compulsion_result_zocl) {
        // Both lead with the leaving member's serial.
        using Left = _party_leave_compulsion_result_zocl;
        // Only the leading serial is needed, so the body is checked just that far and both leave
        // messages can share one record type.
        if (!Holds(body, &Left::dwExiterSerial)) return false;
        const uint32_t serial = DecodeRecord<Left>(body).dwExiterSerial;
        // Leaving oneself drops all extras; another member leaving drops only that member's.
        if (serial == step3.SelfSerial) {
            Extras.Reset();
        } else {
            Extras.Forget(serial);
        }
        return false;
    }
    if (op == Op::party_disjoint_result_zocl) {
        const auto disjoint = ZqMessages::TryRead<_party_disjoint_result_zocl>(body);
        if (disjoint && disjoint->bDisjointed != 0) Extras.Reset();
        return false;
    }
    if (op == Op::party_succession_result_zocl) {
        const auto succession = ZqMessages::TryRead<_party_succession_result_zocl>(body);
        if (!succession) return true;
        const uint32_t serial = succession->dwSuccessorSerial;
        Say(Extras.OnSuccession(serial, [this](uint32_t who) { return PartyNameOf(who); }));
        // A failure is fully dealt with by the text, while a success goes on to the other
        // handlers.
        return serial == Failed;
    }
    if (op == Op::party_lock_result_zocl) {
        const auto lock = ZqMessages::TryRead<_party_lock_result_zocl>(body);
        if (!lock) return true;
        // A returned text means the lock change was refused; without one the model is touched so
        // that its watchers refresh.
        if (const std::optional<std::string> refused = Extras.OnLockResult(lock->byRetCode)) {
            Say(*refused);
        } else {
            step3.Touch();
        }
        return true;
    }
    if (op == Op::party_member_info_upd) {
        // The same body feeds the extras and the auras, then goes on.
        Extras.OnMemberInfo(body);
        _auras.PartyMemberCont(body);
        return false;
    }
    if (op == Op::party_member_pos_upd) {
        if (const auto at = ZqMessages::TryRead<party_member_pos_upd>(body))
            Extras.OnPosition(at->dwSerial, at->byMapCode, at->zX, at->zZ);
        return true;
    }
    if (op == Op::party_member_effect_upd) {
        const auto effect = ZqMessages::TryRead<party_member_effect_upd>(body);
        if (!effect) return true;
        const uint32_t serial = effect->dwSerial;
        // Code 0 adds the effect and any other code removes it. Extras and auras must get the same
        // reading to stay in step.
        const bool added = effect->byAlterCode == 0;
        const uint16_t code = effect->wEffectCode;
        Extras.OnEffect(serial, added, code, effect->byEffectLv);
        step3.Touch();
        _auras.PartyMemberContEffect(serial, added, code);
        return true;
    }
    if (op == Op::alter_party_loot_share_result_zocl) {
        const auto mode = ZqMessages::TryRead<_alter_party_loot_share_result_zocl>(body);
        // A mode outside the known range is ignored, yet the message is still consumed.
        if (mode && mode->byLootShareMode < ZqPartyExtras::LootModes) {
            step3.Group.PartyLootMode = mode->byLootShareMode;
            step3.Touch();
        }
        return true;
    }
    if (op == Op::take_loot_item_inform) {
        // An item missing from the tables gives an empty name instead of a null access.
        const auto itemName = [](uint8_t table, uint16_t index) {
            const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(table), index);
            return def ? def->Name() : std::string();
        };
        if (const std::optional<std::string> line =
                Extras.OnLootTaken(body, step3.SelfSerial, [this](uint32_t who) { return PartyNameOf(who); }, itemName))
            Say(*line);
        return true;
    }
    if (op == Op::party_join_fail_level_inform) {
        Say(ZqStep3Data::Text(TextLevelRefused));
        return true;
    }
    if (op == Op::party_mode_monsterkillexp_inform_zocl) {
        const auto gain = ZqMessages::TryRead<_party_mode_monsterkillexp_inform_zocl>(body);
        if (!gain) return true;
        // The model decides whether there is a line to show; without one the message is consumed
        // silently.
        if (const std::optional<std::string> line = Extras.OnKillExp(gain->fExp, step3.Group.InParty())) Say(*line);
        return true;
    }
    // Everything not named above is left to the other handlers.
    return false;
}

}  // namespace zq
