#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Net/Feeds/Chat/ChatLine.h"

namespace zq {

enum class ChatCommandKind {
    None,  ///< An empty line or an incomplete command.
    Chat,
    Whisper,
    MultiWhisper,
    Reply,
    PartyInvite,
    Town,
    GmCheat,
    GmOperator,
    GmWhisper,
    GmNotice,
    BugReport,
    AutoLoot,
    Unsupported,  ///< A command word that this client does not carry out.
};

/// What a line typed into the chat input asks for.
struct ChatCommand {
    ChatCommandKind Kind = ChatCommandKind::None;
    ChatChannel Channel = ChatChannel::None;
    std::string Text;  ///< The text to send, or the command's argument.
    std::vector<std::string> To;
    std::string Prefix;  ///< What the input keeps for the next line, so that a channel or partner stays chosen.
    std::string Note;    ///< The word of an `Unsupported` command.

    bool operator==(const ChatCommand&) const = default;
};

/// Reads typed chat lines. It sends nothing.
namespace ZqChatCommands {

enum class AutoLootArg { NotUnderstood = -2, Missing = -1, Off = 0, On = 1 };

/// `lastWhisperer` is empty while nobody has whispered to the player.
ChatCommand Parse(std::string_view line, bool inParty, bool inGuild, std::string_view lastWhisperer);

bool IsBugWord(std::string_view word);
bool IsAutoLootWord(std::string_view word);
AutoLootArg ParseAutoLootArg(std::string_view argument);

/// The last lines sent, or the last whisper partners, for browsing with a key.
class History {
public:
    static constexpr size_t Size = 10;

    /// A line that is already there keeps its place. Browsing starts again at the newest.
    void Add(std::string_view line);
    void Remove(std::string_view line);
    /// Walks from the newest line to the oldest, and round again.
    std::optional<std::string> Prev();
    size_t Count() const { return _lines.size(); }

private:
    std::vector<std::string> _lines;  // oldest first
    size_t _stepsBack = 0;
};

}  // namespace ZqChatCommands
}  // namespace zq
