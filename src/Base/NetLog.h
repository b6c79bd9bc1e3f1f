#pragma once

#include <string_view>

#include "Base/Format.h"

namespace zq {

enum class NetLogLevel { Debug, Info, Warning, Error };

/// The game's log: a level, a channel tag and a text. Implementations are safe on any thread.
class INetLog {
public:
    virtual ~INetLog() = default;

    virtual void Write(NetLogLevel level, std::string_view tag, std::string_view text) = 0;

    /// A log that keeps nothing.
    static INetLog& Null();

    // `log.Info("sess", "state {0}", state)`. Without arguments the text is written as it stands.
    template <class... Args>
    void Debug(std::string_view tag, std::string_view pattern, const Args&... args) {
        WriteFormatted(NetLogLevel::Debug, tag, pattern, args...);
    }
    template <class... Args>
    void Info(std::string_view tag, std::string_view pattern, const Args&... args) {
        WriteFormatted(NetLogLevel::Info, tag, pattern, args...);
    }
    template <class... Args>
    void Warning(std::string_view tag, std::string_view pattern, const Args&... args) {
        WriteFormatted(NetLogLevel::Warning, tag, pattern, args...);
    }
    template <class... Args>
    void Error(std::string_view tag, std::string_view pattern, const Args&... args) {
        WriteFormatted(NetLogLevel::Error, tag, pattern, args...);
    }

private:
    template <class... Args>
    void WriteFormatted(NetLogLevel level, std::string_view tag, std::string_view pattern, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            Write(level, tag, pattern);
        } else {
            Write(level, tag, Format(pattern, args...));
        }
    }
};

}  // namespace zq
