#include "Net/Relay/ZqRelay.h"

#include <algorithm>
#include <mutex>

#include "Base/Format.h"
#include "Net/Relay/RelayHandshake.h"
#include "Platform/Digest.h"
#include "Platform/Launch.h"
#include "Platform/Network/IpAddress.h"
#include "Platform/Pattern.h"

namespace zq {
namespace {

struct RelayState {
    std::optional<ZqRelay::Access> Access;
    std::string LastRefusal;
    std::string LastDetail;
    std::function<std::string()> ExpiredText;
};

/// Runs `use` on the state under its lock.
void WithState(const std::function<void(RelayState&)>& use) {
    static std::mutex mutex;
    static RelayState state;
    const std::lock_guard lock(mutex);
    use(state);
}

template <class T>
T Get(T RelayState::* member) {
    T value;
    WithState([&](RelayState& state) { value = state.*member; });
    return value;
}

template <class T>
void Set(T RelayState::* member, std::type_identity_t<T> value) {
    WithState([&](RelayState& state) { state.*member = std::move(value); });
}

bool IsLauncherCode(std::string_view code) {
    return code == "ticket_expired" || code == "bad_token" || code == "no_access";
}

/// The ticket goes into a header line, where a line break would start a header of the sender's choosing.
bool IsUsableTicket(std::string_view ticket) {
    return !ticket.empty() && std::ranges::none_of(ToUtf32(ticket), IsControl);
}

std::optional<ZqRelay::Access> MakeAccess(std::string_view url, std::string_view ticket) {
    const std::optional<RelayAddress> base = RelayAddress::Parse(std::string(url) + (url.ends_with('/') ? "" : "/"));
    if (!base || !IsUsableTicket(ticket) || (!base->Secure && !IsThisMachine(base->Host))) return std::nullopt;
    return ZqRelay::Access{*base, "Bearer " + std::string(ticket)};
}

std::string RefusalMessage(std::string_view kind, int status, std::string_view code, std::string_view cause) {
    if (IsLauncherCode(code)) return ZqRelay::ExpiredText();
    if (status != 0) return Format("web connection ({0}): HTTP {1}{2}{3}", kind, status, code.empty() ? "" : " ", code);
    return Format("web connection ({0}): {1}", kind, cause.empty() ? "failed" : cause);
}

}  // namespace

RelayRefusedException::RelayRefusedException(std::string_view kind, int status, std::string code,
                                             std::string_view cause)
    : std::runtime_error(RefusalMessage(kind, status, code, cause)), Status(status), Code(std::move(code)) {}

bool ZqRelay::Configure(std::string_view url, std::string_view ticket) {
    const std::optional<Access> access = MakeAccess(url, Trim(ticket));
    Set(&RelayState::Access, access);
    return access.has_value();
}

bool ZqRelay::TakeFromEnvironment(std::string_view url) {
    return Configure(url, Launch::Current().TakeVariable(std::string(TicketEnv)).value_or(""));
}

void ZqRelay::Disable() {
    Set(&RelayState::Access, std::nullopt);
}

std::optional<ZqRelay::Access> ZqRelay::CurrentAccess() {
    return Get(&RelayState::Access);
}

bool ZqRelay::Enabled() {
    return CurrentAccess().has_value();
}

std::optional<RelayAddress> ZqRelay::Base() {
    const std::optional<Access> access = CurrentAccess();
    return access ? std::optional(access->Base) : std::nullopt;
}

const std::string& ZqRelay::Session() {
    static const std::string session = ToHex(SecureRandomBytes(16));
    return session;
}

std::string ZqRelay::LastRefusal() {
    return Get(&RelayState::LastRefusal);
}

std::string ZqRelay::LastDetail() {
    return Get(&RelayState::LastDetail);
}

void ZqRelay::RecordRefusal(std::string code, std::string detail) {
    WithState([&](RelayState& state) {
        state.LastRefusal = std::move(code);
        state.LastDetail = std::move(detail);
    });
}

void ZqRelay::ClearRefusal() {
    Set(&RelayState::LastRefusal, "");
}

bool ZqRelay::NeedsLauncher() {
    return IsLauncherCode(LastRefusal());
}

std::string ZqRelay::RefusalCode(const Interrupter& interrupter) {
    const std::optional<Access> access = CurrentAccess();
    if (!access) return {};
    const TicketVerdict verdict = RelayHandshake::CheckTicket(*access, interrupter);
    if (!verdict.Detail.empty()) Set(&RelayState::LastDetail, verdict.Detail);
    return verdict.Code;
}

std::string ZqRelay::ExpiredText() {
    const auto text = Get(&RelayState::ExpiredText);
    return text ? text() : "Your game session has ended. Please start the game again from the launcher.";
}

void ZqRelay::SetExpiredText(std::function<std::string()> text) {
    Set(&RelayState::ExpiredText, std::move(text));
}

NoteLog& ZqRelay::Notes() {
    static NoteLog notes;
    return notes;
}

int ZqRelay::StatusOf(const std::exception& error) {
    static const Pattern quotedStatus(R"((?|['"]([0-9]{3})['"]|\(([0-9]{3})\)|status code ([0-9]{3})))");
    const std::optional<Pattern::Match> match = quotedStatus.Find(error.what());
    return match ? ParseInt((*match)[1]).value_or(0) : 0;
}

}  // namespace zq
