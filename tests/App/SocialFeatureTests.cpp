/*
 * Checks guild knowledge, join applications, group whispers and party invitations of one login
 * against a server that the test plays. Commands, chat lines and feature calls lead to frames that
 * the fixture catches in _sent; answers are routed back as bodies built by the helpers at the top.
 * Waits for an answer run on the app's clock, which moves only when a test sets it, and some end
 * only when TickCharMenu is called after that. What is learned belongs to the login, so NewLogin
 * is also the way to forget it.
 */
#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "App/Features/ChatInput.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/GuildNpcFeature.h"
#include "App/Features/HudFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/SocialFeature.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Records/ChatRecords.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "UI/Hud/HudLogin.h"

namespace zq {
namespace {

// 9001 is 0x2329, so the guild's serial stands in a message as the bytes 0x29, 0x23, 0, 0.
constexpr uint32_t Ivo = 77, Guild = 9001;

/// A group whisper heard from `sender` to `names`: its head, then the length-led names with their count, and the
/// text behind its length. `size` stands in the head in place of the length of what follows it.
Bytes GroupLine(std::string_view sender, std::initializer_list<std::string_view> names, std::string_view text,
                std::optional<uint16_t> size = std::nullopt) {
    // Built before the head, because the head carries the length of all this and it is known only
    // at the end.
    Bytes rest;
    GroupWhisperNames::Name::Append(rest, AsBytes(sender));
    rest.push_back(static_cast<uint8_t>(names.size()));
    for (const std::string_view name : names)
        GroupWhisperNames::Name::Append(rest, AsBytes(name));
    GroupWhisperText::Append(rest, AsBytes(text));
    return EncodeHeaded(_chat_multi_far_trans_zocl{.wDataSize = size.value_or(static_cast<uint16_t>(rest.size()))},
                        rest);
}

// A fixed name field of 17 bytes, filled up with zeros. The copy does not check the length, so the
// name must have at most 17 characters; up to 16 leave a closing zero.
Bytes Name17(std::string_view name) {
    Bytes field(17, 0);
    std::copy(name.begin(), name.end(), field.begin());
    return field;
}

/// A whole-looks message of a player with its guild and an honour rank of 3, cut behind `size` bytes.
Bytes Looks(uint32_t serial, uint32_t guild, size_t size) {
    const auto whole = EncodeRecord(
        _other_shape_all_zocl{.wIndex = 1, .dwSerial = serial, .dwGuildSerial = guild, .byHonorGuildRank = 3});
    // A size beyond the record gives the whole record, so a cut never reads past its end.
    return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(size, whole.size())));
}

/// The guild information answer: serial, name, grade and the emblem pair.
Bytes GuildAnswer(uint32_t serial, std::string_view name, uint8_t grade) {
    ByteWriter out;
    out.U32(serial).Append(Name17(name)).U8(grade).U32(5).U32(6);
    return out.Take();
}

/// The answer to a join application: its code, the guild's serial and its name.
Bytes JoinAnswer(uint8_t code) {
    ByteWriter out;
    out.U8(code).U32(Guild).Append(Name17("Oaks"));
    return out.Take();
}

/// One login that the player Marta plays, with Ivo in sight and the social texts; requests are caught.
class SocialFeatureTest : public ::testing::Test {
protected:
    // The texts are written before the login is made, so that they are there when it first asks
    // for one.
    SocialFeatureTest() {
        _data.Write("texts.json", R"j({"422": "no such player", "1591": "no such guild", "2138": "too many",
            "2158": "%s is away", "2694": "not yourself", "2709": "%s invites you", "2793": "failed %d"})j");
        NewLogin();
    }

    void NewLogin() {
        // The model and its Send belong to the login, so name, sender and Ivo have to be set again
        // for each one. Frames in _sent stay, and a test that wants a clean count has to call Sent
        // first.
        _login.NewLogin();
        _login.Login().Session.Selected = CharacterSlot{.Name = "Marta"};
        _login.Login().Step3.Send = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
        _login.Login().Model.OnAppear({.Kind = ObjKind::Player, .Index = 4, .Serial = Ivo});
    }
    SocialFeature& Social() { return _login.Feature<SocialFeature>(); }
    bool Route(ZqOp op, const Bytes& body) { return _login.App.Router.Route(op, ByteView(body.data(), body.size())); }
    void At(double seconds) { _login.App.Clock.Real = float(seconds); }
    std::string LastLine() {
        const auto& lines = _login.Login().Combat.System;
        return lines.empty() ? std::string() : lines.back();
    }
    /// The requests sent since the last look, by opcode with their bodies.
    std::vector<std::pair<ZqOp, Bytes>> Sent() {
        std::vector<std::pair<ZqOp, Bytes>> sent;
        for (const Bytes& frame : _sent) {
            const auto read = ZqWire::TryRead(ByteView(frame.data(), frame.size()));
            sent.emplace_back(read->Op, Bytes(read->Body.begin(), read->Body.end()));
        }
        _sent.clear();
        return sent;
    }
    EntityRef IvoSeen() { return _login.Login().Model.TryGet(ObjKind::Player, Ivo); }

    GameData _data;
    MemoryLog _log;
    LoginFixture _login{_log};
    std::vector<Bytes> _sent;
};

TEST_F(SocialFeatureTest, AGuildIsAskedForOnceAtATimeAndAgainWhenItsAnswerDoesNotCome) {
    EXPECT_FALSE(Route({3, 31}, Looks(Ivo, Guild, 40))) << "the world model reads the looks as well";
    // The cut at 40 bytes lies behind the guild's serial but before the rank, so a short message
    // still teaches the part that it holds.
    EXPECT_EQ(Social().GuildOf(IvoSeen().get()), Guild);
    EXPECT_EQ(Social().HonorRankOf(IvoSeen().get()), SocialFeature::NoRank) << "40 bytes hold no honour rank";
    Route({3, 31}, Looks(Ivo, Guild, 60));
    EXPECT_EQ(Social().HonorRankOf(IvoSeen().get()), 3);

    At(100);
    Social().WantGuildInfo(Guild);
    Social().WantGuildInfo(Guild);
    // Nine seconds after the question of second 100 the answer may still come. At 110.5 the ten
    // seconds are over, and the same call asks again.
    At(109);
    Social().WantGuildInfo(Guild);
    EXPECT_EQ(Sent().size(), 1u) << "the plates ask every frame; the guild is asked once while its answer may come";
    At(110.5);
    Social().WantGuildInfo(Guild);
    const auto again = Sent();
    ASSERT_EQ(again.size(), 1u) << "an answer that never came is asked for again";
    EXPECT_EQ(again[0].first, (ZqOp{27, 33}));

    EXPECT_TRUE(Route({27, 34}, GuildAnswer(Guild, "Oaks", 0)));
    EXPECT_EQ(Social().GuildNameOf(Guild), "Oaks");
    EXPECT_EQ(Social().GuildEmblemOf(Guild), (std::pair<uint32_t, uint32_t>{5, 6}));
    EXPECT_EQ(Social().GuildGradeOf(Guild), 1) << "grade 0 counts as 1";
    // Far beyond the ten seconds, but the guild is known by now, so time alone does not bring
    // another question.
    At(200);
    Social().WantGuildInfo(Guild);
    EXPECT_TRUE(Sent().empty());

    // Another login, maybe on another world, knows none of it.
    NewLogin();
    EXPECT_FALSE(Social().GuildNameOf(Guild));
    EXPECT_EQ(Social().GuildOf(IvoSeen().get()), SocialFeature::NoGuild);
    Social().WantGuildInfo(Guild);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SocialFeatureTest, AnotherCharacterOfTheLoginForgetsWhichGuildEachPlayerIsIn) {
    Step3Model& step3 = _login.Login().Step3;
    step3.SelfSerial = 1;
    Social().TickCharMenu(1);
    Route({3, 31}, Looks(Ivo, Guild, 40));
    Route({27, 34}, GuildAnswer(Guild, "Oaks", 2));
    // Serial 0 stands for no character yet and must not count as a change. The steps 1, 0, 1 keep
    // Ivo's guild; only the step to 2, another real character, drops it.
    step3.SelfSerial = 0;
    Social().TickCharMenu(2);
    step3.SelfSerial = 1;
    Social().TickCharMenu(3);
    EXPECT_EQ(Social().GuildOf(IvoSeen().get()), Guild) << "the same character, back from the download";
    step3.SelfSerial = 2;
    Social().TickCharMenu(4);
    EXPECT_EQ(Social().GuildOf(IvoSeen().get()), SocialFeature::NoGuild);
    EXPECT_EQ(Social().GuildNameOf(Guild), "Oaks") << "what a guild is called stays known";
}

TEST_F(SocialFeatureTest, TheOwnPlateShowsTheOwnGuildAndItsEmblemAsTheGuildsInformationSaysAnew) {
    // Taken once at the start and used to the end: its functions read the login's state at each
    // call, so later changes show without a new binding.
    const HudLogin binding = _login.Feature<HudFeature>().Binding();
    EXPECT_EQ(binding.OwnGuild(), "");
    Step3Group& group = _login.Login().Step3.Group;
    group.GuildSerial = Guild;
    group.GuildName = "Oaks";
    EXPECT_EQ(binding.OwnGuild(), "Oaks");
    // The look at the emblem is itself what asks for the guild's information. Until the answer
    // comes the pair holds NoGuild twice.
    EXPECT_EQ(binding.OwnEmblem(), (std::pair{SocialFeature::NoGuild, SocialFeature::NoGuild}));
    const auto asked = Sent();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, (ZqOp{27, 33}));
    Route({27, 34}, GuildAnswer(Guild, "Oaks", 2));
    EXPECT_EQ(binding.OwnEmblem(), (std::pair<uint32_t, uint32_t>{5, 6}));
    // A new emblem comes as the guild's information without being asked.
    ByteWriter changed;
    changed.U32(Guild).Append(Name17("Oaks")).U8(2).U32(8).U32(9);
    // Overwrites a guild that is already known. If the first answer were kept, the plate would go
    // on showing 5 and 6.
    Route({27, 34}, changed.Take());
    EXPECT_EQ(binding.OwnEmblem(), (std::pair<uint32_t, uint32_t>{8, 9}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SocialFeatureTest, TheJoinEntryWaitsForTheGuildsNameAppliesOnceAndGivesUpAfterTenSeconds) {
    Route({3, 31}, Looks(Ivo, Guild, 40));
    At(10);
    // The guild's serial is known from Ivo's looks but its name is not, and an application carries
    // the name. So the question goes out first and the join waits for its answer.
    ASSERT_TRUE(_login.App.Commands.Run(Command::CharMenuJoinGuild, int(Ivo)));
    EXPECT_EQ(Sent(), (std::vector<std::pair<ZqOp, Bytes>>{{{27, 33}, {0x29, 0x23, 0, 0}}}));
    Route({27, 34}, GuildAnswer(Guild, "Oaks", 2));
    // The answer is sent twice on purpose: the first one has to use up the waiting join, or the
    // second would apply again.
    Route({27, 34}, GuildAnswer(Guild, "Oaks", 2));
    const auto applied = Sent();
    ASSERT_EQ(applied.size(), 1u) << "the waiting join runs once";
    EXPECT_EQ(applied[0], (std::pair<ZqOp, Bytes>{{27, 6}, Name17("Oaks")}));
    EXPECT_EQ(Social().JoinApplies, 1);
    EXPECT_EQ(_login.Feature<NpcStubsFeature>().NpcStubRequests, 2)
        << "the query and the application, as NPC service requests";

    _login.App.Commands.Run(Command::CharMenuJoinGuild, int(Ivo));
    EXPECT_TRUE(Sent().empty()) << "one application at a time";
    At(20.5);
    // The clock alone does not end the wait; the tick compares it with the time of the
    // application. From 10 to 20.5 are 10.5 seconds, past the limit of ten.
    Social().TickCharMenu(20.5);
    _login.App.Commands.Run(Command::CharMenuJoinGuild, int(Ivo));
    EXPECT_EQ(Sent().size(), 1u) << "an application without an answer is given up after ten seconds";
    // The code alone is enough for the line to the player; the guild's serial and name behind it
    // may be missing.
    EXPECT_TRUE(Route({27, 7}, {23}));
    EXPECT_EQ(LastLine(), "no such guild");

    _login.Login().Step3.Group.GuildSerial = 5;
    _login.App.Commands.Run(Command::CharMenuJoinGuild, int(Ivo));
    EXPECT_TRUE(Sent().empty()) << "a player in a guild applies to no other";
}

TEST_F(SocialFeatureTest, TheCharacterMenuAndTheGuildWindowKeepOneApplicationInFlightBetweenThem) {
    // The two ways of applying: the character menu's entry on Ivo, whose guild is Oaks, and the guild window.
    const std::function<void()> apply[] = {
        [this] { _login.App.Commands.Run(Command::CharMenuJoinGuild, int(Ivo)); },
        [this] { _login.Feature<GuildBoardFeature>().GuildApply("Oaks"); },
    };
    // Counts only the applications, but empties the whole list like every call of Sent, so each
    // expectation covers just the steps since the last one.
    const auto applications = [this] {
        return std::ranges::count_if(Sent(), [](const auto& sent) { return sent.first == ZqOp{27, 6}; });
    };
    for (const bool answered : {true, false}) {
        for (const int first : {0, 1}) {
            SCOPED_TRACE(Format("{0} first, ended by {1}", first == 0 ? "menu" : "window",
                                answered ? "the answer" : "the give-up"));
            NewLogin();
            Route({3, 31}, Looks(Ivo, Guild, 40));
            Route({27, 34}, GuildAnswer(Guild, "Oaks", 2));
            // Drops what was sent up to here, so that the first count holds only the first
            // application.
            Sent();
            // Grows with each give-up and never goes back, so the second wait of a round is
            // measured from its own start.
            double now = 100;
            // A refusal ends the application and leaves the player free to apply anew, as silence does.
            const auto end = [&] {
                if (answered) {
                    EXPECT_TRUE(Route({27, 7}, JoinAnswer(23)));
                } else {
                    // Half a second more than the limit, so the result does not hang on how the
                    // exact edge is treated.
                    now += SocialFeature::AnswerSeconds + 0.5;
                    At(now);
                    Social().TickCharMenu(now);
                }
            };
            At(now);
            apply[first]();
            EXPECT_EQ(applications(), 1);
            EXPECT_TRUE(Social().JoinWaiting());
            // Both ways are tried while the wait runs, the one that applied and the other, since
            // either could skip the check.
            apply[1 - first]();
            apply[first]();
            EXPECT_EQ(applications(), 0) << "neither way sends while an application is in flight";
            end();
            EXPECT_FALSE(Social().JoinWaiting());
            // The two ways change places after the first ending, so each of them is once the one
            // that holds the application and once the one that is kept out.
            apply[1 - first]();
            EXPECT_EQ(applications(), 1) << "the other way is free";
            apply[first]();
            EXPECT_EQ(applications(), 0);
            end();
            apply[first]();
            EXPECT_EQ(applications(), 1) << "and so is the first";
        }
    }
}

TEST_F(SocialFeatureTest, ALodgedApplicationLeavesTheGuildNpcPendingAlsoWhenItsAnswerHasNoBody) {
    struct Case {
        const char* Answer;
        Bytes Body;
        uint8_t NpcState;
        uint8_t BoardState;
        std::string Line;
    };
    const Case cases[] = {
        {"lodged", JoinAnswer(0), 1, 1, ""},
        {"without a body", {}, 1, 0, ""},
        {"refused", JoinAnswer(23), 0, 0, "no such guild"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        NewLogin();
        GuildBoardFeature& board = _login.Feature<GuildBoardFeature>();
        ZqGuildNpc& npc = _login.Feature<GuildNpcFeature>().EnsureGuildNpc();
        // NPC and board start out equal, so a difference at the end comes from the answer and not
        // from the setup.
        npc.State = board.EnsureGuildBoard().State;
        // Marks an application as sent without sending one; the answer needs a wait that it can
        // end.
        Social().JoinSent();
        EXPECT_TRUE(Route({27, 7}, c.Body));
        // The next frame copies the board's identity to the guild NPC when the board read the answer.
        board.TickGuildBoard(1);
        EXPECT_EQ(npc.State, c.NpcState);
        EXPECT_EQ(board.GuildBoard.State, c.BoardState) << "the board reads only a whole answer";
        EXPECT_EQ(LastLine(), c.Line);
        EXPECT_FALSE(Social().JoinWaiting());
    }
}

TEST_F(SocialFeatureTest, GroupWhispersGoToTheOthersAndTheirRepliesComeBackToTheGroup) {
    ZoneDispatch& zone = _login.Dispatch;
    zone.SubmitChat("/Ivo,Marta hi");
    // A repeated name counts once, and so does the player's own name not count in the line before.
    // Both lines leave Ivo alone, one name and no group.
    zone.SubmitChat("/Ivo,Ivo hi");
    for (const auto& [op, body] : Sent())
        EXPECT_NE(op, (ZqOp{2, 101})) << "one other name is a plain whisper";
    // Five names are refused, while the four of the longest whisper below still pass.
    zone.SubmitChat("/Ann,Bo,Cy,Di,Ed hi");
    EXPECT_EQ(LastLine(), "too many");

    zone.SubmitChat("/Ann,Bo,Marta hey");
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, (ZqOp{2, 101}));
    // The first two bytes are the length of what follows them: 1 for the count, 4 for Ann, 3 for
    // Bo, 1 for the message's length and 4 for "hey" with its zero make 13. Marta is left out as
    // the sender.
    const Bytes expected{13, 0, 2, 3, 'A', 'n', 'n', 2, 'B', 'o', 4, 'h', 'e', 'y', 0};
    EXPECT_EQ(sent[0].second, expected) << "the count, each name with its length, the message with its length + 1";
    EXPECT_EQ(Social().Group, (std::vector<std::string>{"Ann", "Bo"}));

    // The longest whisper there is, four long names and a text cut to 200 bytes, still fits what the server takes.
    const std::string longName(20, 'n');
    // Each name has 21 characters and is cut to 16, which makes 17 bytes with its length. The text
    // of 300 is cut to 200 and its zero makes 201, a length that still fits in one byte. With 3
    // bytes in front the body has 3 + 68 + 1 + 201 = 273.
    Social().GroupWhisper({"a" + longName, "b" + longName, "c" + longName, "d" + longName}, std::string(300, 'x'));
    const auto longest = Sent();
    ASSERT_EQ(longest.size(), 1u) << LastLine();
    EXPECT_EQ(longest[0].second.size(), 3u + 4 * 17 + 1 + 201);
    EXPECT_EQ(longest[0].second.back(), 0) << "the text keeps its closing zero";

    // Ann writes to Bo and Marta: the line shows everybody, the reply goes to the others.
    const Bytes line = GroupLine("Ann", {"Bo", "Marta"}, "yo");
    EXPECT_TRUE(Route({2, 102}, line));
    ASSERT_FALSE(_login.Login().Combat.Chat.empty());
    EXPECT_EQ(_login.Login().Combat.Chat.back().Sender, "Ann,Bo,Marta");
    EXPECT_EQ(_login.Login().Combat.Chat.back().Text, "yo");
    EXPECT_EQ(Social().LastWhisperer, "Ann,Bo");
    // The apostrophe answers the last whisperer. As that is now "Ann,Bo", two names, the reply
    // leaves as a group whisper and not as a plain one.
    zone.SubmitChat("'back");
    const auto reply = Sent();
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].first, (ZqOp{2, 101}));

    const size_t lines = _login.Login().Combat.Chat.size();
    // The head says 6, while the letters of the names and the text alone make 12 bytes.
    const Bytes cut = GroupLine("Ann", {"Bo", "Marta"}, "yo", 6);
    EXPECT_TRUE(Route({2, 102}, cut)) << "a head whose length is not the body's is consumed without effect";
    EXPECT_EQ(_login.Login().Combat.Chat.size(), lines);
    Bytes failed = Name17("Bo");
    failed.push_back(2);
    EXPECT_TRUE(Route({2, 103}, failed));
    EXPECT_EQ(LastLine(), "Bo is away");
}

TEST_F(SocialFeatureTest, AnInvitationByNameReachesThePlayerAnywhereAndItsAnswerCarriesTheInviter) {
    // The spaces around the name have to go before the comparison, or the player's own name would
    // pass as another's and an invitation would be sent.
    _login.Dispatch.SubmitChat("@party  Marta ");
    EXPECT_EQ(LastLine(), "not yourself");
    EXPECT_TRUE(Sent().empty());
    Social().AwayPartyInvite(" Ivo ");
    EXPECT_EQ(Sent(), (std::vector<std::pair<ZqOp, Bytes>>{{{16, 31}, Name17("Ivo")}}));

    struct Case {
        uint8_t Code;
        std::string_view Line;
    };
    // Code 4 has a text of its own; 99 has none and falls back to the line that shows the number.
    for (const Case c : {Case{4, "no such player"}, Case{99, "failed 99"}}) {
        EXPECT_TRUE(Route({16, 32}, {c.Code}));
        EXPECT_EQ(LastLine(), c.Line);
    }

    ByteWriter ask;
    ask.U16(7).U32(Ivo).Append(Name17("Ivo"));
    EXPECT_TRUE(Route({16, 33}, ask.Take()));
    const GameEventPtr event = _login.App.Events.Find(EventKind::Party);
    ASSERT_TRUE(event && event->Question);
    EXPECT_EQ(event->Text(), "Ivo invites you");
    event->Yes();
    // A yes is a leading 0, followed by the two values of the question as they came: 7 in two
    // bytes and Ivo's serial, 77, in four. They tell the server which invitation is meant.
    EXPECT_EQ(Sent(), (std::vector<std::pair<ZqOp, Bytes>>{{{16, 34}, {0, 7, 0, Ivo, 0, 0, 0}}}));
    // An answer given after the login has gone reaches nothing.
    NewLogin();
    event->No();
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace zq
