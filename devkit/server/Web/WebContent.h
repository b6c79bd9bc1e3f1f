#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Files.h"

namespace zq {

struct WebFaults;

/// How to answer a GET of a file below the site's root: the head to send, and the bytes of the file that follow it.
struct ContentPlan {
    int Status = 0;
    std::string Head;
    std::optional<Path> File;  ///< none when the head says everything
    uint64_t First = 0;        ///< the body is the file's bytes from here
    uint64_t End = 0;          ///< to here, not included
    bool Blob = false;         ///< a content blob, which the corrupting fault changes
};

/// Plans the answer to a GET of `path` below `root` with its range, and with the faults that are switched on now;
/// the faults that cut or stall a body are for the sender to apply as it goes. No path leaves the root.
ContentPlan PlanContent(const Path& root, std::string_view path, std::string_view range, const WebFaults& faults);

}  // namespace zq
