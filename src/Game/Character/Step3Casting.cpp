/*
 * Keeps track of the one own cast that waits for an answer and turns error codes into text. `Sent`
 * stores the cast, and `OnSfOne`, `OnSfAttack` or `OnAttackError` ends it. The first two go
 * through `Finished`, which starts the cooldown. Results of other performers are passed on as
 * signals and leave the pending cast alone.
 */
#include "Game/Character/Step3Casting.h"

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"

namespace zq {
namespace {

/// Fills the first "%s" with a, the next with b, and the first "%d" with n; nothing for a format without "%s".
std::optional<std::string> FillText(std::string format, const std::string& a, const std::string& b, int n) {
    // A negative n blanks the "%d". The format "%s: %s (%d)" with "A", "B" and 5 gives "A: B (5)",
    // and with -1 it gives "A: B ()".
    if (format.empty() || format.find("%s") == std::string::npos) return std::nullopt;
    format.replace(format.find("%s"), 2, a);
    if (const size_t at = format.find("%s"); at != std::string::npos) format.replace(at, 2, b);
    if (const size_t at = format.find("%d"); at != std::string::npos) format.replace(at, 2, n < 0 ? "" : ToText(n));
    return format;
}

}  // namespace

// Only one cast is remembered: a second call replaces the first, whose cooldown then isn't started
// by the answer.
void Step3Casting::Sent(const SfDef* sf) {
    Pending = sf;
    ++Casts;
    PendingSince = _m.NowMs();
}

void Step3Casting::Finished(uint8_t err) {
    // The cooldown counts from the answer, not from the sending, and has to be started while
    // `Pending` still names the cast.
    if (Pending != nullptr) _m.Cooldowns.Started(Pending, _m.NowMs(), _m.Effects.SfDelayMs(Pending));
    Pending = nullptr;
    if (err != 0) {
        LastSfError = err;
        ++CastErrors;
    }
}

void Step3Casting::OnSfOne(uint8_t type, uint8_t err) {
    ++CastResults;
    if (err != 0) _m.Note(SfErrorText(type, err));
    Finished(err);
    _m.SfOneResult.Emit(type, err);
    _m.Changed.Emit();
}

void Step3Casting::OnSfAttack(const SfAttackResult& r) {
    // Results of everyone's attacks arrive here, so both serial and kind must match before one
    // counts as the answer to the own cast.
    if (r.AttackerSerial == _m.SelfSerial && r.AttackerKind == CombatKind::Player) {
        ++CastResults;
        Finished(0);
    }
    ++SfAttackResults;
    _m.SfAttacked.Emit(r);
}

void Step3Casting::OnSfOther(const SfOtherResult& r) {
    _m.ObjectHeard.Emit(r.PerformerKind, r.PerformerSerial);
    _m.ObjectHeard.Emit(r.TargetKind, r.TargetSerial);
    _m.SfOther.Emit(r);
}

// Does nothing without a pending cast. It clears `Pending` itself instead of calling `Finished`,
// so no cooldown starts; the call brings no code, so 1 is recorded.
void Step3Casting::OnAttackError() {
    if (Pending == nullptr) return;
    LastSfError = 1;
    Pending = nullptr;
    ++CastResults;
    ++CastErrors;
    _m.Changed.Emit();
}

std::string Step3Casting::SfErrorText(uint8_t type, uint8_t err) {
    const std::string kind = ZqStep3Data::Text(type == 1 ? 856 : type == 2 ? 989 : 855);
    int32_t id = 0;
    // Codes 15 and 16 share text 2006, which is why the offset drops from 1991 to 1990 afterwards:
    // 14 gives 2005 and 17 gives 2007. The branches that return at once show their text without
    // the surrounding template.
    if (err >= 1 && err <= 14)
        id = 1991 + err;
    else if (err == 15 || err == 16)
        id = 2006;
    else if (err >= 17 && err <= 20)
        id = 1990 + err;
    else if (err == 22)
        id = 2914;
    else if (err == 26)
        id = 2071;
    else if (err == 27)
        return ZqStep3Data::Text(2477);
    else if (err >= 29 && err <= 31)
        id = 2882 + err;
    else if (err == 32 || err == 34 || err == 35)
        return ZqStep3Data::Text(err == 32 ? 3225 : err == 34 ? 3226 : 3227);
    else if (err == 60)
        return ZqLang::T(901980, "Unable to teleport during a battle.");
    else if (err == 100)
        id = 2044;
    if (id != 0) {
        const std::string selected = ZqStep3Data::Text(id);
        return FillText(ZqStep3Data::Text(1991), kind, selected, -1)
            .value_or(Format("{0}: {1} ({2})", kind, selected, err));
    }
    // Codes without a text of their own end here, and the number is shown so that they can still
    // be told apart.
    return FillText(ZqStep3Data::Text(2011), kind, ZqStep3Data::Text(2012), err)
        .value_or(Format("{0}: {1} ({2})", kind, ZqStep3Data::Text(2012), err));
}

}  // namespace zq
