/*
 * Turns the portal's status and JSON body into one result kind. Parse splits on status 200: a
 * success is judged by the report's number and flags, a failure by the error code in the body and,
 * failing that, by the status.
 */
#include "Game/Feedback/ZqBugResult.h"

#include <algorithm>

#include "Base/Json.h"

namespace zq {
namespace {

using Kind = ZqBugResult::Kind;

constexpr int StatusOk = 200;

constexpr std::pair<std::string_view, Kind> KindByCode[] = {
    {"unauthorized", Kind::Unauthorized}, {"too_large", Kind::TooLarge},
    {"blocked", Kind::Blocked},           {"busy", Kind::Busy},
    {"invalid", Kind::Invalid},           {"bad_file", Kind::Invalid},
    {"reports_full", Kind::Full},
};

Json ParseOrNull(std::string_view body) {
    try {
        return MiniJson::Parse(body);
    } catch (const DataError&) {
        // A body that is no JSON, such as a proxy's error page, becomes an empty value, and the
        // status decides.
        return {};
    }
}

Kind KindOfSuccess(const Json& answer, int64_t id) {
    // A 200 without a positive number does not prove that the report was stored, so it does not
    // count as accepted.
    if (id < 1) return Kind::ServerError;
    if (answer.Bool("duplicate")) return Kind::Duplicate;
    return answer.Has("files_skipped") ? Kind::OkWithoutFiles : Kind::Ok;
}

Kind KindOfStatus(int status) {
    switch (status) {
        case 401: return Kind::Unauthorized;
        case 403: return Kind::Blocked;
        case 413: return Kind::TooLarge;
        case 429: return Kind::TooOften;
        // Other 4xx statuses blame the request, so 404 gives Invalid; whatever is left, such as
        // 302 or 500, gives ServerError.
        default: return status >= 400 && status < 500 ? Kind::Invalid : Kind::ServerError;
    }
}

Kind KindOfFailure(const Json& answer, int status) {
    if (status == 0) return Kind::NoConnection;
    const std::string code = answer.Str("code");
    // This code covers two limits, told apart by the reason; any reason but "interval" means the
    // daily one.
    if (code == "rate_limited") return answer.Str("reason") == "interval" ? Kind::TooOften : Kind::DailyLimit;
    for (const auto& [name, kind] : KindByCode) {
        if (name == code) return kind;
    }
    return KindOfStatus(status);
}

}  // namespace

ZqBugResult ZqBugResult::Parse(int status, std::string_view body) {
    const Json answer = ParseOrNull(body);
    ZqBugResult result;
    result.Field = answer.Str("field");
    result.RetryAfter = std::max(0, answer.Int("retry_after"));
    if (status == StatusOk) result.Id = answer.Int<int64_t>("id");
    result.What = status == StatusOk ? KindOfSuccess(answer, result.Id) : KindOfFailure(answer, status);
    return result;
}

}  // namespace zq
