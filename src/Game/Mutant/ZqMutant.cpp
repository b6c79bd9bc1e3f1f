/*
 * Reads the two packets of the event, keeps what they say together with the time of receipt, and
 * words notices and HUD texts from it. OnState and OnDebuff compare the new message with the state
 * kept before, so a line marks a change and not a repeat. Countdowns subtract the time since
 * receipt from the seconds in the packet, so they run on between packets. A refused packet raises
 * Malformed and leaves the rest of the kept state as it was.
 */
#include "Game/Mutant/ZqMutant.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Base/Numbers.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/WarRecords.h"

namespace zq {

// The output is cleared first, so a refused body leaves a blank message behind. The limit of 5
// keeps later casts to Phase within its named values, and a percentage above 100 is cut to 100.
bool ZqMutant::ParseState(ByteView body, StateMsg& m) {
    m = {};
    const auto read = ZqMessages::TryRead<mutant_state>(body);
    if (!read || read->byVersion != Ver || read->byPhase > 5) return false;
    const mutant_state& state = *read;
    m = {.Ver = state.byVersion,
         .Phase = state.byPhase,
         .Race = state.byRace,
         .Wave = state.byWave,
         .Waves = state.byWaves,
         .Pct = std::min<uint8_t>(state.byTerminalPercent, 100),
         .Map = state.byMap,
         .MonIndex = state.wTerminalIndex,
         .MonSerial = state.dwTerminalSerial,
         .Seconds = state.nLeftSec,
         .EventId = state.dwEvent,
         .Reward = state.dwRewardCredits};
    return true;
}

bool ZqMutant::ParseDebuff(ByteView body, DebuffMsg& m) {
    m = {};
    const auto read = ZqMessages::TryRead<mutant_debuff>(body);
    if (!read || read->byVersion != Ver || read->byOn > 1) return false;
    const mutant_debuff& debuff = *read;
    m = {debuff.byVersion, debuff.byOn == 1, debuff.wAttackPermille, debuff.wDefencePermille, debuff.dwLeftSec};
    return true;
}

std::optional<std::vector<std::string>> ZqMutant::OnState(ByteView body, StateMsg& m) {
    if (!ParseState(body, m)) {
        ++Malformed;
        return std::nullopt;
    }
    const StateMsg old = Front;
    ++StatePackets;
    Last = m;
    StateAt = Now();
    // A reward message goes into Last but not into Front. Front would otherwise lose the outcome,
    // and the pill with it, since PillShown is false for the Reward phase.
    if (static_cast<Phase>(m.Phase) == Phase::Reward) {
        LastBig = true;
        return std::vector<std::string>{RewardText(m.Reward)};
    }
    Front = m;
    FrontAt = StateAt;
    // The old state counts only within the same event. A new EventId is compared with a blank
    // state, so its phase is announced even when the old event stood in the same one.
    const StateMsg previous = old.EventId == m.EventId && old.Phase != 0 ? old : StateMsg{};
    const auto running = static_cast<uint8_t>(Phase::Running);
    // An update within a running attack, such as a new wave, is not big; every other state that
    // reaches this point is.
    LastBig = !(m.Phase == running && previous.Phase == running);
    return Notices(previous, m);
}

std::vector<std::string> ZqMutant::Notices(const StateMsg& previous, const StateMsg& m) const {
    std::vector<std::string> lines;
    const auto phase = static_cast<Phase>(m.Phase);
    const auto before = static_cast<Phase>(previous.Phase);
    switch (phase) {
        case Phase::Soon:
            if (before != Phase::Soon) {
                lines.push_back(ZqLang::F(907000, "Cartel lab mutants will attack our HQ in %s! Defend the terminal.",
                                          Clock(m.Seconds)));
            }
            break;
        case Phase::Running:
            if (before != Phase::Running) {
                lines.push_back(m.Reward != 0
                                    ? ZqLang::F(907001,
                                                "The mutants are attacking our HQ! Defend the terminal: its "
                                                "defenders get %u credits each.",
                                                m.Reward)
                                    : ZqLang::T(907002, "The mutants are attacking our HQ! Defend the terminal."));
                // The start line stands alone: leaving here skips the wave and damage lines for
                // this packet.
                break;
            }
            if (m.Wave > 1 && m.Wave > previous.Wave) {
                lines.push_back(ZqLang::F(907003, "Mutant wave %d of %d!", m.Wave, m.Waves));
            }
            // One packet gives at most one damage line, even when it passes several marks. From 80
            // to 45 the mark 75 matches first, the text says 45%, and the loop ends; a later drop
            // from 45 to 40 passes no mark.
            for (const int threshold : {75, 50, 25}) {
                if (threshold < previous.Pct && threshold >= m.Pct) {
                    lines.push_back(ZqLang::F(907004, "The terminal is under attack: %d%% left!", m.Pct));
                    break;
                }
            }
            break;
        case Phase::Held:
            if (before != Phase::Held) {
                lines.push_back(m.Reward != 0
                                    ? ZqLang::F(907005, "The HQ is held! The defenders get %u credits each.", m.Reward)
                                    : ZqLang::T(907008, "The HQ is held! The mutants are beaten."));
            }
            break;
        case Phase::Fell:
            if (before != Phase::Fell)
                lines.push_back(ZqLang::T(907009, "The mutants destroyed the terminal of our HQ!"));
            break;
        default: break;
    }
    return lines;
}

bool ZqMutant::OnDebuff(ByteView body, DebuffMsg& m, bool login, std::optional<std::string>& text) {
    text.reset();
    if (!ParseDebuff(body, m)) {
        ++Malformed;
        return false;
    }
    // This must be read before the fields below are overwritten. It also weighs the time left, so
    // a penalty that has already run out here counts as off and its end gets no notice.
    const bool wasOn = DebuffNow();
    ++DebuffPackets;
    // A penalty reported as on with no seconds left is kept as off.
    DebuffOn = m.On && m.SecondsLeft != 0;
    DebuffLeftAtReceipt = m.On ? m.SecondsLeft : 0;
    DebuffAtk = m.AtkPermille;
    DebuffDef = m.DefPermille;
    DebuffAt = Now();
    if (login) return true;
    if (!wasOn && DebuffOn) {
        text = ZqLang::F(907006, "The terminal is destroyed! Our race is weakened for %s: attack -%s%%, defence -%s%%.",
                         Minutes(DebuffLeftAtReceipt), Percent(DebuffAtk), Percent(DebuffDef));
    } else if (wasOn && !DebuffOn) {
        text = ZqLang::T(907021, "Our race is no longer weakened by the destroyed terminal.");
    }
    return true;
}

int64_t ZqMutant::DebuffLeft() const {
    if (!DebuffOn) return 0;
    // Rounding up keeps a started second visible: 10 seconds received at 100.0 still show 10 at
    // 100.4 and reach 0 at 110.0.
    return std::max<int64_t>(0, Saturate<int64_t>(std::ceil(DebuffAt - Now() + DebuffLeftAtReceipt)));
}

int64_t ZqMutant::SecondsNow() const {
    return std::max<int64_t>(0, Saturate<int64_t>(std::ceil(FrontAt - Now() + Front.Seconds)));
}

bool ZqMutant::PillShown() const {
    switch (FrontPhase()) {
        case Phase::Soon:
        case Phase::Running: return true;
        case Phase::Held:
        // The outcome stays for OutcomeShown seconds after its packet. A repeated packet starts
        // that time anew, since OnState renews FrontAt.
        case Phase::Fell: return Now() - FrontAt < OutcomeShown;
        default: return false;
    }
}

bool ZqMutant::IsTerminal(uint16_t index, uint32_t serial) const {
    // The two marker values are ruled out first, so an object without an index or serial cannot
    // match a state that carries the same markers.
    return index != NoIndex && serial != NoSerial && FrontPhase() == Phase::Running && index == Front.MonIndex &&
           serial == Front.MonSerial;
}

std::string ZqMutant::TerminalName() {
    return ZqLang::T(907020, "HQ Terminal");
}

std::string ZqMutant::DebuffName() {
    return ZqLang::T(907016, "Destroyed terminal");
}

std::string ZqMutant::RewardText(uint32_t credits) {
    return ZqLang::F(907007, "HQ defence: +%u credits to the Quilm Market account.", credits);
}

std::string ZqMutant::IndicatorText() const {
    if (!PillShown()) return {};
    switch (FrontPhase()) {
        case Phase::Soon: return ZqLang::F(907010, "Mutants in %s", Clock(SecondsNow()));
        case Phase::Running:
            return ZqLang::F(907011, "Terminal %d%%  wave %d/%d  %s", Front.Pct, Front.Wave, Front.Waves,
                             Clock(SecondsNow()));
        case Phase::Held: return ZqLang::T(907012, "HQ held");
        case Phase::Fell: return ZqLang::T(907013, "Terminal destroyed");
        default: return {};
    }
}

bool ZqMutant::IndicatorAlarm() const {
    // While the attack runs, 25% raises the alarm and 26% does not, in step with the lowest mark
    // in Notices.
    return FrontPhase() == Phase::Fell || (FrontPhase() == Phase::Running && Front.Pct < 26);
}

std::string ZqMutant::IndicatorTip() const {
    std::string tip = ZqLang::T(907014,
                                "Cartel lab mutants march on the terminal of our HQ. Hold it until the time runs out: "
                                "if it is destroyed, our race is weakened.");
    if (Front.Reward != 0 && (FrontPhase() == Phase::Soon || FrontPhase() == Phase::Running)) {
        tip += "\n" + ZqLang::F(907015, "Defenders (who strike the mutants) get %u credits each.", Front.Reward);
    }
    return tip + "\n" + ZqLang::T(907017, "A death to a mutant costs no experience.");
}

std::string ZqMutant::DebuffTip() const {
    return DebuffName() + "\n" +
           ZqLang::F(907018, "Attack -%s%%, defence -%s%%", Percent(DebuffAtk), Percent(DebuffDef)) + "\n" +
           ZqLang::F(907019, "Time left: %s", Minutes(DebuffLeft())) + "\n" +
           ZqLang::T(907024, "The Cartel lab mutants destroyed the terminal of our HQ.");
}

std::string ZqMutant::Clock(int64_t seconds) {
    // A negative time counts as 0. Below, 75 seconds give "1:15" and 3725 give "1:02:05".
    const int64_t s = std::max<int64_t>(0, seconds);
    if (s < 3600) return Format("{0}:{1:00}", s / 60, s % 60);
    return Format("{0}:{1:00}:{2:00}", s / 3600, s % 3600 / 60, s % 60);
}

std::string ZqMutant::Minutes(int64_t seconds) {
    // Adding 59 rounds up to whole minutes: 61 seconds give 2 min, 0 gives 0 min, and 3541 give 1
    // h 0 min.
    const int64_t s = seconds + 59;
    if (s >= 3600) return ZqLang::F(907022, "%d h %d min", s / 3600, s / 60 % 60);
    return ZqLang::F(907023, "%d min", s / 60);
}

std::string ZqMutant::Percent(uint16_t permille) {
    // The decimal appears only when it is needed: 150 gives "15" and 125 gives "12.5".
    return ToText(permille / 10.0, permille % 10 == 0 ? "0" : "0.0");
}

}  // namespace zq
