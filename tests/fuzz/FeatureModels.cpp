// Fuzzes: game
// Any bytes, handed to the feature models as one of their server messages or saved texts, are refused or taken
// whole, and leave each model answering within its own limits.

#include <cstdlib>
#include <string_view>

#include "Game/Animus/ZqAnimusFlow.h"
#include "Game/Animus/ZqAnimusWire.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Badges/ZqBadges.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combine/ZqCombine.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Exchange/ZqExchange.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Macros/ZqMacroRecord.h"
#include "Game/Mutant/ZqMutant.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Nuclear/ZqNuclearState.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Party/ZqPartyExtras.h"
#include "Game/Pass/ZqPass.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Race/ZqRaceInfo.h"
#include "Game/Race/ZqRaceManager.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/Ship/ZqShip.h"
#include "Game/Streamers/ZqStreamers.h"
#include "Game/Training/ZqTraining.h"
#include "Game/Training/ZqTrainingSettings.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Game/Units/ZqUnitWire.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// Aborts so that the fuzzer records the input as a crash. Unlike assert, it still works in a build
// with NDEBUG.
void Check(bool holds) {
    if (!holds) std::abort();
}

// The shift binds before the comparison, so a line must stay under 1048576 characters.
void KeepLine(const std::string& line) {
    Check(line.size() < 1 << 20);
}

// Offers one body to all four handlers of the same model, so what one of them took is still there
// for the next.
void Autofarm(ByteView body) {
    ZqAutofarm farm([] { return 3.5; });
    ZqAutofarm::StateMsg state;
    ZqAutofarm::RefusedMsg refused;
    const int accepted = int{farm.OnState(body, state)} + int{farm.OnZones(body)} + int{farm.OnEngaged(body)} +
                         int{farm.OnRefused(body, refused)};
    // Each refusal is counted exactly once: if one handler takes the body and three refuse it,
    // Malformed must be 3.
    Check(farm.Malformed == 4 - accepted);
    Check(farm.Zones.size() <= ZqAutofarm::MaxZones && farm.EngagedCount() <= 48);
    for (const ZqAutofarm::Zone& zone : farm.Zones) {
        Check(zone.Id != 0 && zone.Radius > 0 && std::isfinite(zone.Cx) && std::isfinite(zone.Cz));
        // Zones may overlap, so the centre only has to find some zone, not this one.
        Check(farm.ZoneAt(zone.Map, zone.Center(0)) != nullptr);
    }
    // A limit of 0 is left out of the comparison, so the time used is bounded only where a limit
    // is set.
    Check(farm.Remaining() >= 0 && farm.ResetIn() >= 0 && (farm.Time.Limit == 0 || farm.UsedNow() <= farm.Time.Limit));
}

// The handlers' answers are not looked at here; only the model they leave behind is judged.
void Training(ByteView body) {
    ZqTraining training([] { return 1e9; });
    ZqTraining::StateMsg state;
    ZqTraining::RemovedMsg removed;
    training.OnState(body, state);
    training.OnDummies(body);
    training.OnRemoved(body, removed);
    Check(training.Dummies.size() <= ZqTraining::MaxDummies);
    for (const ZqTraining::Dummy& dummy : training.Dummies) {
        Check(dummy.Id != 0 && std::isfinite(dummy.X) && std::isfinite(dummy.Z));
        // The lookup by monster index and serial must agree with the dummy's own word on whether
        // it stands.
        Check(training.IsDummy(dummy.MonIndex, dummy.MonSerial) == dummy.Standing());
    }
    uint16_t index = 0;
    uint32_t serial = 0;
    // Index and serial count only when SessionMonster answers true; without a session monster the
    // check passes.
    Check(!training.SessionMonster(index, serial) || training.IsSessionDummy(index, serial));
}

void Lists(ByteView body) {
    ZqBadges badges;
    ZqStreamers streamers;
    ZqPremium premium;
    // The handler and the static Valid must judge the body alike. The count is read after the list
    // was offered.
    Check(badges.OnList(body) == ZqBadges::Valid(body) && badges.Count() <= ZqBadges::Max);
    Check(streamers.OnList(body) == ZqStreamers::Valid(body) && streamers.Count() <= ZqStreamers::Max);
    premium.OnInfo(body);
    premium.OnPages(body);
    premium.OnAutoLootState(body);
    // The three page counts must keep their order whichever of the messages were taken.
    Check(premium.BasePages <= premium.PutPages && premium.PutPages <= premium.ShowPages);
    // Auto loot may be on only while premium is active.
    Check(!premium.AutoLoot || premium.Active);
}

void Boards(ByteView body) {
    ZqDaily daily([] { return 0.0; });
    ZqDaily::StateMsg dailyState;
    // The model is new, so Known can be true only through this one message.
    Check(daily.OnState(body, dailyState) == daily.Known);
    Check(daily.Claimable() <= ZqDaily::Tasks + 1 && daily.ResetIn() >= 0);
    ZqChain chains([] { return 0.0; });
    ZqChain::StateMsg chainState;
    chains.OnState(body, chainState);
    for (const ZqChain::ChainPtr& chain : chains.Chains()) {
        // The size is cast to int, so that a negative stage compares as small instead of turning
        // into a huge unsigned number.
        Check(chain->E.size() <= ZqChain::MaxStages && chain->ClaimableStage() <= static_cast<int>(chain->E.size()));
        // Comparing the pointers also rules out two chains with one id, since Find could return
        // only one of them.
        Check(chains.Find(chain->Id) == chain);
    }
    // Only store -1 must give no lines. Stores 0 to 2 are not asked at all, because the left side
    // already holds.
    for (int store = -1; store < 3; ++store)
        Check(store >= 0 || chains.NpcLines(store).empty());
}

void Dungeon(ByteView body) {
    // An empty body stops here because body[0] is read further down as the race for OnLeaders.
    if (body.empty()) return;
    ZqDarkHole hole;
    // Even ids give a text with two placeholders and odd ids one with a single %d, so lines are
    // built from templates of different shapes.
    hole.Text = [](int32_t id) { return id % 2 == 0 ? std::string("%s %d") : std::string("%d"); };
    hole.DescText = [](const std::string& code) { return code; };
    hole.ItemName = [](uint8_t, uint16_t) { return std::string("item"); };
    hole.MonsterName = [](uint16_t) { return std::string(); };
    ZqDarkHoleOut out;
    // A fixed packet of 41 bytes goes in first, at time 0, so the messages from the body meet a
    // model that has already heard something.
    hole.OnPacket(4, Bytes(41), 0, out);
    // The body holds several messages, each a sub, a length and its bytes.
    for (size_t at = 0; at + 2 <= body.size();) {
        const uint8_t sub = body[at];
        // The length byte is cut to what is left: with 10 bytes, at 6 and a length byte of 200,
        // the message gets 2 bytes. The loop condition keeps the subtraction from going below
        // zero.
        const size_t length = std::min<size_t>(body[at + 1], body.size() - at - 2);
        out = {};
        // Whether a message counts as handled must depend on its sub alone, not on its bytes.
        Check(hole.OnPacket(sub, body.subspan(at + 2, length), 1.0, out) == ZqDarkHole::Handles(sub));
        // Moves on by at least 2, so messages of length zero cannot hold the loop.
        at += 2 + length;
    }
    Check(hole.SecondsLeft(1.0) >= 0);

    ZqNuclearState nuclear;
    nuclear.MyBossCode = 10;
    nuclear.RaceName = [](int) { return std::string(); };
    for (size_t at = 0; at + 2 <= body.size();) {
        const size_t length = std::min<size_t>(body[at + 1], body.size() - at - 2);
        // Times follow the offset, and a packet can be older than the last tick: a tick at offset
        // 10 is at 9000, and a packet at offset 12 comes at 8400.
        nuclear.OnPacket(ZqOp{ZqNuclear::Type, static_cast<uint8_t>(body[at] % 12)}, body.subspan(at + 2, length),
                         static_cast<int64_t>(at) * 700);
        nuclear.Tick(static_cast<int64_t>(at) * 900);
        at += 2 + length;
    }
    // A bomb may have a marker only once its position is known.
    for (const auto& [key, bomb] : nuclear.Bombs)
        Check(!bomb.Marker || bomb.HasPos);
    nuclear.Drain({});
    Check(nuclear.Out.empty());
    ZqShip ship;
    ship.OnState(body, false, {});

    ZqOreProc ore;
    ore.OnDownload(body);
    ZqOreProc::CutResult cut;
    // The results of a cut are added one by one, and the cap below must hold however many the
    // message named.
    if (ZqOreProc::ParseCut(body, cut)) {
        for (const ZqOreProc::Result& got : cut.Got)
            ore.AddResult(got.Res, got.Amount);
    }
    Check(ore.Results.size() <= ZqOreProc::MaxResults);
    ZqPartyExtras party;
    party.Text = [](int32_t) { return std::string("%s %d %s"); };
    party.OnMemberInfo(body);
    for (const auto& [serial, effects] : party.Effects)
        Check(effects.size() <= 16);
    party.OnLootTaken(body, 0, [](uint32_t) { return std::optional<std::string>("x"); }, {});
    // The job lines are built last, from the templates above, and only if the messages left a
    // mission.
    if (hole.Mission) {
        for (const ZqDarkHoleJob& job : hole.Mission->Jobs)
            KeepLine(job.Line(hole.Text));
    }
    // The guild board takes every message of its type in the same way.
    ZqGuildBoard board;
    board.Reset(1, 77);
    board.OnDownload(body);
    board.OnApplierDownload(body);
    board.OnAddApplier(body);
    board.OnAcceptInform(body);
    board.OnAlterGrade(body);
    board.OnAlterState(body);
    board.OnBuddyDownload(body);
    board.OnLeaveInform(body);
    board.OnMemberLogin(body);
    board.OnInfoUpdate(body);
    // The roster page must stay within the page count after all the messages, and state 255 must
    // not pass as senior.
    Check(board.RosterPage < board.RosterPages() && (board.State != 255 || !board.IsSenior()));

    ZqRaceManager manager;
    manager.OnRankData(body);
    manager.OnCandidates(body);
    manager.OnPaper(body);
    manager.OnScore(body);
    manager.OnFinal(body);
    manager.OnBase(body);
    Check(manager.Candidates.size() <= 255 && manager.RewardMax(0) >= 0);
    ZqMutant mutant([] { return 5.0; });
    ZqMutant::StateMsg mutantState;
    ZqMutant::DebuffMsg debuff;
    std::optional<std::string> line;
    mutant.OnState(body, mutantState);
    mutant.OnDebuff(body, debuff, false, line);
    Check(mutant.SecondsNow() >= 0 && mutant.DebuffLeft() >= 0 && mutant.Front.Pct <= 100);

    ZqRaceInfo race;
    // The returned text holds placeholders itself, so the model gets templates it has to fill or
    // leave.
    race.OnLeaders(body, body[0], [](int32_t id) { return std::to_string(id) + " %d %s"; });
    race.OnWinRate(body, [](int32_t) { return std::string("%d of %d: %d"); });
    Check(ZqRaceInfo::Rate(race.WinCur, race.WinTotal) >= 0);
}

void Records(ByteView body) {
    // A record padded to its size, read and saved twice: the second save gives the first again.
    Bytes record(body.begin(), body.end());
    // Only ever grows the record: a short body is filled up with zero bytes, a longer one keeps
    // its length.
    record.resize(std::max(record.size(), WireSize<macro_result>));
    ZqMacroPotions potions;
    // The lookup finds nothing, so reading and writing must manage with null answers.
    potions.SfLookup = [](int32_t, int32_t) { return nullptr; };
    ZqMacroSteps steps;
    steps.SfLookup = potions.SfLookup;
    ZqMacroChat chat;
    // Once it has its full size, a record must be accepted whatever its bytes are.
    Check(ZqMacroRecord::Read(record, potions, steps, chat, nullptr));
    const Bytes saved = ZqMacroRecord::Write(potions, steps, chat, nullptr);
    Check(ZqMacroRecord::Read(saved, potions, steps, chat, nullptr));
    // Compares the two saves and not the input, because the first read may bring values into
    // range.
    Check(ZqMacroRecord::Write(potions, steps, chat, nullptr) == saved);

    ZqExchange exchange;
    exchange.OnRateInform(body);
    exchange.OnHistory(body);
    const ByteReader in(record);
    // Gold is folded into 0 to 5999999, for example 4294967295 becomes 4967295. Rizazi keeps the
    // full unsigned range.
    const int64_t gold = in.U32At(0) % 6000000;
    const int64_t rizazi = in.U32At(4);
    const auto [span, buy] = exchange.Range(gold, rizazi);
    // What can be bought must fit the span and be payable with the rizazi at hand.
    Check(buy >= 0 && buy <= span && exchange.Cost(buy) <= std::max<int64_t>(0, rizazi));
    const auto [afterGold, afterRizazi] = exchange.Plan(gold, rizazi, in.U32At(8));
    // Gold that starts above MaxGold may stay there but not grow, hence the larger of the two as
    // the bound.
    Check(afterGold >= 0 && afterGold <= std::max<int64_t>(gold, ZqExchange::MaxGold) && afterRizazi >= 0);
}

void BattleUnits(ByteView body) {
    ZqUnitState state;
    // One state passes through all three calls, so the later ones work on slots that the download
    // may have filled.
    ZqUnitWire::ParseDownload(body, state);
    ZqUnitWire::ApplyBuy(body, &state);
    ZqUnitWire::ParseAlterFee(body, &state);
    for (const ZqUnitSlot& slot : state.Slots)
        Check(slot.PullingFee >= 0);
    ZqUnitWire::Parked parked;
    ZqUnitWire::Ride ride;
    ZqUnitWire::Attack attack;
    ZqUnitWire::ParseCreate(body, parked);
    ZqUnitWire::ParseFix(body, parked);
    ZqUnitWire::ParseRide(body, ride);
    // An accepted attack must use up its body exactly, 11 bytes and 10 for each target: three
    // targets make 41 bytes.
    Check(!ZqUnitWire::ParseAttack(body, attack) || 11 + 10 * attack.List.size() == body.size());
    // Holds for a refused body too, so a failed parse may not leave an overlong list.
    Check(attack.List.size() <= ZqUnitWire::Attack::MaxTargets);

    ZqUnitTuning tuning(state);
    uint32_t rizazi = 0, gold = 0;
    // Step and Waiting are set by hand, so the results arrive as answers to a pending request.
    tuning.Step = 1;
    tuning.Waiting = true;
    tuning.OnTuningResult(body, rizazi, gold);
    tuning.OnBulletResult(body, rizazi, gold);
    tuning.Step = 4;
    tuning.OnPackResult(body, rizazi, gold);
    tuning.OnRepairResult(body, rizazi);
    // An empty body must leave the request waiting. Any other body must end the wait and count at
    // least one commit or error.
    Check(tuning.Waiting == body.empty() && (body.empty() || tuning.Commits + tuning.Errors >= 1));
    uint16_t key = 0;
    state.DeliveredSlot = 2;
    const int sold = ZqUnitWire::ApplySell(body, &state, key, rizazi, gold);
    // A failed sale must leave both amounts at zero and the delivered slot at 2. body[1] is read
    // only after a sale with result 0, so a body shorter than two bytes must not give 0.
    Check(sold != 0 ? rizazi == 0 && gold == 0 && state.DeliveredSlot == 2 : !state.Slots[body[1]].Exists());
}

// The body holds several messages, each a sub, a length and its bytes.
template <class Take>
void EachMessage(ByteView body, Take take) {
    // For the bytes 7, 2, 10, 11, 3 this makes one call, with sub 7 and the bytes 10 and 11; the
    // single byte left over is ignored.
    for (size_t at = 0; at + 2 <= body.size();) {
        const size_t length = std::min<size_t>(body[at + 1], body.size() - at - 2);
        take(body[at], body.subspan(at + 2, length));
        at += 2 + length;
    }
}

void Guilds(ByteView body) {
    ZqGuildBoard board;
    board.Reset(1, 77);
    // Set after Reset, so that the messages meet a board with members and a state of its own.
    board.Members = {{.Serial = 1, .Name = "a", .Code = 3}, {.Serial = 2, .Name = "b", .Code = 5}};
    board.State = 3;
    EachMessage(body, [&](uint8_t sub, ByteView b) {
        switch (sub % 12) {
            case 0: board.OnVoteProcess(b); break;
            case 1: board.OnVoteState(b); break;
            case 2: board.OnVoteResult(b); break;
            case 3: board.OnCancelResult(b); break;
            case 4: board.OnCancelInform(); break;
            case 5: board.OnVoteComplete(b); break;
            case 6: board.OnPushMoneyResult(b); break;
            case 7: board.OnIoMoney(b, "R"); break;
            case 8: board.OnMoneyIoDownload(b); break;
            case 9: board.OnSuggestResult(b); break;
            case 10: board.OnVoteStop(); break;
            default: board.OnAlterGrade(b); break;
        }
        // These checks run after each message, so a broken state shows at the message that caused
        // it.
        Check(board.Ledger.size() <= ZqGuildBoard::LedgerMax);
        // The mode is stored beside the server's type and must keep matching it.
        Check(!board.Vote || ZqGuildBoard::ModeOfMatter(board.Vote->ServerType) == board.Vote->Mode);
        const auto [vote, cancel] = board.VoteButtons();
        // Voting and cancelling are never offered together, and neither is offered without a vote.
        Check(!(vote && cancel) && (board.Vote || !(vote || cancel)));
        Check(board.InGuild() || board.Members.empty());
    });
    for (const ZqGuildBoard::IoEntry& entry : board.Ledger)
        Check(!(entry.Rizazi < 0) && !(entry.Gold < 0));

    ZqGuildNpc npc;
    EachMessage(body, [&](uint8_t sub, ByteView b) {
        switch (sub % 11) {
            // The remainder picks the handler and bit 16 the flag: sub 0 comes here with false,
            // sub 22 with true.
            case 0: npc.OnGuildRank(sub & 16, b); break;
            case 1: npc.OnWeeklyNoData(b); break;
            case 2: npc.OnBattleRank(b); break;
            case 3: npc.OnSchedule(b); break;
            case 4: npc.OnScheduleNoData(b); break;
            case 5: npc.OnScore(b); break;
            case 6: npc.OnMemberDownload(b, 1); break;
            case 7: npc.OnRentResult(b, sub & 16); break;
            case 8: npc.OnEnterResult(b); break;
            case 9: npc.OnRented(b); break;
            default: npc.OnOutResult(b); break;
        }
    });
    for (const auto& kind : npc.RankLists)
        for (const auto& list : kind)
            Check(list.size() <= 10);
    Check(npc.BattleRanks.size() <= 10 && npc.Schedule.size() <= 4 && npc.Day <= 1);
    Check(npc.RoomType <= ZqGuildNpc::NoRoom && npc.OwnGrade >= 1);
    const auto [red, blue] = npc.Percent();
    // Rounding must not lose a point: the two shares make 100, or both are zero.
    Check(red >= 0 && blue >= 0 && (red + blue == 100 || red + blue == 0));
    Check(npc.RedShare() >= 0 && npc.RedShare() <= 1);
    // Fewer than four bytes give -1. The product is taken in 64 bits, since 2147483647 times 61 is
    // 130996502467.
    KeepLine(ZqGuildNpc::RestText(body.size() >= 4 ? int64_t{ByteReader(body).I32At(0)} * 61 : -1));
}

void Animus(ByteView body) {
    ZqAnimusWire::Recall recall;
    ZqAnimusWire::Create create;
    ZqAnimusWire::Move move;
    float speed = 0;
    uint32_t serial = 0;
    uint8_t code = 0;
    ZqAnimusWire::ParseRecall(body, recall);
    ZqAnimusWire::ParseCreate(body, create);
    // Fills the same record as ParseCreate, as does ParseRealMove, so each may meet fields left by
    // the call before.
    ZqAnimusWire::ParseFix(body, create);
    ZqAnimusWire::ParseRealMove(body, create, speed);
    ZqAnimusWire::ParseMove(body, move);
    ZqAnimusWire::ParseDestroy(body, serial, code);
    for (const ZqAnimusWire::Download& item : ZqAnimusWire::ParseDownload(body))
        Check(item.Kind >= 0 && item.Kind <= 127);

    // The flow hears the messages in any order, with its clock running on, and only sends what the rules allow.
    int64_t now = 0;
    // The model and the flow read the same variable, so moving it on moves both clocks together.
    Step3Model model([&] { return now; });
    // Three items with index and serial 0 to 2, so serial 0 is a real item and "none" has to be
    // negative.
    for (uint16_t at = 0; at < 3; ++at)
        model.Items.Put(std::make_shared<InvItem>(
            InvItem{.Storage = ZqAnimusFlow::StorageAnimus, .Index = at, .Serial = at, .Upt = 0xFFFFFFFF}));
    SentFrames zone;
    ZqAnimusFlow flow;
    flow.Send = [&](const Bytes& frame) { return zone.SendFrame(frame); };
    flow.NowMs = [&] { return now; };
    flow.Step3 = [&] { return &model; };
    const auto target = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Monster});
    flow.Target = [&] { return target; };
    EachMessage(body, [&](uint8_t sub, ByteView b) {
        // Time only moves forward, by at most 255 * 97 = 24735 a message, and stands still for sub
        // 0.
        now += sub * 97;
        // Subs from 200 on play the player's part: 200 calls UseEntry(0) and Command(2). Entry 3
        // can be asked for too, though only three items exist.
        if (sub >= 200) {
            flow.UseEntry(sub % 4);
            flow.Command(sub % 3);
        } else {
            flow.OnPacket({22, static_cast<uint8_t>(sub % 16)}, b);
        }
        flow.Tick();
        const ZqAnimusState& s = *flow.State;
        // A recalled animus, or one set to be recalled by itself, must name its item.
        Check(!s.Recalled() || s.ItemSerial >= 0);
        Check(!s.AutoRecall || s.ItemSerial >= 0);
        Check(s.Mode == 0 || s.Mode == 1);
    });
    // Read once at the end: a single refused frame during the run is enough to fail.
    Check(zone.Refused.empty());
}

void Texts(std::string_view text) {
    // The recipes are shared by the whole process, so those of an earlier input are dropped first.
    ZqCombine::Reset();
    // Only DataError counts as a refusal; another exception would end the run. The searches below
    // follow in both cases.
    try {
        ZqCombine::Parse(text);
    } catch (const DataError&) {
    }
    const std::vector<CombineMat> mats = {{.Section = 1, .Key = 5, .Amount = 3}, {.Section = 255, .Key = 0xFFFFFFFF}};
    for (int raceSex = 0; raceSex < 5; ++raceSex) {
        // Even values search with the first material alone, odd ones with both.
        const int32_t found = ZqCombine::Find(std::span(mats).first(1 + raceSex % 2), raceSex);
        // A negative answer means nothing was found; any other must name an existing recipe.
        Check(found < 0 || ZqCombine::Recipe(found) != nullptr);
    }
    if (const auto result = ZqCombine::ParseResult(AsBytes(text))) Check(result->Items.size() <= ZqCombine::MaxResults);
    const ZqAutofarmSettings farm = ZqAutofarmSettings::Parse(text);
    // The text itself need not come back, since parsing may correct it, but what was saved must
    // read and save the same again.
    Check(ZqAutofarmSettings::Parse(farm.Serialize()).Serialize() == farm.Serialize());
    Check(farm.HpPct >= 0 && farm.HpPct <= 90 && farm.Sfs().size() <= 10);
    const ZqTrainingSettings training = ZqTrainingSettings::Parse(text, [](uint16_t code) { return code % 4; });
    Check(ZqTrainingSettings::Parse(training.Serialize()).Serialize() == training.Serialize());
    const ZqScenarios scenarios = ZqScenarios::Parse(text);
    Check(ZqScenarios::Parse(scenarios.Serialize()).Serialize() == scenarios.Serialize());
}

}  // namespace
}  // namespace zq

// The first byte picks the group of models and the rest is its body: 23 gives 3, the boards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without this, data[0] would be read past the end and size - 1 would wrap round.
    if (size == 0) return 0;
    const zq::ByteView body(data + 1, size - 1);
    switch (data[0] % 10) {
        case 0: zq::Autofarm(body); break;
        case 1: zq::Training(body); break;
        case 2: zq::Lists(body); break;
        case 3: zq::Boards(body); break;
        case 4: zq::Dungeon(body); break;
        case 5: zq::Records(body); break;
        case 6: zq::BattleUnits(body); break;
        case 7: zq::Guilds(body); break;
        case 8: zq::Animus(body); break;
        default: zq::Texts(zq::AsText(body)); break;
    }
    return 0;
}
