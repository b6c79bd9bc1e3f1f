#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Net/Relay/NoteLog.h"
#include "Net/Relay/RelayAddress.h"
#include "Platform/Network/Interrupter.h"

namespace zq {

/// A relay channel could not be opened. The message is meant for the player.
class RelayRefusedException : public std::runtime_error {
public:
    RelayRefusedException(std::string_view kind, int status, std::string code, std::string_view cause);

    int Status;        ///< Of the relay's answer; 0 when there was none or it was 101.
    std::string Code;  ///< As the relay or the ticket check gave it; may be empty.
};

/// The web relay, through which the servers are reached when a play ticket is at hand. Process-wide; any thread.
namespace ZqRelay {

constexpr std::string_view TicketEnv = "ZQ_PLAY_TICKET";
constexpr std::string_view Proto = "1";

/// An address and the ticket that was issued for it.
struct Access {
    RelayAddress Base;
    std::string Bearer;  ///< The value of the "Authorization" header; never log it.
};

/// Turns the relay on. False, with the relay off, for an unusable ticket or address; "ws" is for loopback only.
bool Configure(std::string_view url, std::string_view ticket);
/// As `Configure`, with the ticket taken out of the environment so that no child process inherits it.
bool TakeFromEnvironment(std::string_view url);
void Disable();

/// Nothing while the relay is off.
std::optional<Access> CurrentAccess();
bool Enabled();
std::optional<RelayAddress> Base();

/// Ties together all channels of this run.
const std::string& Session();

/// The code of the last failed open; empty after a successful one.
std::string LastRefusal();
std::string LastDetail();
void RecordRefusal(std::string code, std::string detail);
void ClearRefusal();
/// Whether only a new ticket or a new sign-in can help.
bool NeedsLauncher();

/// Asks the relay what it thinks of the ticket, which may take 8 s. Empty when it passes or the relay is off.
std::string RefusalCode(const Interrupter& interrupter = {});

/// What the player is told when the launcher is needed.
std::string ExpiredText();
/// The function is called on network threads. An empty one restores the English text.
void SetExpiredText(std::function<std::string()> text);

NoteLog& Notes();

/// The HTTP status that an error's message quotes; 0 when there is none.
int StatusOf(const std::exception& error);

}  // namespace ZqRelay
}  // namespace zq
