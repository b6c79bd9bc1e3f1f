#pragma once

#include <mutex>
#include <optional>

#include "Base/Clock.h"
#include "Base/NetLog.h"
#include "Platform/Files.h"

namespace zq {

/// The client's log: every line goes to the console and, when one is named, to a file with a time column.
/// The controller owns it; any thread may write.
class VantorNetLog : public INetLog {
public:
    /// A file that cannot be opened costs one warning.
    explicit VantorNetLog(NetLogLevel min, const Path& filePath = {}, MsClock clock = SteadyNowMs);

    void Write(NetLogLevel level, std::string_view tag, std::string_view text) override;
    /// Closes the file; later lines reach only the console.
    void Dispose();

private:
    NetLogLevel _min;
    MsClock _clock;
    int64_t _t0;
    std::mutex _lock;
    std::optional<File> _file;
};

}  // namespace zq
