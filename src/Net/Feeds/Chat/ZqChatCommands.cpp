/*
 * Turns one typed chat line into a `ChatCommand` value and keeps a short list of past lines for
 * browsing. `Parse` picks a branch by the first character, and the marks that need a word build a
 * `CommandLine`, which splits the line before a helper judges it. A default `ChatCommand`, of kind
 * `None`, answers an empty or incomplete line. The parser holds no state: party and guild
 * membership and the last whisperer come in as arguments. `History` shares nothing with it.
 */
#include "Net/Feeds/Chat/ZqChatCommands.h"

#include <algorithm>

#include "Base/Text.h"

namespace zq::ZqChatCommands {
namespace {

using enum ChatCommandKind;

constexpr size_t MaxWordLength = 62;
constexpr size_t MaxWhisperTargets = 5;

// A row that `ParseSlash` looks up by exact word. Several words may share a channel, as `Sell` and
// `Buy` do.
struct ChannelWord {
    std::string_view Word;
    ChatChannel Channel;
};

// Case matters: "/PARTY hi" whispers to a player of that name.
constexpr ChannelWord Channels[] = {
    {"Party", ChatChannel::Party}, {"party", ChatChannel::Party}, {"Guild", ChatChannel::Guild},
    {"guild", ChatChannel::Guild}, {"Race", ChatChannel::Race},   {"race", ChatChannel::Race},
    {"Map", ChatChannel::Map},     {"map", ChatChannel::Map},     {"Whole", ChatChannel::All},
    {"all", ChatChannel::All},     {"Sell", ChatChannel::Trade},  {"Buy", ChatChannel::Trade},
};

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::ranges::find(words, word) != words.end();
}

/// A line of the form: a one-character mark, a word, a space, the rest.
struct CommandLine {
    // The line must not be empty or begin with a space, since the word runs from index 1 to the
    // first space. "/Bob  hi " gives Word "Bob", Rest " hi " and Argument "hi". Without a space,
    // `min` turns `npos` into the line's length and Rest stays empty.
    explicit CommandLine(std::string_view line) {
        const size_t wordEnd = std::min(line.find(' '), line.size());
        Word = CutUtf16(line.substr(1, wordEnd - 1), MaxWordLength);
        if (wordEnd < line.size()) Rest = line.substr(wordEnd + 1);
        Argument = Trim(Rest);
    }

    bool HasText() const { return !Argument.empty(); }
    std::string Prefix() const { return "/" + Word + " "; }

    std::string Word;
    std::string Rest;
    std::string Argument;  ///< `Rest`, trimmed.
};

ChatCommand NotCarriedOut(const CommandLine& line) {
    return {.Kind = Unsupported, .Note = line.Word};
}

ChatCommand ParseNotice(const CommandLine& line) {
    if (!IsOneOf(line.Word, {"Notice", "notice"}) || !line.HasText()) return NotCarriedOut(line);
    // A notice keeps its outer spaces, whereas an invitation takes the trimmed argument as its one
    // name.
    return {.Kind = GmNotice, .Text = line.Rest};
}

ChatCommand ParseInvitation(const CommandLine& line) {
    if (!IsOneOf(line.Word, {"Party", "party"}) || !line.HasText()) return NotCarriedOut(line);
    return {.Kind = PartyInvite, .To = {line.Argument}};
}

ChatCommand ParseReply(std::string_view text, std::string_view lastWhisperer) {
    if (IsBlank(text) || lastWhisperer.empty()) return {};
    return {.Kind = Reply,
            .Channel = ChatChannel::Whisper,
            .Text = std::string(text),
            .To = {std::string(lastWhisperer)},
            .Prefix = "'"};
}

ChatCommand ParseWhisper(const CommandLine& line) {
    const std::vector<std::string_view> names = Split(line.Word, ",", EmptyParts::Skip);
    // A sixth name voids the whole command. Empty parts do not count, so "/A,,B hi" has two names.
    if (names.size() > MaxWhisperTargets) return {};
    return {.Kind = names.size() == 1 ? Whisper : MultiWhisper,
            .Channel = ChatChannel::Whisper,
            .Text = line.Rest,
            .To = std::vector<std::string>(names.begin(), names.end()),
            .Prefix = line.Prefix()};
}

ChatCommand ParseSlash(const CommandLine& line, bool inParty, bool inGuild) {
    // The fixed words come before the check for text, so a bare "/town" works. They also come
    // before the whisper fallback, so a player named "town" is reached with "/w town hi".
    if (IsOneOf(line.Word, {"Town", "town"})) return {.Kind = Town};
    if (IsBugWord(line.Word)) return {.Kind = BugReport, .Text = line.Argument};
    if (IsAutoLootWord(line.Word)) return {.Kind = AutoLoot, .Text = line.Argument};
    if (IsOneOf(line.Word, {"Nation", "add", "remove", "Information"})) return NotCarriedOut(line);
    if (line.Word.empty() || !line.HasText()) return {};
    // No character's name is a single letter, so "/w NAME text", the way many players whisper, can only mean NAME.
    if (IsOneOf(line.Word, {"w", "W"})) {
        // The text check above ensures that there is a name to find here. "/w  Bob hi" is read
        // again as "/Bob hi", so the kept prefix is "/Bob " and not "/w ".
        const CommandLine named("/" + line.Rest.substr(line.Rest.find_first_not_of(' ')));
        return named.HasText() ? ParseWhisper(named) : ChatCommand{};
    }

    const auto named = std::ranges::find(Channels, line.Word, &ChannelWord::Word);
    if (named == std::end(Channels)) return ParseWhisper(line);

    // An outsider's line goes to Circle, yet the prefix still keeps the word that was typed.
    const bool isOutsider =
        (named->Channel == ChatChannel::Party && !inParty) || (named->Channel == ChatChannel::Guild && !inGuild);
    return {.Kind = Chat,
            .Channel = isOutsider ? ChatChannel::Circle : named->Channel,
            .Text = line.Rest,
            .Prefix = line.Prefix()};
}

}  // namespace

ChatCommand Parse(std::string_view line, bool inParty, bool inGuild, std::string_view lastWhisperer) {
    // This check must come first, because `substr(1)` and `front` need a line that is not empty.
    if (IsBlank(line)) return {};

    const std::string_view afterMark = line.substr(1);
    switch (line.front()) {
        case '!': return {.Kind = GmOperator, .Text = std::string(afterMark)};
        case '#': return {.Kind = GmWhisper, .Text = std::string(afterMark)};
        case '%': return {.Kind = GmCheat, .Text = std::string(afterMark)};
        case '$': return ParseNotice(CommandLine(line));
        case '\'': return ParseReply(afterMark, lastWhisperer);
        case '@': return ParseInvitation(CommandLine(line));
        case '/': return ParseSlash(CommandLine(line), inParty, inGuild);
        default: return {.Kind = Chat, .Channel = ChatChannel::Circle, .Text = std::string(line)};
    }
}

bool IsBugWord(std::string_view word) {
    return IsOneOf(ToLower(word), {"bug", "баг"});
}

bool IsAutoLootWord(std::string_view word) {
    return IsOneOf(ToLower(word), {"autoloot", "автолут"});
}

AutoLootArg ParseAutoLootArg(std::string_view argument) {
    const std::string word = ToLower(Trim(argument));
    if (word.empty()) return AutoLootArg::Missing;
    if (IsOneOf(word, {"on", "вкл", "увімк"})) return AutoLootArg::On;
    if (IsOneOf(word, {"off", "выкл", "вимк", "викл"})) return AutoLootArg::Off;
    return AutoLootArg::NotUnderstood;
}

void History::Add(std::string_view line) {
    _stepsBack = 0;
    if (line.empty() || std::ranges::find(_lines, line) != _lines.end()) return;
    _lines.emplace_back(line);
    if (_lines.size() > Size) _lines.erase(_lines.begin());
}

void History::Remove(std::string_view line) {
    // A stale step count could exceed the shorter list: after 2 steps through 3 lines, removing
    // one would make the index in `Prev` 2 - 1 - 2, which wraps.
    _stepsBack = 0;
    const auto found = std::ranges::find(_lines, line);
    if (found != _lines.end()) _lines.erase(found);
}

std::optional<std::string> History::Prev() {
    if (_lines.empty()) return std::nullopt;
    const std::string& line = _lines[_lines.size() - 1 - _stepsBack];
    // With A, B, C stored, the calls return C, B, A and then C again, as the count runs 0, 1, 2,
    // 0.
    _stepsBack = (_stepsBack + 1) % _lines.size();
    return line;
}

}  // namespace zq::ZqChatCommands
