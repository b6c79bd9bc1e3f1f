#include "App/Features/PartyExtrasFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Play/AuraTicks.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"

namespace zq {
namespace {

constexpr ZqOp ApplicationQuestion{16, 5};
constexpr ZqOp JoinedList{16, 7};
constexpr ZqOp LeftSelf{16, 10};
constexpr ZqOp LeftKicked{16, 12};
constexpr ZqOp Disjoint{16, 14};
constexpr ZqOp SuccessionResult{16, 16};
constexpr ZqOp LockResult{16, 18};
constexpr ZqOp MemberInfo{16, 19};
constexpr ZqOp MemberPosition{16, 24};
constexpr ZqOp MemberEffect{16, 26};
constexpr ZqOp LootModeResult{16, 29};
constexpr ZqOp LootNotice{16, 30};
constexpr ZqOp LevelRefused{16, 66};
constexpr ZqOp KillExp{11, 30};
constexpr int32_t TextLocked = 424;
constexpr int32_t TextLevelRefused = 1962;
constexpr uint8_t Failed = 255;

}  // namespace

PartyExtrasFeature::PartyExtrasFeature(LoginContext& context, AuraTicks& auras) : _context(context), _auras(auras) {
    context.Wiring += context.App.Router.Add(ZoneRank::Party, this, &PartyExtrasFeature::OnPartyExtraPacket);
}

bool PartyExtrasFeature::IsPartyLeader() const {
    const Step3Model& step3 = _context.Step3;
    return step3.Group.InParty() && step3.Group.PartyBoss == step3.SelfSerial;
}

std::optional<std::string> PartyExtrasFeature::PartyNameOf(uint32_t serial) const {
    for (const PartyMate& mate : _context.Step3.Group.Party) {
        if (mate.Serial == serial) return mate.Name;
    }
    return std::nullopt;
}

void PartyExtrasFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

bool PartyExtrasFeature::SendLogged(const Bytes& frame, std::string_view what) {
    if (frame.empty() || !_context.Step3.SendFrame(frame)) return false;
    _context.App.Log.Info("app", "{0}", std::string(what));
    return true;
}

bool PartyExtrasFeature::PartyLockRefusesInvite() const {
    if (!Extras.Locked || !_context.Step3.Group.InParty()) return false;
    Say(ZqStep3Data::Text(TextLocked));
    return true;
}

bool PartyExtrasFeature::PartyLockToggle() {
    if (!_context.Step3.Group.InParty()) return false;
    int32_t text = 0;
    const Bytes frame = Extras.LockRequest(IsPartyLeader(), text);
    if (text != 0) {
        Say(Extras.Text(text));
        return false;
    }
    if (!SendLogged(frame, Extras.Locked ? "(16,17) party unlock" : "(16,17) party lock")) return false;
    ++LockRequests;
    return true;
}

bool PartyExtrasFeature::PartySuccession(uint32_t serial) {
    const bool member = serial != _context.Step3.SelfSerial && _context.Step3.Group.IsParty(serial);
    int32_t text = 0;
    const Bytes frame = Extras.SuccessionRequest(IsPartyLeader(), member, serial, text);
    if (text != 0) {
        Say(Extras.Text(text));
        return false;
    }
    if (!SendLogged(frame, "(16,15) party succession")) return false;
    ++SuccessionRequests;
    return true;
}

bool PartyExtrasFeature::PartyLootMode(int mode) {
    if (!IsPartyLeader()) return false;
    const auto nowMs = static_cast<int64_t>(double(_context.App.Clock.Real) * 1000);
    if (!SendLogged(Extras.LootRequest(mode, nowMs), "(16,28) loot mode")) return false;
    ++LootRequests;
    return true;
}

bool PartyExtrasFeature::OnPartyExtraPacket(ZqOp op, ByteView body) {
    Step3Model& step3 = _context.Step3;
    const ByteReader in(body);
    if (op == ApplicationQuestion) return Extras.Locked && step3.Group.InParty();
    if (op == JoinedList) {
        Extras.Reset();
        return false;
    }
    if (op == LeftSelf || op == LeftKicked) {
        if (body.size() < 4) return false;
        const uint32_t serial = in.U32At(0);
        if (serial == step3.SelfSerial) {
            Extras.Reset();
        } else {
            Extras.Forget(serial);
        }
        return false;
    }
    if (op == Disjoint) {
        if (!body.empty() && body[0] != 0) Extras.Reset();
        return false;
    }
    if (op == SuccessionResult) {
        if (body.size() < 4) return true;
        const uint32_t serial = in.U32At(0);
        Say(Extras.OnSuccession(serial, [this](uint32_t who) { return PartyNameOf(who); }));
        return serial == Failed;
    }
    if (op == LockResult) {
        if (body.empty()) return true;
        if (const std::optional<std::string> refused = Extras.OnLockResult(body[0])) {
            Say(*refused);
        } else {
            step3.Touch();
        }
        return true;
    }
    if (op == MemberInfo) {
        Extras.OnMemberInfo(body);
        _auras.PartyMemberCont(body);
        return false;
    }
    if (op == MemberPosition) {
        if (body.size() >= 9) Extras.OnPosition(in.U32At(0), in.U8At(4), in.I16At(5), in.I16At(7));
        return true;
    }
    if (op == MemberEffect) {
        if (body.size() < 8) return true;
        const uint32_t serial = in.U32At(0);
        const bool added = in.U8At(4) == 0;
        const uint16_t code = in.U16At(5);
        Extras.OnEffect(serial, added, code, in.U8At(7));
        step3.Touch();
        _auras.PartyMemberContEffect(serial, added, code);
        return true;
    }
    if (op == LootModeResult) {
        if (!body.empty() && body[0] < ZqPartyExtras::LootModes) {
            step3.Group.PartyLootMode = body[0];
            step3.Touch();
        }
        return true;
    }
    if (op == LootNotice) {
        const auto itemName = [](uint8_t table, uint16_t index) {
            const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(table), index);
            return def ? def->Name() : std::string();
        };
        if (const std::optional<std::string> line =
                Extras.OnLootTaken(body, step3.SelfSerial, [this](uint32_t who) { return PartyNameOf(who); }, itemName))
            Say(*line);
        return true;
    }
    if (op == LevelRefused) {
        Say(ZqStep3Data::Text(TextLevelRefused));
        return true;
    }
    if (op == KillExp) {
        if (body.size() < 4) return true;
        if (const std::optional<std::string> line = Extras.OnKillExp(in.F32At(0), step3.Group.InParty())) Say(*line);
        return true;
    }
    return false;
}

}  // namespace zq
