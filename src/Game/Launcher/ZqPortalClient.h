#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Cancellation.h"
#include "Base/Json.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Platform/WebAddress.h"

namespace zq {

class IZqHttp;

/// The client of one site's launcher web service: signs the player in, keeps the sign-in token in memory only,
/// and asks for play tickets with it. Calls answer a Result and throw only Cancelled. One job uses it at a time.
class ZqPortalClient {
public:
    struct Result {
        int Status = 0;
        std::optional<std::string> Code;
        std::optional<std::string> State;
        std::optional<std::string> Detail;

        bool Ok() const { return Status == 200 && !Code; }
        /// "HTTP 401 bad_login": never holds the token, the password or a ticket.
        std::string ToString() const;
    };

    struct TicketResult {
        Result Outcome;
        std::optional<std::string> Ticket;
    };

    ZqPortalClient(std::shared_ptr<IZqHttp> http, WebAddress site);

    bool HasToken() const { return _token.has_value(); }
    void Forget() { _token.reset(); }
    ZqBugLink BugLink(std::string_view version) const;

    Result SignIn(std::string_view login, std::string_view password, const CancelToken& cancel);
    TicketResult Ticket(const CancelToken& cancel);

    /// The body as a JSON object, or null.
    static Json Parse(std::string_view body);
    static std::string JsonString(std::string_view text);

private:
    std::shared_ptr<IZqHttp> _http;
    WebAddress _site;
    std::optional<std::string> _token;
};

}  // namespace zq
