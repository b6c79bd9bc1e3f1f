/*
 * Builds the address of a region's wiki page from the site table, with the language as an escaped
 * query parameter.
 */
#include "Net/Delivery/ZqWiki.h"

#include <algorithm>

#include "Net/Delivery/ZqDistServers.h"

namespace zq::ZqWiki {
namespace {

// Everything but the unreserved characters goes as %XX, so that a language code can never open a second parameter.
std::string EscapeData(std::string_view text) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte above 0x7F would be negative and the shift below would
        // index outside Digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            // The high half comes first: "&" is 0x26 and becomes "%26".
            out += Digits[byte >> 4];
            out += Digits[byte & 15];
        }
    }
    return out;
}

}  // namespace

std::string Url(std::string_view region, std::string_view lang) {
    const std::vector<std::string>& ids = ZqDistServers::Current().Ids;
    const bool known = std::ranges::find(ids, region) != ids.end();
    // Site would give the first site for an unknown region, so "eu" is asked for by name; the
    // first site still serves when the table has no "eu".
    std::string url = ZqDistServers::Site(known ? region : "eu").Resolve("wiki").ToString();
    if (!lang.empty()) url += "?lang=" + EscapeData(lang);
    return url;
}

}  // namespace zq::ZqWiki
