#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Base/Text.h"

namespace zq {

/// The status line and headers of an HTTP/1 answer, from the relay or from a proxy.
struct HttpHead {
    int Status = 0;
    CaseBlindMap<std::string> Headers;  ///< Of two with one name, the later.

    /// Nothing unless the first line is a status line.
    static std::optional<HttpHead> Parse(std::string_view text);

    /// Empty when absent.
    std::string_view Header(std::string_view name) const;
};

}  // namespace zq
