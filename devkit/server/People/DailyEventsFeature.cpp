/*
 * Answers the daily-task and event-chain requests of the zone clients and moves their progress on
 * from play. BoardOf makes a character's board on first use, and each handler works on that one
 * board. Kills, ore and pickups pass through Count into AddTaskProgress and AddStageProgress,
 * which turn a running entry Done at its target; a claim then turns Done into Claimed and adds the
 * points. An accepted change, and a refusal that has a code, go back as a whole state message with
 * an event number, not as a difference. Requests for slots or stages that do not exist throw
 * instead of being answered.
 */
#include "server/People/DailyEventsFeature.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DailyRecords.h"
#include "Protocol/Records/ServiceRequests.h"

namespace zq {
namespace {

// BoardVersion goes out in daily_state and Version in chain_state, so the two messages are
// versioned apart.
constexpr uint8_t BoardVersion = 3, Version = 1;
// Fills both table fields of a chain stage, which names no item. It equals the default ArgTable of
// a Task.
constexpr uint8_t NoTable = 255;
// The sample game's healing draughts, which the gathering task asks for.
constexpr uint8_t PotionTable = 13;

// Task kinds and states as the client numbers them.
constexpr uint8_t Hunt = 1, Dungeon = 2, Mining = 3, Vote = 5, Gathering = 7;
// The order of the numbers matters: UpdateBonus tests State >= Done, so Claimed has to stay above
// Done and InProgress below it.
constexpr uint8_t InProgress = 1, Done = 2, Claimed = 3;
// A bit of Task::Flags, tested with a mask, not a value to compare Flags with.
constexpr uint8_t Replaceable = 2;
// Chain periods, stage kinds and states.
constexpr uint8_t Week = 1, Month = 2;
// Stage kinds are a numbering of their own, though hunts and mining share their numbers with the
// tasks. Count takes a task kind and a stage kind separately, and 0 stays free there to mean no
// stage at all.
constexpr uint8_t StageHunt = 1, StageMining = 3, StageTalk = 11, StageHandIn = 12;
// Equals the default of Stage::State, so a stage that is made without a state starts locked.
constexpr uint8_t Locked = 0;

// Event numbers of the two state messages.
constexpr uint8_t StateEvent = 0, ClaimAnswer = 1, DoneEvent = 2, ReplaceOrNpcAnswer = 3;

// Counts to midnight UTC, since the epoch seconds are cut by whole days. The result runs from
// 86400 at midnight itself down to 1 in the last second, and is never 0.
uint32_t SecondsToMidnight() {
    const std::time_t now = std::time(nullptr);
    return static_cast<uint32_t>(86400 - now % 86400);
}

/// The board's chain `id` when it has a stage `n` (counted from 1), or nullptr.
DailyEventsFeature::Chain* ChainWith(DailyEventsFeature::Board& board, int id, int n) {
    // Ids are compared as int, so a negative id from a caller matches no chain instead of wrapping
    // round to a large uint16_t.
    const auto chain =
        std::ranges::find(board.Chains, id, [](const DailyEventsFeature::Chain& c) { return int(c.Id); });
    // The pointer leads into board.Chains itself: callers change the stage through it and subtract
    // Chains.data() to get the chain's index. It holds only while the vector is not resized.
    if (chain == board.Chains.end() || n < 1 || n > int(chain->Stages.size())) return nullptr;
    return &*chain;
}

}  // namespace

// The handlers capture this, so the feature has to live as long as the router and the context may
// call them. The two queries ignore their body.
DailyEventsFeature::DailyEventsFeature(ServerContext& context, ZoneClients& clients) : _clients(clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::daily_query, [this](Peer& peer, ByteView) { SendDaily(_clients.Get(peer), StateEvent, 0, 0); });
    router.Take(Op::daily_claim, [this](Peer& peer, ByteView body) { OnDailyClaim(peer, body); });
    router.Take(Op::daily_replace, [this](Peer& peer, ByteView body) { OnDailyReplace(peer, body); });
    router.Take(Op::chain_query, [this](Peer& peer, ByteView) { SendChains(_clients.Get(peer)); });
    router.Take(Op::chain_claim, [this](Peer& peer, ByteView body) { OnChainClaim(peer, body); });
    router.Take(Op::chain_npc, [this](Peer& peer, ByteView body) { OnChainNpc(peer, body); });
    // The client never asks before its first state, so the state comes unasked with every entry to the world.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        SendDaily(client, StateEvent, 0, 0);
        SendChains(client);
    });
}

// Throws when the client has no character yet, because the board is keyed by the character's
// serial. The reference stays good while other boards are added, as a std::map does not move its
// elements.
DailyEventsFeature::Board& DailyEventsFeature::BoardOf(const ZoneClient& client) {
    if (!client.Character) throw std::runtime_error("daily tasks before the world");
    // One lookup both finds and creates: made is true only when the serial had no board, so an
    // existing board keeps its progress and is not filled again.
    const auto [at, made] = _boards.try_emplace(client.Character->Serial);
    Board& board = at->second;
    if (made) {
        board.Tasks = {Task{.Kind = Hunt, .State = InProgress, .Target = 10, .Points = 5, .Exp = 50},
                       Task{.Kind = Mining, .State = InProgress, .Flags = Replaceable, .Target = 4, .Points = 3},
                       Task{.Kind = Vote, .State = InProgress, .Target = 1, .Points = 2},
                       Task{.Kind = Dungeon, .State = InProgress, .Target = 1, .Points = 5},
                       Task{.Kind = Gathering,
                            .State = InProgress,
                            .Flags = Replaceable,
                            .Target = 5,
                            .Points = 3,
                            .ArgTable = PotionTable,
                            .Arg = 0}};
        // Only the first stage of each chain starts InProgress. The rest keep the default state,
        // Locked, until OnChainClaim opens them one at a time.
        board.Chains = {Chain{.Id = 1,
                              .Period = Week,
                              .EndsIn = 5 * 86400,
                              .Stages = {Stage{.Kind = StageHunt, .State = InProgress, .Target = 20, .Points = 10},
                                         Stage{.Kind = StageTalk, .Target = 1, .Points = 5, .Npc = ChainNpc},
                                         Stage{.Kind = StageHandIn, .Target = 3, .Points = 10, .Npc = ChainNpc}}},
                        Chain{.Id = 2,
                              .Period = Month,
                              .EndsIn = 20 * 86400,
                              .Stages = {Stage{.Kind = StageMining, .State = InProgress, .Target = 30, .Points = 20},
                                         Stage{.Kind = StageHunt, .Target = 100, .Points = 30}}}};
    }
    return board;
}

// Builds the whole board into one record. The event, result and task arguments only tell the
// client why it comes; they change nothing in the board.
Bytes DailyEventsFeature::DailyState(const Board& board, uint8_t event, uint8_t result, uint8_t task) const {
    daily_state state{.Version = BoardVersion,
                      .Event = event,
                      .Result = result,
                      .Task = task,
                      .Enabled = static_cast<uint8_t>(board.DailyOn ? 1 : 0),
                      .Bonus = board.Bonus,
                      .ResetIn = SecondsToMidnight(),
                      .BonusCredits = BonusCoin,
                      .PassPoints = board.Points,
                      .Scope = 0,  // once a day per character
                      .ReplacementsLeft = board.ReplaceLeft,
                      .BoardLevel = BoardLevel,
                      .HuntBelow = -5,
                      .HuntAbove = 5,
                      .Count = static_cast<uint8_t>(board.Tasks.size())};
    // Entries are filled from index 0, while the task number in the requests counts from 1: task 2
    // of a claim is Entries[1] here.
    for (size_t slot = 0; slot < board.Tasks.size(); ++slot) {
        const Task& t = board.Tasks[slot];
        state.Entries[slot] = {.Kind = t.Kind,
                               .State = t.State,
                               .Progress = t.Progress,
                               .Target = t.Target,
                               .ArgTable = t.ArgTable,
                               .Arg = t.Arg,
                               .PassPoints = t.Points,
                               .Exp = t.Exp,
                               .Flags = t.Flags};
    }
    const auto bytes = EncodeRecord(state);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes DailyEventsFeature::ChainState(const Board& board, size_t index, uint8_t event, uint8_t result,
                                     uint8_t stage) const {
    // at() throws on an index beyond the chains, so a wrong index does not read past the vector.
    const Chain& chain = board.Chains.at(index);
    chain_state state{.Version = Version,
                      .Event = event,
                      .Result = result,
                      .Slot = static_cast<uint8_t>(index),
                      .SlotCount = static_cast<uint8_t>(board.Chains.size()),
                      .ChainId = chain.Id,
                      .Period = chain.Period,
                      .Sequential = 1,  // stages in order
                      .Enabled = 1,
                      .Stage = stage,
                      .StageCount = static_cast<uint8_t>(std::min(chain.Stages.size(), chain_state::MaxStages)),
                      .EndsIn = chain.EndsIn};
    // Runs to StageCount, which is capped at MaxStages, and not to Stages.size(): a longer chain
    // would otherwise write past the record's array.
    for (size_t n = 0; n < state.StageCount; ++n) {
        const Stage& s = chain.Stages[n];
        state.Stages[n] = {.Kind = s.Kind,
                           .State = s.State,
                           .Progress = s.Progress,
                           .Target = s.Target,
                           .PassPoints = s.Points,
                           .ArgTable = NoTable,
                           .PrizeTable = NoTable,
                           .Npcs = {s.Npc, -1, -1, -1}};
    }
    const auto bytes = EncodeRecord(state);
    return Bytes(bytes.begin(), bytes.end());
}

// Throws unless the client is in the world, so callers that may run earlier, such as Count, check
// that first.
void DailyEventsFeature::SendDaily(ZoneClient& client, uint8_t event, uint8_t result, uint8_t task) {
    if (!client.InWorld()) throw std::runtime_error("daily tasks outside the world");
    client.Link.Send(Op::daily_state, DailyState(BoardOf(client), event, result, task));
}

// A chain_state carries one chain, so this sends one message for each, told apart by Slot and
// SlotCount.
void DailyEventsFeature::SendChains(ZoneClient& client) {
    if (!client.InWorld()) throw std::runtime_error("event chains outside the world");
    for (size_t i = 0; i < BoardOf(client).Chains.size(); ++i)
        SendChain(client, i, StateEvent, 0, 0);
}

void DailyEventsFeature::SendChain(ZoneClient& client, size_t index, uint8_t event, uint8_t result, uint8_t stage) {
    client.Link.Send(Op::chain_state, ChainState(BoardOf(client), index, event, result, stage));
}

// Moves the bonus from 0 to 1 once every task is Done or Claimed. The test for 0 keeps a bonus
// already taken (2) from becoming ready again on a later call.
void DailyEventsFeature::UpdateBonus(Board& board) {
    const bool all = std::ranges::all_of(board.Tasks, [](const Task& t) { return t.State >= Done; });
    if (board.Bonus == 0 && all) board.Bonus = 1;
}

void DailyEventsFeature::OnDailyClaim(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    Board& board = BoardOf(client);
    // Slot 0 stands for the bonus of the day and 1 to 5 for the tasks.
    const uint8_t slot = ZqWire::Read<daily_claim>(body).bySlot;
    uint8_t result = 0;
    if (!board.DailyOn) {
        result = 4;
    } else if (slot == 0) {
        // 8 when the bonus is already taken, 0 when it is ready and so granted now, 7 when tasks
        // are still open.
        result = board.Bonus == 2 ? 8 : board.Bonus == 1 ? 0 : 7;
        if (result == 0) board.Bonus = 2;
    } else if (slot <= board.Tasks.size()) {
        Task& task = board.Tasks[slot - 1u];
        // 2 for a reward already taken, 0 for a finished task, 1 for one still running. Only 0
        // changes the board, so a repeated claim adds no points: the hunt gives its 5 once and
        // answers 2 after that.
        result = task.State == Claimed ? 2 : task.State == Done ? 0 : 1;
        if (result == 0) {
            task.State = Claimed;
            board.Points += task.Points;
        }
    } else {
        throw std::runtime_error("a daily claim beyond the tasks");
    }
    // Refusals are answered too, with the unchanged board and the code.
    SendDaily(client, ClaimAnswer, result, slot);
}

void DailyEventsFeature::OnDailyReplace(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    Board& board = BoardOf(client);
    const uint8_t slot = ZqWire::Read<daily_replace>(body).bySlot;
    // Slot 0 is the bonus and slot 1 the hunt, so neither is a valid request. Slots 3 and 4 pass
    // here but lack the Replaceable flag and get code 12 below.
    if (slot < 2 || slot > board.Tasks.size()) throw std::runtime_error("a daily replacement outside slots 2 to 5");
    Task& task = board.Tasks[slot - 1u];
    uint8_t result = 0;
    // A task can be swapped only while untouched: one point of progress is enough to refuse it.
    // This is tested before the allowance, so such a task gets 12 even when no replacements are
    // left.
    if ((task.Flags & Replaceable) == 0 || task.State != InProgress || task.Progress > 0) {
        result = 12;
    } else if (board.ReplaceLeft == 0) {
        result = 13;
    } else {
        // The test for 0 above keeps this uint8_t from wrapping to 255. From 2 it allows two
        // replacements, and the third request gets 13.
        --board.ReplaceLeft;
        task.Kind = task.Kind == Mining ? Gathering : Mining;
    }
    SendDaily(client, ReplaceOrNpcAnswer, result, slot);
}

void DailyEventsFeature::OnChainClaim(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    Board& board = BoardOf(client);
    const auto claim = ZqWire::Read<chain_claim>(body);
    const uint16_t id = claim.wChainId;
    const uint8_t n = claim.byStage;
    Chain* chain = ChainWith(board, id, n);
    if (!chain) throw std::runtime_error("a claim of a stage that is not there");
    Stage& stage = chain->Stages[n - 1u];
    // 2 already claimed, 0 finished, 3 still locked, 1 still running. Stage numbers count from 1,
    // so n used as an index below is the stage after the claimed one: claiming stage 1 of chain 1
    // adds 10 points and opens Stages[1], the talk.
    const uint8_t result = stage.State == Claimed ? 2 : stage.State == Done ? 0 : stage.State == Locked ? 3 : 1;
    if (result == 0) {
        stage.State = Claimed;
        board.Points += stage.Points;
        // The stages go in order: the next one opens with this one's reward.
        if (n < chain->Stages.size() && chain->Stages[n].State == Locked) chain->Stages[n].State = InProgress;
    }
    // The distance from the first chain is the index that ChainState needs; chain id 2 is element
    // 1 and goes out as slot 1.
    SendChain(client, static_cast<size_t>(chain - board.Chains.data()), ClaimAnswer, result, n);
}

void DailyEventsFeature::OnChainNpc(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    Board& board = BoardOf(client);
    const auto talk = ZqWire::Read<chain_npc>(body);
    const uint16_t id = talk.wChainId;
    const uint8_t n = talk.byStage;
    const int16_t npc = talk.nNpc;
    Chain* chain = ChainWith(board, id, n);
    if (!chain) throw std::runtime_error("an NPC talk for a stage that is not there");
    Stage& stage = chain->Stages[n - 1u];
    // One code covers every refusal: a stage that is not running, another NPC, or a stage kind
    // that takes no talk.
    uint8_t result = 3;
    if (stage.State == InProgress && stage.Npc == npc && (stage.Kind == StageTalk || stage.Kind == StageHandIn)) {
        result = 0;
        // A talk stage is filled at once, while a hand-in moves by one for each accepted request:
        // with a target of 3 it goes 1, 2, 3 and is Done on the third. The next stage still waits
        // for the claim.
        stage.Progress = stage.Kind == StageTalk ? stage.Target : std::min(stage.Target, stage.Progress + 1);
        if (stage.Progress >= stage.Target) stage.State = Done;
    }
    SendChain(client, static_cast<size_t>(chain - board.Chains.data()), ReplaceOrNpcAnswer, result, n);
}

// Slots count from 1. False also means that the task is not running, and then nothing is sent.
bool DailyEventsFeature::AddTaskProgress(ZoneClient& client, int slot, int amount) {
    Board& board = BoardOf(client);
    if (slot < 1 || slot > int(board.Tasks.size())) return false;
    Task& task = board.Tasks[size_t(slot - 1)];
    if (task.State != InProgress) return false;
    // The sum is made in int, so a negative amount stops at 0 instead of wrapping. With a target
    // of 10, 8 plus 5 gives 10 and the task is Done.
    task.Progress = static_cast<uint16_t>(std::clamp(task.Progress + amount, 0, int(task.Target)));
    const bool done = task.Progress >= task.Target;
    if (done) task.State = Done;
    // Has to come before the send, so that the message for the last finished task already shows
    // the bonus as ready.
    UpdateBonus(board);
    SendDaily(client, done ? DoneEvent : StateEvent, 0, static_cast<uint8_t>(slot));
    return true;
}

bool DailyEventsFeature::AddStageProgress(ZoneClient& client, int id, int n, int amount) {
    Board& board = BoardOf(client);
    Chain* chain = ChainWith(board, id, n);
    if (!chain) return false;
    Stage& stage = chain->Stages[size_t(n - 1)];
    if (stage.State != InProgress) return false;
    // Progress is unsigned and amount may be negative, so the sum is made in 64 bits: 5 and -8
    // give -3, which is clamped to 0, where 32-bit unsigned arithmetic would wrap to a huge
    // number.
    stage.Progress = static_cast<uint32_t>(std::clamp<int64_t>(int64_t(stage.Progress) + amount, 0, stage.Target));
    const bool done = stage.Progress >= stage.Target;
    if (done) stage.State = Done;
    SendChain(client, static_cast<size_t>(chain - board.Chains.data()), done ? DoneEvent : StateEvent, 0,
              static_cast<uint8_t>(n));
    return true;
}

template <class Matches>
void DailyEventsFeature::Count(ZoneClient& client, uint8_t task, uint8_t stage, int amount, Matches matches) {
    // Play outside the world is dropped quietly; further down, SendDaily would throw for it.
    if (!client.InWorld()) return;
    Board& board = BoardOf(client);
    for (size_t slot = 0; slot < board.Tasks.size(); ++slot) {
        const Task& t = board.Tasks[slot];
        if (t.Kind == task && t.State == InProgress && matches(t)) AddTaskProgress(client, int(slot) + 1, amount);
    }
    // Gathering passes 0, as no stage kind answers to it.
    if (stage == 0) return;
    // Walks a copy, so the stages are picked by their state before this count. AddStageProgress
    // finds the live stage again by chain id and number, which is why the copy is never written
    // to.
    for (const Chain& chain : std::vector<Chain>(board.Chains)) {
        for (size_t n = 0; n < chain.Stages.size(); ++n) {
            if (chain.Stages[n].Kind == stage && chain.Stages[n].State == InProgress)
                AddStageProgress(client, chain.Id, int(n) + 1, amount);
        }
    }
}

void DailyEventsFeature::OnKill(ZoneClient& client) {
    Count(client, Hunt, StageHunt, 1, [](const Task&) { return true; });
}

void DailyEventsFeature::OnMined(ZoneClient& client) {
    Count(client, Mining, StageMining, 1, [](const Task&) { return true; });
}

void DailyEventsFeature::OnGathered(ZoneClient& client, uint8_t table, uint16_t index, uint32_t amount) {
    // The cap keeps the conversion to int positive and loses nothing, since a task's target is a
    // uint16_t itself: 70000 becomes 65535, and a target of 5 is reached either way.
    Count(client, Gathering, 0, static_cast<int>(std::min<uint32_t>(amount, UINT16_MAX)),
          [&](const Task& t) { return t.ArgTable == table && t.Arg == index; });
}

// While the tasks are off, OnDailyClaim answers 4 and the state goes out with Enabled 0. Progress
// and points on the board are kept.
void DailyEventsFeature::SetDaily(ZoneClient& client, bool on) {
    BoardOf(client).DailyOn = on;
    SendDaily(client, StateEvent, 0, 0);
}

}  // namespace zq
