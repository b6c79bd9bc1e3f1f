/*
 * Parses, resolves and prints addresses on top of libcurl's URL handle. A short-lived `Parser`
 * takes one text, or a base and then a reference, and its `Result` reads the parts back
 * normalised, so that equal addresses compare equal field by field. `Result` means something only
 * after each `Take` has succeeded, which is why both callers test `Take` first.
 * `WithoutCredentials` stands apart: it scans plain text and parses nothing.
 */
#include "Platform/WebAddress.h"

#include <memory>

#include <curl/curl.h>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

// Gives -1 for a scheme it does not know, which no parsed port equals, so an explicit port is then
// kept.
int DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    return scheme == "https" || scheme == "wss" ? 443 : -1;
}

class Parser {
public:
    /// A second text is resolved against the first.
    bool Take(std::string_view text) {
        // Without the first flag libcurl refuses schemes it was not built to transfer.
        constexpr unsigned Flags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;
        const std::string escaped = ReplaceAll(text, " ", "%20");
        // `c_str()` would end at an embedded zero, and only the front of the text would be parsed,
        // so such a text is refused whole.
        const bool hasZero = escaped.find('\0') != escaped.npos;
        return !hasZero && curl_url_set(_url.get(), CURLUPART_URL, escaped.c_str(), Flags) == CURLUE_OK;
    }

    std::optional<WebAddress> Result() const {
        WebAddress address{.Scheme = ToLower(Get(CURLUPART_SCHEME).value_or("")),
                           .Host = ToLower(Get(CURLUPART_HOST).value_or("")),
                           .Port = ParseInt(Get(CURLUPART_PORT).value_or("")),
                           .PathText = Get(CURLUPART_PATH).value_or("/"),
                           .Query = Marked("?", CURLUPART_QUERY),
                           .Fragment = Marked("#", CURLUPART_FRAGMENT)};
        if (address.Host.empty()) return std::nullopt;
        if (address.Port == DefaultPort(address.Scheme)) address.Port.reset();
        // User "a" with password "b" gives "a:b@". With no password, `Marked` adds no colon and
        // the result is "a@".
        if (Get(CURLUPART_USER) || Get(CURLUPART_PASSWORD)) {
            address.UserInfo = Get(CURLUPART_USER).value_or("") + Marked(":", CURLUPART_PASSWORD) + "@";
        }
        return address;
    }

private:
    std::optional<std::string> Get(CURLUPart part) const {
        char* text = nullptr;
        if (curl_url_get(_url.get(), part, &text, 0) != CURLUE_OK) return std::nullopt;
        // libcurl allocates the part and the caller must release it with `curl_free`. The returned
        // string is copied from it before `owner` lets go.
        const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
        return text;
    }

    std::string Marked(const std::string& mark, CURLUPart part) const {
        const std::string text = Get(part).value_or("");
        return text.empty() ? text : mark + text;
    }

    // Should `curl_url()` run out of memory, the handle is null and `curl_url_set` reports an
    // error, so `Take` returns false.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> _url{curl_url(), curl_url_cleanup};
};

}  // namespace

std::optional<WebAddress> WebAddress::Parse(std::string_view text) {
    Parser parser;
    return parser.Take(Trim(text)) ? parser.Result() : std::nullopt;
}

WebAddress WebAddress::Resolve(std::string_view reference) const {
    Parser parser;
    const auto resolved = parser.Take(ToString()) && parser.Take(reference) ? parser.Result() : std::nullopt;
    if (!resolved) throw DataError(Format("'{0}' is not a valid address", reference));
    return *resolved;
}

std::string WebAddress::Authority() const {
    return Port ? Format("{0}:{1}", Host, *Port) : Host;
}

std::string WebAddress::ToString() const {
    return Scheme + "://" + UserInfo + Authority() + PathText + Query + Fragment;
}

std::string WebAddress::WithoutCredentials(std::string_view text) {
    std::string shown(text);
    for (size_t at = shown.find("://"); at != std::string::npos; at = shown.find("://", at)) {
        // Steps past the mark just found, so each round moves on and the loop ends.
        at += 3;
        // The authority ends where the path, the query or the fragment begins, or with the text's word.
        const size_t end = std::min(shown.find_first_of("/?#\\ \t\r\n\"'<>", at), shown.size());
        const size_t user = shown.rfind('@', end == 0 ? 0 : end - 1);
        // An "@" found before `at` belongs to earlier text, such as a mail address, and stays.
        if (user != std::string::npos && user >= at && user < end) shown.erase(at, user + 1 - at);
    }
    return shown;
}

}  // namespace zq
