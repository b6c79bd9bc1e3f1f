/*
 * Checks the text side of chat: conversion between UTF-8 and a part of code page 1251, the rules
 * for character names, the parsers of typed lines and the history of sent ones. Inputs and
 * expected results stand mostly in tables, and structured results are flattened to one string with
 * Fields, so a mismatch shows the whole result. The command parser gets its surroundings as
 * arguments, two flags and a name to reply to, so no connection is needed.
 */
#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqChatCommands.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Support/Net/WireNotation.h"

namespace zq {
namespace {

TEST(ChatCoding, KnowsItsPartOfTheCodePageInBothDirections) {
    // One character for each byte from 0x80 to 0xFF in order, 64 on each line. A question mark
    // stands for a byte that this coding does not know; the euro sign, for example, is the ninth
    // character and so byte 0x88.
    constexpr std::string_view Expected =
        "????„…??€????????‘’“”?–—????????\u00A0Ўў??Ґ?§Ё©Є«??®Ї°±Ііґ??·ё№є»???ї"
        "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
    std::string decoded;
    for (int value = 0x80; value <= 0xFF; ++value) {
        const Bytes byte{static_cast<uint8_t>(value)};
        const std::string character = ZqChat::Decode(byte);
        decoded += character;
        // An unknown byte decodes to a question mark, which cannot lead back to that byte, so the
        // way back is tried for the others only.
        if (character != "?") EXPECT_EQ(ZqChat::Encode(character, 1), byte) << character;
    }
    EXPECT_EQ(decoded, Expected);
}

TEST(ChatCoding, DropsControlsAndMarksWhatItCannotCode) {
    // The literal is split because a hex escape takes in all hex digits after it, and the c would
    // become part of \x7F.
    EXPECT_EQ(AsText(ZqChat::Encode("a\tb\n\x7F"
                                    "c",
                                    10)),
              "abc");
    // One mark for each character and not for each byte: é, 日 and ђ take several bytes in UTF-8,
    // and the stray 0xFF counts as one more.
    EXPECT_EQ(AsText(ZqChat::Encode("é日ђ\xFF", 10)), "????");
    // The limit counts what is written, so the dropped tab uses up none of the three places.
    EXPECT_EQ(ToHex(ZqChat::Encode("\tПривет", 3)), "cff0e8");
    // The control bytes 09 and 7f are dropped, and 00 ends the text before 42 is read.
    EXPECT_EQ(ZqChat::Decode(FromHex("09 41 7f 00 42")), "A");

    // A tab does not make a text unencodable although Encode drops it, and a typed question mark
    // is a character in its own right.
    EXPECT_TRUE(ZqChat::Encodable("Ёж\t№5?"));
    EXPECT_FALSE(ZqChat::Encodable("café"));
}

TEST(TextFields, KeepRoomForTheirTerminator) {
    // The size includes the terminating zero: a field of 17 holds 16 characters, and a field of 1
    // or 0 holds none.
    EXPECT_EQ(ZqText::Cp1251(std::string(20, 'a'), 17).size(), 16u);
    EXPECT_TRUE(ZqText::Cp1251("a", 1).empty());
    EXPECT_TRUE(ZqText::Cp1251("a", 0).empty());
    // Without a zero byte the text must end with the buffer.
    EXPECT_EQ(ZqText::CStr(Bytes(17, 'a')), std::string(17, 'a'));
    EXPECT_EQ(AsText(ZqText::Ascii("café")), "caf?");
}

TEST(TextFields, ACharacterNameUsesOneAlphabet) {
    // Length is counted in characters: the last name has 16, as many as abcdefghijklmnop, but
    // takes more bytes.
    for (const auto* name : {"ab", "ab12", "abcdefghijklmnop", "Ёж7", "ґ1", "Шестнадцатьбукв1"}) {
        EXPECT_TRUE(ZqText::IsValidCharName(name)) << name;
    }
    for (const auto* name : {"", "a", "ж", "12", "abcdefghijklmnopq", "aж", "a b", "a_b", "Ђж", "ab\xFF"}) {
        EXPECT_FALSE(ZqText::IsValidCharName(name)) << name;
    }
}

TEST(TextFields, ANameFaultSaysWhatIsWrong) {
    using enum ZqText::NameFault;
    // Where several faults apply, the order of the checks shows: the last name has 17 characters
    // and also spaces, and Length must win over Sign.
    const std::pair<std::string_view, ZqText::NameFault> cases[] = {
        {"", Empty},
        {"a", Length},
        {"abcdefghijklmnopq", Length},
        {"a b", Sign},
        {"a_b", Sign},
        {"Ђж", Sign},
        {"aж", Mixed},
        {"12", NoLetter},
        {"ab12", None},
        {"Шестнадцатьбукв1", None},
        {"toolong name here", Length},
    };
    for (const auto& [name, fault] : cases) {
        EXPECT_EQ(ZqText::CharNameFault(name), fault) << name;
    }
}

TEST(ChatInput, ASlashAndANameMakeAWhisper) {
    // The expected text holds channel, text and recipient. Party, the channel passed in, prints as
    // 5 and a whisper as 3. A name without text is still a whisper, but a slash followed by a
    // blank or by nothing is plain text.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  hello ", "5 'hello' ''"},
        {"/Bob  hi there ", "3 'hi there' 'Bob'"},
        {"/Bob", "3 '' 'Bob'"},
        {"/ hi", "5 '/ hi' ''"},
        {"/", "5 '/' ''"},
        {"  ", "5 '' ''"},
    };
    for (const auto& [line, expected] : cases) {
        const ZqChat::Input input = ZqChat::ParseInput(line, ChatChannel::Party);
        EXPECT_EQ(Fields(input.Channel, input.Text, input.To), expected) << line;
    }
}

std::string Describe(const ChatCommand& command) {
    return Fields(command.Kind, command.Channel, command.Text, command.To, command.Prefix, command.Note);
}

TEST(ChatCommands, ReadsEachKindOfLine) {
    using enum ChatCommandKind;
    using Channel = ChatChannel;
    // A name of 70 characters is cut to 62, and the prefix is built from the cut name.
    const std::string longName(70, 'n');
    const std::string cutName(62, 'n');
    // Spelling matters: /Party is the channel, while /PARTY whispers to someone of that name. One
    // blank after the word is eaten, so "/Party  go" keeps " go". Empty names in a list are
    // dropped from To but stay in the prefix, and /w leaves its own letter out of the prefix.
    const std::pair<std::string, ChatCommand> cases[] = {
        {"   ", {}},
        {" /town", {Chat, Channel::Circle, " /town"}},
        {"привет", {Chat, Channel::Circle, "привет"}},
        {"/Party  go", {Chat, Channel::Party, " go", {}, "/Party "}},
        {"/guild go", {Chat, Channel::Guild, "go", {}, "/guild "}},
        {"/Whole go", {Chat, Channel::All, "go", {}, "/Whole "}},
        {"/Buy ore", {Chat, Channel::Trade, "ore", {}, "/Buy "}},
        {"/map  ", {}},
        {"/PARTY go", {Whisper, Channel::Whisper, "go", {"PARTY"}, "/PARTY "}},
        {"/" + longName + " hi", {Whisper, Channel::Whisper, "hi", {cutName}, "/" + cutName + " "}},
        {"/A,,B hi", {MultiWhisper, Channel::Whisper, "hi", {"A", "B"}, "/A,,B "}},
        {"/,, hi", {MultiWhisper, Channel::Whisper, "hi", {}, "/,, "}},
        {"/A,B,C,D,E,F hi", {}},
        {"/Bob", {}},
        {"/w Bob hi there", {Whisper, Channel::Whisper, "hi there", {"Bob"}, "/Bob "}},
        {"/W  Ann,Bob hi", {MultiWhisper, Channel::Whisper, "hi", {"Ann", "Bob"}, "/Ann,Bob "}},
        {"/w Bob", {}},
        {"/wa hi", {Whisper, Channel::Whisper, "hi", {"wa"}, "/wa "}},
        {"/ hi", {}},
        {"/", {}},
        {"' yes", {Reply, Channel::Whisper, " yes", {"Ann"}, "'"}},
        {"' ", {}},
        {"@party  Bob ", {.Kind = PartyInvite, .To = {"Bob"}}},
        {"@party", {.Kind = Unsupported, .Note = "party"}},
        {"/town now", {.Kind = Town}},
        {"/БАГ  stuck ", {.Kind = BugReport, .Text = "stuck"}},
        {"/AutoLoot", {.Kind = AutoLoot}},
        {"/Nation hi", {.Kind = Unsupported, .Note = "Nation"}},
        {"%lv 50", {.Kind = GmCheat, .Text = "lv 50"}},
        {"!hi", {.Kind = GmOperator, .Text = "hi"}},
        {"#hi", {.Kind = GmWhisper, .Text = "hi"}},
        {"$Notice  hi", {.Kind = GmNotice, .Text = " hi"}},
        {"$NOTICE hi", {.Kind = Unsupported, .Note = "NOTICE"}},
    };
    for (const auto& [line, expected] : cases) {
        // The flags say that there is a party and a guild, and Ann is the one whom a line starting
        // with an apostrophe answers.
        EXPECT_EQ(Describe(ZqChatCommands::Parse(line, true, true, "Ann")), Describe(expected)) << line;
    }
}

TEST(ChatCommands, FallBackWhenThereIsNobodyToTalkTo) {
    EXPECT_EQ(ZqChatCommands::Parse("/party go", false, true, "").Channel, ChatChannel::Circle);
    // The typed prefix survives the fallback to Circle.
    EXPECT_EQ(ZqChatCommands::Parse("/party go", false, true, "").Prefix, "/party ");
    EXPECT_EQ(ZqChatCommands::Parse("/guild go", true, false, "").Channel, ChatChannel::Circle);
    EXPECT_EQ(ZqChatCommands::Parse("'yes", true, true, "").Kind, ChatCommandKind::None);
}

TEST(ChatCommands, AutoLootTakesItsArgumentInThreeLanguages) {
    using enum ZqChatCommands::AutoLootArg;
    EXPECT_EQ(ZqChatCommands::ParseAutoLootArg(" On "), On);
    EXPECT_EQ(ZqChatCommands::ParseAutoLootArg("УВІМК"), On);
    EXPECT_EQ(ZqChatCommands::ParseAutoLootArg("выкл"), Off);
    // An argument of blanks alone counts as not given, which differs from a word that is not
    // understood.
    EXPECT_EQ(ZqChatCommands::ParseAutoLootArg(" "), Missing);
    EXPECT_EQ(ZqChatCommands::ParseAutoLootArg("maybe"), NotUnderstood);
}

TEST(ChatHistory, BrowsesTheLastTenLinesBackwards) {
    ZqChatCommands::History history;
    const auto browse = [&](int steps) {
        std::string seen;
        for (int step = 0; step < steps; ++step) {
            seen += history.Prev().value_or("-");
        }
        return seen;
    };
    EXPECT_EQ(browse(1), "-");

    for (const auto* line : {"A", "B", "", "C", "A"}) {
        history.Add(line);
    }
    // The empty line is not stored and the repeated A does not move, so the list is A, B, C. Going
    // back from the oldest wraps round to the newest.
    EXPECT_EQ(browse(5), "CBACB");
    history.Remove("A");
    EXPECT_EQ(browse(3), "CBC");

    for (char digit = '1'; digit <= '9'; ++digit) {
        history.Add(std::string(1, digit));
    }
    // B, C and nine digits are one more than the ten that fit, so B drops out. Eleven steps go
    // from 9 down to 1, then to C, then wrap to 9.
    EXPECT_EQ(browse(11), "987654321C9");
}

}  // namespace
}  // namespace zq
