#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zq {

/// The feedback portal's answer to a report.
struct ZqBugResult {
    enum class Kind {
        Ok,
        Duplicate,       ///< The same report was already stored.
        OkWithoutFiles,  ///< Stored, but the day's allowance of attachments is used up.
        NoConnection,
        DailyLimit,
        TooOften,
        Busy,
        Blocked,
        TooLarge,
        Unauthorized,
        Invalid,
        ServerError,
        Full,  ///< The portal keeps no more reports for now.
    };

    Kind What = Kind::ServerError;
    int64_t Id = 0;          ///< The number that the portal gave the report.
    int32_t RetryAfter = 0;  ///< Seconds.
    std::string Field;       ///< The form field that an error names.

    bool Accepted() const { return What <= Kind::OkWithoutFiles; }

    /// Status 0 is no connection. An unreadable body still gives a kind, by the status.
    static ZqBugResult Parse(int status, std::string_view body);
};

}  // namespace zq
