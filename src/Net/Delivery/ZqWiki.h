#pragma once

#include <string>
#include <string_view>

namespace zq {

/// The address of the game's wiki on a region's distribution site.
namespace ZqWiki {

/// The site's "wiki" page, on the site "eu" for a region that the site table does not know, with "?lang=" and the
/// escaped language code when one is given.
std::string Url(std::string_view region, std::string_view lang);

}  // namespace ZqWiki
}  // namespace zq
