/*
 * Turns four NPC menu choices into guild windows, message boxes and requests, and turns the
 * server's answers into chat lines, model updates and map moves. The constructor hooks the feature
 * into the menu, the packet router, the frame tick and the close registry; the model and the
 * windows are made on first use. A choice enters through GuildNpcMenu, requests leave through
 * Send, and answers come back through OnGuildNpcPacket into the model. Room requests go through
 * RoomSend as well, which lets one wait at a time until its answer comes or TickGuildNpc gives it
 * up.
 */
#include "App/Features/GuildNpcFeature.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "App/Core/LoginContext.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/SocialFeature.h"
#include "App/Play/AuraTicks.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/GuildRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"

namespace zq {
namespace {

// Counts as guildless beside 0; InGuild tests for both.
constexpr uint32_t NoGuild = 0xFFFFFFFF;
constexpr uint8_t RoomMapMode = 3;
/// The membership state of a player whose application to a guild waits for the guild's decision.
constexpr uint8_t AppliedState = 1;

}  // namespace

GuildNpcFeature::GuildNpcFeature(LoginContext& context, GuildBoardFeature& board, NpcFeature& npc,
                                 NpcStubsFeature& stubs, AuraTicks& auras, SocialFeature& social)
    : _context(context), _board(board), _npc(npc), _stubs(stubs) {
    AppContext& app = context.App;
    context.Wiring += npc.AddMenuTopic(NpcMenuRank::GuildNpc,
                                       [this](const EntityRef& who, int code) { return GuildNpcMenu(who, code); });
    // After the guild board, which reads the member download first and lets it through.
    context.Wiring += app.Router.Add(ZoneRank::GuildNpc, this, &GuildNpcFeature::OnGuildNpcPacket);
    // In the room from the entry until the way out, or until the avatar enters another map by other means.
    context.Wiring += app.Queries.Add(Query::InGuildRoom, [this] { return InRoom(); });
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "guild npc", [this, last = -1.0]() mutable {
        const double now = _context.App.Clock.Real;
        // The first tick has no earlier time and passes 0; later ones pass the gap, so 5.00
        // followed by 5.02 gives 0.02. A clock that steps back gives 0, never a negative step.
        const float dt = last < 0 ? 0.0f : static_cast<float>(std::max(0.0, now - last));
        last = now;
        TickGuildNpc(now, dt);
    });
    // The registry gets a getter instead of a pointer, because the windows do not exist until
    // EnsureGuildWindows has first succeeded.
    const auto closable = [this, &app](CloseRank rank, int id, std::string name,
                                       bool (ZqGuildNpcWindows::*open)() const, void (ZqGuildNpcWindows::*close)()) {
        return app.Close.Add(
            rank, Closable::Of<ZqGuildNpcWindows>(id, std::move(name), [this] { return _windows.get(); }, open, close));
    };
    using W = ZqGuildNpcWindows;
    context.Wiring += closable(CloseRank::GuildRanking, RankingId, "guild ranking", &W::RankOpen, &W::CloseRank);
    context.Wiring += closable(CloseRank::CircleZone, CircleZoneId, "circle zone", &W::NpcOpen, &W::CloseNpc);
    context.Wiring += closable(CloseRank::GuildName, GuildNameId, "guild name", &W::InputOpen, &W::CloseInput);
    context.Wiring += board.IdentityCopied.Connect([this](uint8_t state) {
        if (_model) _model->State = state;
    });
    // A lodged application, also one whose answer has no body for the board to read, leaves it pending.
    context.Wiring += social.JoinLodged.Connect([this] {
        if (_model) _model->State = AppliedState;
    });
    // The own guild's grade, as the last member download told it, once the model exists.
    auras.OwnGuildGrade = [this]() -> std::optional<int> {
        // No value means that the grade is unknown, which the auras can tell apart from a grade of
        // 0.
        if (!_model) return std::nullopt;
        return int{_model->OwnGrade};
    };
}

// The windows were built on the model, so they go first: Destroy runs here, and `_windows`,
// declared after `_model`, is also released before it.
GuildNpcFeature::~GuildNpcFeature() {
    if (_windows) _windows->Destroy();
}

// The model is made once and kept for the feature's life, so the reference stays valid between
// calls. OnGuildNpcPacket calls this before it looks at the opcode, so even a message it does not
// handle creates the model.
ZqGuildNpc& GuildNpcFeature::EnsureGuildNpc() {
    if (!_model) _model = std::make_unique<ZqGuildNpc>();
    return *_model;
}

// Requests counts only what the stub sender reports as sent.
bool GuildNpcFeature::Send(const Bytes& frame, const std::string& what) {
    const bool sent = _stubs.SendStub(frame, what);
    if (sent) ++Requests;
    return sent;
}

// Compares the map of the last room entry with the session's current map, so leaving by any other
// way turns this false without `_roomMap` being cleared. The test for -1 comes first, so no map
// matches before an entry.
bool GuildNpcFeature::InRoom() const {
    return _roomMap >= 0 && _context.Session.Base.MapIndex == _roomMap;
}

uint32_t GuildNpcFeature::GuildSerial() const {
    return _context.Step3.Group.GuildSerial;
}

bool GuildNpcFeature::InGuild() const {
    const uint32_t serial = GuildSerial();
    return serial != 0 && serial != NoGuild;
}

std::string GuildNpcFeature::Currency() const {
    return ZqStep3Data::CurrencyName(_context.Step3.RaceSex);
}

// A missing HUD or root is not remembered as a failure; the next call tries again. Once made, the
// windows are kept and the later calls return at the first line.
bool GuildNpcFeature::EnsureGuildWindows() {
    if (_windows) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return false;
    ZqGuildNpc& model = EnsureGuildNpc();
    _windows = std::make_unique<ZqGuildNpcWindows>(hud->Ui, *hud->Root(), model);
    ZqGuildNpcWindows& w = *_windows;
    // Read from the character at each call, so a guild joined or left after the windows were made
    // shows its current name.
    w.Me = [this] {
        return std::pair<int, std::string>(RaceOfCode(_context.Step3.RaceSex), _context.Step3.Group.GuildName);
    };
    w.AskRank = [this](bool weekly, int race) {
        ZqGuildNpc& m = EnsureGuildNpc();
        // The model may decline to build a frame, and then nothing is sent. The race is held to
        // one byte: -1 becomes 0 and 300 becomes 255.
        if (const std::optional<Bytes> frame = m.AskRank(weekly, static_cast<uint8_t>(std::clamp(race, 0, 255))))
            Send(*frame, Format("{0} guild rank race {1}",
                                weekly ? Op::weekly_guild_rank_request_clzo : Op::total_guild_rank_request_clzo, race));
    };
    w.AskBattleRank = [this](int race, int page) {
        Send(ZqGuildNpc::BuildBattleRank(static_cast<uint8_t>(race), static_cast<uint8_t>(page)),
             Format("{0} battle rank race {1} page {2}", Op::guild_battle_rank_list_request_clzo, race, page));
    };
    w.AskSchedule = [this](int day, int page) {
        const Bytes frame = EnsureGuildNpc().AskSchedule(static_cast<uint8_t>(day), static_cast<uint8_t>(page));
        Send(frame,
             Format("{0} schedule day {1} page {2}", Op::guild_battle_reserved_schedule_request_clzo, day, page));
    };
    w.AskScore = [this] {
        Send(ZqGuildNpc::BuildScore(), Format("{0} current battle", Op::guild_battle_current_battle_info_request_clzo));
    };
    w.BarsTop = [this] {
        const ZqHud* shown = _context.Hud();
        // Without a HUD there are no bars to keep clear of, so the limit is put out of reach.
        return shown ? shown->BarsTop() : std::numeric_limits<float>::max();
    };
    return true;
}

// True means that the code was one of the four handled here, even when the action itself was
// refused or no window could open. For any other code the dialog is left as it is.
bool GuildNpcFeature::GuildNpcMenu(const EntityRef& talking, int code) {
    // The caller may pass the dialog's own NPC, which closing the dialog forgets.
    const EntityRef npc = talking;
    switch (ZqNpcMenu::ActionOf(code)) {
        case NpcAction::CreateGuild:
            _npc.CloseDialog();
            CreateGuild();
            return true;
        case NpcAction::GuildRank:
            _npc.CloseDialog();
            if (EnsureGuildWindows()) _windows->OpenRank();
            return true;
        case NpcAction::CircleZone:
            _npc.CloseDialog();
            if (EnsureGuildWindows()) {
                // Must be set along with opening the window: TickGuildNpc closes it at the next
                // tick when this NPC is not found or stands too far away.
                _guildNpcFrom = npc;
                _windows->OpenNpc();
            }
            return true;
        case NpcAction::GuildRoom:
            _npc.CloseDialog();
            GuildRoom();
            return true;
        default: return false;
    }
}

// The party list may or may not contain the player, who must be counted exactly once: seven others
// without the player give 8, and a list of eight that includes the player gives 8 too. An empty
// list means the player alone, 1.
int GuildNpcFeature::PartyMembersWithMe() const {
    const Step3Group& group = _context.Step3.Group;
    if (group.Party.empty()) return 1;
    const uint32_t self = _context.Step3.SelfSerial;
    const bool listed = std::ranges::any_of(group.Party, [self](const PartyMate& m) { return m.Serial == self; });
    return static_cast<int>(group.Party.size()) + (listed ? 0 : 1);
}

// Checks the conditions before asking for a name; each failed condition shows the same line. The
// name arrives later in NameGiven, which sends the request.
void GuildNpcFeature::CreateGuild() {
    const Step3Group& group = _context.Step3.Group;
    const bool leader = group.InParty() && group.PartyBoss == _context.Step3.SelfSerial;
    if (ZqGuildNpc::CheckEstablish(InGuild(), PartyMembersWithMe(), leader) != ZqGuildNpc::EstablishCheck::Ok) {
        _context.Combat.Message(ZqStep3Data::Text(TextCannotFound));
        return;
    }
    if (!EnsureGuildWindows()) return;
    _windows->AskName(TextNamePrompt, ZqGuildNpc::NameMax, [this](const std::string& name) { NameGiven(name); });
}

// An empty name is answered with a line, while one that is too long is dropped silently; the
// prompt was already given NameMax as its limit.
void GuildNpcFeature::NameGiven(const std::string& name) {
    switch (ZqGuildNpc::CheckName(name)) {
        case ZqGuildNpc::NameCheck::Empty: _context.Combat.Message(ZqStep3Data::Text(TextNameEmpty)); return;
        case ZqGuildNpc::NameCheck::TooLong: return;
        case ZqGuildNpc::NameCheck::Ok:
            Send(ZqGuildNpc::BuildEstablish(name),
                 Format("{0} guild establish {1}", Op::guild_establish_request_clzo, name));
            return;
    }
}

bool GuildNpcFeature::OnGuildNpcPacket(ZqOp op, ByteView body) {
    ZqGuildNpc& m = EnsureGuildNpc();
    if (op == Op::guild_member_download_zocl) {
        ZqGuildNpc::Download head;
        // Only a test that the body can be read; `head` is not used further. A body that fails
        // leaves the model untouched.
        if (!ZqGuildNpc::ParseDownload(body, head)) return false;
        if (const std::optional<std::string> line = m.OnMemberDownload(body, _board.EnsureGuildBoard().SelfSerial))
            _context.Combat.Message(*line);
        // False even after reading it, so that the message is not taken as consumed here.
        return false;
    }
    if (op == Op::total_guild_rank_result_zocl || op == Op::weekly_guild_rank_result_zocl) {
        m.OnGuildRank(op == Op::weekly_guild_rank_result_zocl, body);
    } else if (op == Op::weekly_guild_rank_result_no_data) {
        m.OnWeeklyNoData(body);
    } else if (op == Op::guild_establish_fail_zocl) {
        using Fail = _guild_establish_fail_zocl;
        const uint8_t code = DecodeRecord<Fail>(body).byErrCode;
        // A body too short to hold the code must not be shown as an error, so the decoded value
        // counts only when the field is really there. Code 0 and codes without a text stay silent.
        if (Holds(body, &Fail::byErrCode) && code != 0) {
            if (const std::optional<std::string> text = ZqGuildNpc::ErrorText(code)) _context.Combat.Message(*text);
        }
    } else if (op == Op::guild_battle_rank_list_result) {
        m.OnBattleRank(body);
    } else if (op == Op::guild_battle_rank_list_no_data) {
        m.OnBattleRankNoData(body);
    } else if (op == Op::guild_battle_reserved_schedule_same_result_zocl) {
        m.OnScheduleSame(body);
    } else if (op == Op::guild_battle_reserved_schedule_no_data) {
        m.OnScheduleNoData(body);
    } else if (op == Op::guild_battle_reserved_schedule_result_zocl) {
        m.OnSchedule(body);
    } else if (op == Op::guild_battle_current_battle_info_error) {
        m.OnNoBattle(body);
    } else if (op == Op::guild_battle_current_battle_info_result) {
        m.OnScore(body);
    } else if (op == Op::guildroom_rent_result_zocl) {
        // Stops the timeout in TickGuildNpc, which runs only while this is positive.
        _roomSentAt = -1;
        const ZqGuildNpc::RoomAnswer answer = m.OnRentResult(body, InGuild());
        // An offer to enter takes precedence: a text in the same answer is then not shown.
        if (answer.OfferEnter) {
            AskRoomEnter(GuildSerial(), m.RoomType);
        } else if (answer.Text) {
            _context.Combat.Message(*answer.Text);
        }
    } else if (op == Op::guildroom_enter_result_zocl) {
        // The server has moved the player when it answers 10, also after the request was given up here.
        _roomSentAt = -1;
        const ZqGuildNpc::RoomAnswer answer = m.OnEnterResult(body);
        // Stored before OnRoomAnswer starts the move, so that InRoom holds once the session's map
        // becomes this one. An answer without a move keeps the old value.
        if (answer.Move) _roomMap = int32_t(answer.Map);
        OnRoomAnswer(answer);
    } else if (op == Op::guildroom_out_result_zocl) {
        // The server sends the way out unasked when the room's time ends, also to a player who logged in there.
        const ZqGuildNpc::RoomAnswer answer = m.OnOutResult(body);
        if (answer.Move) _roomMap = -1;
        OnRoomAnswer(answer);
    } else if (op == Op::guildroom_rented_inform_zocl) {
        OnRoomAnswer(m.OnRented(body));
    } else {
        return false;
    }
    return true;
}

// Text and move are independent; an answer may carry both, one or neither.
void GuildNpcFeature::OnRoomAnswer(const ZqGuildNpc::RoomAnswer& answer) {
    if (answer.Text) _context.Combat.Message(*answer.Text);
    if (answer.Move) _context.Session.ServerMapOut(answer.Map, answer.X, answer.Y, answer.Z, RoomMapMode);
}

void GuildNpcFeature::TickGuildNpc(double now, float dt) {
    if (!_model) return;
    // The wait is strict: a request sent at 100.0 still waits at 110.0 and is given up at the
    // first tick after it. This stands before the test for windows because the room's boxes work
    // without them.
    if (_model->RoomWaiting && _roomSentAt > 0 && now - _roomSentAt > AnswerSeconds) {
        _model->RoomWaiting = false;
        _roomSentAt = -1;
    }
    if (!_windows) return;
    _windows->Tick(dt);
    if (!_windows->NpcOpen()) return;
    const LocalPlayer* local = _context.Local();
    // Looked up anew by serial each tick, so an NPC that has left the world comes back empty. The
    // comparison below also rejects a different entity under the same serial.
    const EntityRef npc = _guildNpcFrom ? _context.Model.TryGet(ObjKind::Npc, _guildNpcFrom->Serial) : EntityRef();
    // Height is ignored, and the limit itself is outside: 29.9 keeps the window open, 30 closes
    // it. A missing avatar closes it too.
    if (local && npc && npc == _guildNpcFrom && ZqCoords::DistXZ(local->Pos, npc->Pos) < NpcRange) return;
    _context.App.Log.Debug("npc", "the guild battle window closes: {0}",
                           local && npc ? Format("{0} from its NPC", ZqCoords::DistXZ(local->Pos, npc->Pos))
                                        : std::string(npc ? "no avatar" : "its NPC is gone"));
    _windows->CloseNpc();
}

// The guild room.

void GuildNpcFeature::Box(std::string text, int type, std::function<void()> ok, std::function<void()> cancel) {
    // Without a HUD the question is dropped and neither callback runs.
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return;
    ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(), std::move(text), type, std::move(ok), std::move(cancel));
}

void GuildNpcFeature::GuildRoom() {
    ZqGuildNpc& m = EnsureGuildNpc();
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return;
    if (!InGuild() || m.OwnGrade < 2) {
        Box(ZqStep3Data::Text(TextRoomNoGuild), 4);
        return;
    }
    const uint32_t guild = GuildSerial();
    // Tested before the member's state, so a member who may not rent can still be asked to enter.
    // Types 0 and 1 are the two indexes used into Rooms.
    if (m.RoomType <= 1) {
        AskRoomEnter(guild, m.RoomType);
        return;
    }
    if (m.State <= 2) {
        Box(ZqStep3Data::Text(TextRoomNotSenior), 4);
        return;
    }
    const auto line = [this](int type, std::string_view mark) {
        const ZqGuildNpc::Room& room = ZqGuildNpc::Rooms[type];
        return ZqGuildNpc::RoomName(type) +
               ZqLang::Printf(ZqStep3Data::Text(TextRoomOffer), mark, room.Term, ZqUi::Money(room.Price), Currency());
    };
    const bool great = m.OwnGrade > 2;
    std::string text = line(0, "(Y)");
    if (great) text += "\n" + line(1, "(N)");
    // One box offers both rooms through its two buttons. At grade 2 only the "(Y)" line shows and
    // declining does nothing; from grade 3 the "(N)" line is added and declining asks for type 1.
    Box(
        std::move(text), 3, [this, guild] { RoomRentAsk(guild, 0); },
        [this, guild, great] {
            if (great) RoomRentAsk(guild, 1);
        });
}

void GuildNpcFeature::RoomRentAsk(uint32_t guild, uint8_t type) {
    ZqGuildNpc& m = EnsureGuildNpc();
    // The bound on the type comes first because it guards the index into Rooms. The grade is
    // checked again since it may have changed while the box was open.
    if (type > 1 || m.OwnGrade < ZqGuildNpc::Rooms[type].LowestGrade) return;
    const ZqGuildNpc::Room& room = ZqGuildNpc::Rooms[type];
    const std::string cost = ZqLang::Printf(ZqStep3Data::Text(TextRoomCost), ZqUi::Money(room.Price), Currency());
    // Written as a negated comparison so that a balance that is not a number is refused as well.
    if (!(m.OwnRizazi >= static_cast<double>(room.Price))) {
        Box(cost, 4);
        return;
    }
    // Noted before the player decides; confirming leaves it set, declining puts NoRoom back.
    m.RoomPending = type;
    Box(
        cost + "\n" + ZqStep3Data::Text(TextRoomConfirm), 3,
        [this, guild, type] {
            RoomSend(ZqGuildNpc::BuildRoomRent(guild, type),
                     Format("{0} guild room rent type {1}", Op::guildroom_rent_request_clzo, type));
        },
        [this] { EnsureGuildNpc().RoomPending = ZqGuildNpc::NoRoom; });
}

// The type serves only to name the room in the question; the request itself carries just the
// guild. Declining needs no callback, as nothing has been noted yet.
void GuildNpcFeature::AskRoomEnter(uint32_t guild, uint8_t type) {
    Box(ZqLang::Printf(ZqStep3Data::Text(TextRoomEnter), ZqGuildNpc::RoomName(type)), 3, [this, guild] {
        RoomSend(ZqGuildNpc::BuildRoomEnter(guild), Format("{0} guild room enter", Op::guildroom_enter_request_clzo));
    });
}

bool GuildNpcFeature::RoomSend(const Bytes& frame, const std::string& what) {
    ZqGuildNpc& m = EnsureGuildNpc();
    if (m.RoomWaiting) return false;
    // Sending comes before marking the wait, so a request that did not go out blocks nothing and
    // can be tried again. The flag and the time are then set together, since the timeout needs
    // both.
    if (!Send(frame, what)) return false;
    m.RoomWaiting = true;
    _roomSentAt = _context.App.Clock.Real;
    return true;
}

}  // namespace zq
