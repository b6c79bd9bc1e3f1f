/*
 * Talks to a site's launcher service: SignIn trades login and password for a token, and Ticket
 * trades that token for a play ticket from the relay. The token is the state the two share, so
 * SignIn has to succeed before Ticket sends anything. Failures other than cancelling come back as
 * codes in the Result, not as exceptions.
 */
#include "Game/Launcher/ZqPortalClient.h"

#include "Base/Format.h"
#include "Base/Task.h"
#include "Base/Text.h"
#include "Net/Delivery/DeliveryErrors.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Net/Delivery/ZqHttp.h"

namespace zq {
namespace {

constexpr size_t TokenLength = 43;
constexpr size_t TicketLimit = 260;

// Keeps a missing member apart from one that is present, so callers can supply their own fallback.
std::optional<std::string> Member(const Json& object, std::string_view key) {
    if (!object.Has(key)) return std::nullopt;
    return object.Str(key);
}

}  // namespace

std::string ZqPortalClient::Result::ToString() const {
    return Format("HTTP {0}{1}{2}{3}", Status, Code ? " " + *Code : "", State ? " state " + *State : "",
                  Detail ? " (" + *Detail + ")" : "");
}

ZqPortalClient::ZqPortalClient(std::shared_ptr<IZqHttp> http, WebAddress site)
    : _http(std::move(http)), _site(std::move(site)) {}

ZqBugLink ZqPortalClient::BugLink(std::string_view version) const {
    return ZqBugLink::From(_token.value_or(""), _site.ToString(), version);
}

// Arrays and bare values are turned away like broken JSON, so callers only ever look up members.
Json ZqPortalClient::Parse(std::string_view body) {
    try {
        Json json = MiniJson::Parse(body);
        if (json.IsObject()) return json;
    } catch (const DataError&) {
        // A body that is not JSON says nothing beyond its status.
    }
    return {};
}

std::string ZqPortalClient::JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 32) {
            quoted += Format("\\u{0:x4}", static_cast<int>(c));
        } else {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
    }
    return quoted + "\"";
}

ZqPortalClient::Result ZqPortalClient::SignIn(std::string_view login, std::string_view password,
                                              const CancelToken& cancel) {
    // Spaces around the login are dropped, but the password goes out exactly as typed.
    const std::string body = "{\"login\":" + JsonString(Trim(login)) + ",\"password\":" + JsonString(password) + "}";
    Result result;
    try {
        const ZqPostAnswer answer = _http->PostJson(_site.Resolve("api/launcher/login").ToString(), body, {}, cancel);
        result.Status = answer.Status;
        const Json object = Parse(answer.Body);
        // An answer other than 200 always gets a code, the server's own or one made from the
        // status, such as "http_503".
        if (answer.Status != 200) result.Code = Member(object, "code").value_or(Format("http_{0}", answer.Status));
        result.State = Member(object, "state");
        if (answer.Status == 200) {
            const std::optional<std::string> token = Member(object, "token");
            if (token && token->size() == TokenLength) {
                _token = token;
            } else {
                // Status 200 without a token of the expected length is still a failure, as Ok also
                // requires that no code is set.
                result.Code = "bad_answer";
            }
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // Replaces the whole result, so the status is back to 0 even if an answer had already come
        // in.
        result = {.Code = "network", .Detail = DescribeDeliveryError(std::current_exception())};
    }
    return result;
}

ZqPortalClient::TicketResult ZqPortalClient::Ticket(const CancelToken& cancel) {
    // Without a token no request is made.
    if (!_token) return {.Outcome = {.Code = "bad_token"}};
    TicketResult result;
    try {
        std::string relay = ZqDistServers::RelayBase(_site);
        // Swaps the scheme and keeps everything from the colon on: "wss:" becomes "https:", any
        // other scheme "http:".
        relay = (relay.starts_with("wss:") ? "https" : "http") + relay.substr(relay.find(':'));
        const std::string url = WebAddress::Parse(relay)->Resolve("ticket").ToString();
        const ZqPostAnswer answer =
            _http->PostJson(url, "", {{"Authorization", "Bearer " + *_token}, {"X-ZQ-Proto", "1"}}, cancel);
        // A 405 is reported as 404 and so, without a code from the server, ends as "no_ticket".
        result.Outcome.Status = answer.Status == 405 ? 404 : answer.Status;
        const Json object = Parse(answer.Body);
        if (answer.Status == 200) {
            const std::optional<std::string> ticket = Member(object, "ticket");
            // The limit counts UTF-16 units, not bytes, and is itself excluded: 259 pass, 260 do
            // not.
            if (ticket && ticket->starts_with("t1.") && Utf16Length(*ticket) < TicketLimit) {
                result.Ticket = ticket;
            } else {
                result.Outcome.Code = "no_ticket";
            }
            return result;
        }
        const std::optional<std::string> code = Member(object, "code");
        result.Outcome.Code = code                           ? *code
                              : result.Outcome.Status == 404 ? std::string("no_ticket")
                                                             : Format("http_{0}", answer.Status);
        // A refused token is dropped, so HasToken turns false and the next call stops at the first
        // check.
        if (result.Outcome.Code == "bad_token") _token.reset();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        result = {.Outcome = {.Code = "network", .Detail = DescribeDeliveryError(std::current_exception())}};
    }
    return result;
}

}  // namespace zq
