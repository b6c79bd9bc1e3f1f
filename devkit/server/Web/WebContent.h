#pragma once

#include <functional>
#include <string_view>

#include "Base/Bytes.h"
#include "Platform/Files.h"

namespace zq {

struct WebFaults;

struct ContentAnswer {
    int Status = 0;
    uint64_t BodyBytes = 0;
    bool Complete = false;  ///< the whole answer went out, so the connection may serve another
};

/// Answers a GET of a file below `root` with its range, and with whatever faults are switched on. `send` writes
/// raw bytes to the connection; `stopping` ends a stalled answer.
ContentAnswer ServeContent(const Path& root, std::string_view path, std::string_view range, const WebFaults& faults,
                           const std::function<void(ByteView)>& send, const std::function<bool()>& stopping);

}  // namespace zq
