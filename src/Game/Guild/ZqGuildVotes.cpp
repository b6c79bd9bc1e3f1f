// The guild board's proposals, the vote in progress and the bank ledger.

#include <cmath>

#include "Base/Numbers.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Money.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Indexed by the board's mode, not by the server's matter byte, so a matter goes through
// ModeOfMatter first: matter 0 becomes mode 2 and reads text 1480.
constexpr int32_t MatterNames[] = {1412, 1413, 1480, 1344, 1415, 1416, 1417, 2295};
constexpr int32_t GoldText = 9;

std::string GoldAmount(double gold) {
    return Money(Saturate<int64_t>(gold)) + " " + ZqStep3Data::Text(GoldText);
}

}  // namespace

// Several codes share or lack a mode: matters 4 and 5 both give mode 0, while matter 3 and
// anything from 7 up give -1. For the modes that BuildCase can send, this table is its inverse, so
// the two must change together.
int ZqGuildBoard::ModeOfMatter(uint8_t matter) {
    constexpr int Modes[] = {2, 6, 5, -1, 0, 0, 7};
    return matter < std::size(Modes) ? Modes[matter] : -1;
}

// Takes a signed mode so that the -1 of ModeOfMatter ends in an empty name instead of an index
// outside the table.
std::string ZqGuildBoard::MatterName(int mode) {
    if (mode < 0 || mode >= static_cast<int>(std::size(MatterNames))) return {};
    return ZqStep3Data::Text(MatterNames[mode]);
}

Bytes ZqGuildBoard::BuildSuggest(uint8_t serverType, uint32_t dst, uint32_t obj1, uint32_t obj2, uint32_t obj3) {
    return ZqWire::Build(_guild_offer_suggest_request_clzo{.byMatterType = serverType,
                                                           .dwMatterDst = dst,
                                                           .dwMatterObj1 = obj1,
                                                           .dwMatterObj2 = obj2,
                                                           .dwMatterObj3 = obj3});
}

Bytes ZqGuildBoard::BuildCancelSuggest(uint32_t key) {
    return ZqWire::Build(_guild_cancel_suggest_request_clzo{.dwMatterVoteSynKey = key});
}

// The wire code runs against the bool: agreeing is sent as 0 and opposing as 1.
Bytes ZqGuildBoard::BuildVote(uint32_t key, bool agree) {
    return ZqWire::Build(
        _guild_vote_request_clzo{.dwMatterVoteSynKey = key, .byVoteCode = static_cast<uint8_t>(agree ? 0 : 1)});
}

// Race currency comes first in the parameters but travels as dwPushDalant. Both amounts are
// uint32_t, so swapped arguments would compile without a warning.
Bytes ZqGuildBoard::BuildPushMoney(uint32_t rizazi, uint32_t gold) {
    return ZqWire::Build(_guild_push_money_request_clzo{.dwPushGold = gold, .dwPushDalant = rizazi});
}

// Modes 1, 3 and 4 have no request and give none. The other modes pass on only the arguments their
// matter uses and send 0 for the rest, so a stale value from the caller does not reach the server.
std::optional<Bytes> ZqGuildBoard::BuildCase(int mode, uint32_t dst, uint32_t obj1, uint32_t obj2,
                                             uint32_t obj3) const {
    switch (mode) {
        case 0: return BuildSuggest(4, dst, obj1, obj2, obj3);
        case 2: return BuildSuggest(0, dst, 0, 0, 0);
        case 5: return BuildSuggest(2, 0, obj1, obj2, 0);
        // The caller's dst is ignored here, because this matter always names the own character as
        // its target.
        case 6: return BuildSuggest(1, SelfSerial, obj1, obj2, 0);
        case 7: return BuildSuggest(6, dst, 0, 0, 0);
        default: return std::nullopt;
    }
}

// The suggester gets only the second flag, and every other member only the first, which goes out
// once Acted is set. Without a vote, or with State outside 3 to 5, both are false.
std::pair<bool, bool> ZqGuildBoard::VoteButtons() const {
    if (!Vote || State < 3 || State > 5) return {false, false};
    if (Vote->Suggester == SelfSerial) return {false, true};
    return {!Vote->Acted, false};
}

// A negative balance gives 0 and a large one stops at the cap: 2.5 billion in the bank gives
// 1000000000, which still fits the 32-bit matter fields.
int64_t ZqGuildBoard::WithdrawRizaziMax(double bank) {
    return std::clamp<int64_t>(Saturate<int64_t>(bank), 0, 1000000000);
}

int64_t ZqGuildBoard::WithdrawGoldMax(double bank) {
    return std::clamp<int64_t>(Saturate<int64_t>(bank), 0, 5000000);
}

// A part that is zero or negative is left out along with its currency name, so the comma appears
// only when both are positive, and two zeros give an empty string.
std::string ZqGuildBoard::Amounts(double rizazi, double gold, const std::string& currency) {
    std::string race = rizazi > 0 ? Money(Saturate<int64_t>(rizazi)) + " " + currency : "";
    std::string common = gold > 0 ? GoldAmount(gold) : "";
    if (!race.empty() && !common.empty()) return race + ", " + common;
    return race.empty() ? common : race;
}

// The case is built in a local and moved into Vote only at the end, so each early false leaves the
// previous vote as it was.
bool ZqGuildBoard::OnVoteProcess(ByteView b) {
    const auto process = ZqMessages::TryRead<guild_vote_process_inform>(b);
    if (!process) return false;
    const guild_vote_process_inform& p = *process;
    const uint8_t matter = p.byMatterType;
    const int mode = ModeOfMatter(matter);
    if (mode < 0) return false;
    const Member* suggester = Find(p.dwSuggesterSerial);
    // Matter 5 may come from someone who is not on the roster and then has an empty SuggesterName.
    // The test needs the matter byte, since matter 4 shares mode 0 but does require a known
    // suggester.
    if (suggester == nullptr && matter != 5) return false;
    Case vote{.Key = p.dwMatterVoteSynKey,
              .Suggester = p.dwSuggesterSerial,
              .Dst = p.dwMatterDst,
              .Obj1 = p.dwMatterObj1,
              .Obj2 = p.dwMatterObj2,
              .Obj3 = p.dwMatterObj3,
              .SuggesterName = suggester ? suggester->Name : "",
              .Login = p.byLogin,
              .Total = p.byTotal,
              .Appr = p.byAppr,
              .Oppo = p.byOppo,
              .Mode = static_cast<uint8_t>(mode),
              .ServerType = matter,
              .Acted = p.byActed != 0};
    // For these two the message itself carries the target's name, grade and race. Matters 0 and 6
    // target a member, whose name is looked up in the roster below.
    if (matter == 4 || matter == 5) {
        vote.DestName = ZqText::CStr(p.wszDestName);
        vote.DestGrade = p.byDestGrade;
        vote.DestRace = p.byDestRace;
    } else if (matter == 0 || matter == 6) {
        const Member* target = Find(vote.Dst);
        if (target == nullptr) return false;
        vote.DestName = target->Name;
    }
    // Text 1507 goes to everyone, the suggester included, while text 1506 is kept from the
    // suggester.
    if (p.byRunning == 0) {
        Note(EventNotice, ZqLang::Printf(T(1507), MatterName(mode)));
    } else if (vote.Suggester != SelfSerial) {
        Note(EventNotice, ZqLang::Printf(T(1506), MatterName(mode)));
    }
    Vote = std::move(vote);
    Touch();
    return true;
}

// Updates the four counts only. Acted stays as it is, because it belongs to the own vote and not
// to the tally.
void ZqGuildBoard::OnVoteState(ByteView b) {
    const auto counts = ZqMessages::TryRead<guild_vote_state>(b);
    if (!counts || !Vote) return;
    Vote->Appr = counts->byAppr;
    Vote->Oppo = counts->byOppo;
    Vote->Login = counts->byLogin;
    Vote->Total = counts->byTotal;
    Touch();
}

void ZqGuildBoard::OnVoteResult(ByteView b) {
    // Cleared before the answer is read, so that even an unreadable one ends the wait.
    Waiting = false;
    const auto result = ZqMessages::TryRead<guild_vote_result>(b);
    if (!result) return;
    if (result->byRetCode != 0) {
        Error(result->byRetCode);
    } else if (Vote) {
        // Takes away the vote button through VoteButtons. A refused vote leaves Acted alone, so
        // the player can try again.
        Vote->Acted = true;
    }
    Touch();
}

// Success shows nothing and creates no vote here; Vote is filled by OnVoteProcess.
void ZqGuildBoard::OnSuggestResult(ByteView b) {
    Waiting = false;
    const auto result = ZqMessages::TryRead<_guild_offer_suggest_result_zocl>(b);
    if (result && result->byRetCode != 0) Error(result->byRetCode);
    Touch();
}

void ZqGuildBoard::OnCancelResult(ByteView b) {
    Waiting = false;
    const auto result = ZqMessages::TryRead<_guild_cancel_suggest_result_zocl>(b);
    if (!result) return;
    if (result->byRetCode != 0) {
        Error(result->byRetCode);
    } else {
        Vote.reset();
        Note(SystemNotice, T(1453));
    }
    Touch();
}

void ZqGuildBoard::OnCancelInform() {
    // The suggester's name has to be read before the reset on the next line discards it.
    Note(EventNotice, ZqLang::Printf(T(1456), Vote ? Vote->SuggesterName : ""));
    Vote.reset();
    Touch();
}

void ZqGuildBoard::OnVoteStop() {
    Vote.reset();
    Note(EventNotice, T(1457));
    Touch();
}

// The message is read only for whether the vote passed; what was voted on comes from the stored
// Vote, so without one there is no notice and no effect.
void ZqGuildBoard::OnVoteComplete(ByteView b) {
    const auto outcome = ZqMessages::TryRead<guild_vote_complete>(b);
    if (!outcome) return;
    if (Vote) {
        // This refers into Vote, which is why the reset waits until after the whole block.
        const Case& vote = *Vote;
        const bool passed = outcome->byPassed != 0;
        if (!passed) {
            if (vote.Mode == 2) {
                Note(EventNotice, ZqLang::Printf(T(1511), vote.DestName));
            } else {
                Note(EventNotice, ZqLang::Printf(T(1512), MatterName(vote.Mode)));
            }
        } else if (vote.Mode == 5) {
            EmblemBack = vote.Obj1;
            EmblemMark = vote.Obj2;
            Note(EventNotice, T(1509));
        } else if (vote.Mode == 2 && vote.Dst == SelfSerial) {
            Note(EventNotice, ZqLang::Printf(T(1684), Name));
            LeaveGuild();
        } else if (vote.Mode == 2) {
            Note(EventNotice, ZqLang::Printf(T(1508), vote.DestName));
        } else if (vote.Mode != 6) {
            Note(EventNotice, ZqLang::Printf(T(1510), MatterName(vote.Mode)));
        }
    }
    Vote.reset();
    Touch();
}

// Success leaves the balance untouched; OnIoMoney sets it from the totals in its message.
void ZqGuildBoard::OnPushMoneyResult(ByteView b) {
    Waiting = false;
    const auto result = ZqMessages::TryRead<_guild_push_money_result_zocl>(b);
    if (result && result->byRetCode != 0) Error(result->byRetCode);
    Touch();
}

void ZqGuildBoard::OnIoMoney(ByteView b, const std::string& currency) {
    const auto moved = ZqMessages::TryRead<guild_io_money_inform>(b);
    if (!moved || !InGuild()) return;
    const uint32_t serial = moved->dwMemberSerial;
    const uint8_t kind = moved->byKind;
    const bool input = moved->byIntoBank != 0;
    // The amounts are kept without sign, since byIntoBank already gives the direction.
    const double rizazi = std::abs(moved->dRizazi);
    const double gold = std::abs(moved->dGold);
    // The totals replace the old balance instead of being added to it, and they are taken over
    // even when no ledger line follows. The new entry below reads them, so they must be set first.
    Rizazi = moved->dLeftRizazi;
    Gold = moved->dLeftGold;

    // Decides whether a ledger line is written: unset means none, as for kind 6 or an unknown
    // member, while an empty string, as for an unlisted kind, still gives a line without a name.
    std::optional<std::string> name;
    const std::string amounts = Amounts(rizazi, gold, currency);
    switch (kind) {
        case 0:
            // A member's own deposit or withdrawal; one who is not on the roster is not listed.
            if (const Member* member = Find(serial)) {
                name = member->Name;
                if (serial == SelfSerial) {
                    Note(EventNotice, ZqLang::Printf(T(input ? 1575 : 1577), amounts));
                } else {
                    Note(EventNotice, ZqLang::Printf(T(input ? 1574 : 1576), member->Name, amounts));
                }
            }
            break;
        case 1: name = T(1416); break;
        case 2: name = T(1578); break;
        case 3: name = T(1579); break;
        case 4:
            name = T(2575);
            Note(EventNotice, ZqLang::Printf(T(input ? 2576 : 2577), GoldAmount(gold)));
            break;
        case 5:
            name = T(2578);
            Note(EventNotice, ZqLang::Printf(T(2579), GoldAmount(gold)));
            break;
        case 6: break;
        case 7:
            name = T(2580);
            Note(EventNotice, ZqLang::Printf(T(2581), GoldAmount(gold)));
            break;
        default: name = ""; break;
    }
    if (name) {
        IoEntry entry{.Name = std::move(*name),
                      .Input = input,
                      .Rizazi = rizazi,
                      .Gold = gold,
                      .LeftRizazi = std::abs(Rizazi),
                      .LeftGold = std::abs(Gold),
                      .Date = moved->byDate};
        // The newest line stands first, so going over LedgerMax drops the oldest from the back.
        Ledger.insert(Ledger.begin(), std::move(entry));
        if (Ledger.size() > LedgerMax) Ledger.pop_back();
    }
    Touch();
}

// Replaces the whole ledger and keeps the lines in message order. A message too short to hold the
// count returns false and leaves the old ledger in place.
bool ZqGuildBoard::OnMoneyIoDownload(ByteView b) {
    if (!Holds(b, &_guild_money_io_download_zocl::byCount)) return false;
    const auto head = ZqWire::Read<_guild_money_io_download_zocl>(b);
    size_t at = WireSize<_guild_money_io_download_zocl>;
    std::vector<IoEntry> ledger;
    // The lines up to the first that is not whole are kept.
    for (const GuildLedger::Item& line : GuildLedger::ReadLeading(b, at, head.byCount)) {
        const GuildLedgerEntry& e = line.Fields;
        // These lines are read without a direction byte, so the sign decides: dRizazi -500 with
        // dGold 0 becomes Input false and Rizazi 500.
        ledger.push_back({.Name = ZqText::CStr(ByteView(line.Name)),
                          .Input = e.dRizazi > 0 || e.dGold > 0,
                          .Rizazi = std::abs(e.dRizazi),
                          .Gold = std::abs(e.dGold),
                          .LeftRizazi = e.dLeftRizazi,
                          .LeftGold = e.dLeftGold,
                          .Date = e.byDate});
    }
    Ledger = std::move(ledger);
    Touch();
    return true;
}

}  // namespace zq
