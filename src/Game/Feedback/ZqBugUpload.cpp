/*
 * Posts a report and keeps the wait before the next one. Send builds the body, makes the request
 * and hands status and answer to ZqBugResult::Parse; the caller then gives the result to Apply,
 * which moves the time that StoredCooldown's callbacks keep in the settings. Exceptions caught on
 * the way become a NoConnection result or, in the store, no wait.
 */
#include "Game/Feedback/ZqBugUpload.h"

#include <chrono>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Services/AppVersion.h"
#include "Platform/Http.h"
#include "Platform/Settings.h"

namespace zq::ZqBugUpload {
namespace {

// Bounds how much of an answer is read into memory, whatever its sender returns.
constexpr size_t AnswerLimit = 64 << 10;

ZqBugResult NoConnection() {
    // Status 0 is what Parse takes for no connection, so this result is made the same way as the
    // others.
    return ZqBugResult::Parse(0, {});
}

}  // namespace

ZqBugResult Send(const ZqBugLink& link, const ZqBugPayload& payload, std::string* error, size_t* bodyBytes,
                 const CancelToken& cancel) {
    const std::optional<WebAddress> endpoint = link.Endpoint();
    if (!link.CanSend() || !endpoint) return NoConnection();
    ZqBugPayload::Request body;
    try {
        body = payload.Build(link);
    } catch (const std::exception&) {
        return NoConnection();
    }
    if (body.Body.empty()) return NoConnection();
    // The size has to be taken here, since the body is moved into the request below.
    if (bodyBytes) *bodyBytes = body.Body.size();
    try {
        // The token goes in the head as well as in the form, so that the portal can turn a stranger away before the
        // body comes.
        HttpRequest request{.Url = endpoint->ToString(),
                            .Headers = {{"Content-Type", body.ContentType},
                                        {"Accept", "application/json"},
                                        {"Authorization", "Bearer " + link.Token()}},
                            .Body = std::move(body.Body),
                            .Timeout = std::chrono::seconds(ZqBugReport::TimeoutSeconds)};
        HttpResponse answer = HttpClient({.UserAgent = Format("zqclient/{0}", AppVersion())}).Send(request, cancel);
        const int status = answer.Status();
        if (status < 1) {
            if (error) *error = "no answer";
            return NoConnection();
        }
        const Bytes text = answer.ReadAll(AnswerLimit);
        return ZqBugResult::Parse(status, AsText(text));
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return NoConnection();
    }
}

ZqBugCooldown StoredCooldown(Settings& store) {
    ZqBugCooldown cooldown;
    // Both callbacks hold the store by reference, so it must outlive the cooldown and its copies.
    cooldown.Load = [&store] {
        try {
            // A missing or unreadable number counts as 0, a time long past, so no wait applies.
            return ParseInt64(store.GetString(PrefNext, "0")).value_or(0);
        } catch (const std::exception&) {
            return int64_t(0);
        }
    };
    cooldown.Save = [&store](int64_t next) {
        try {
            store.SetString(PrefNext, Format("{0}", next));
            // Written out at once, so that the wait also holds if the program ends abruptly.
            store.FlushNow();
        } catch (const std::exception&) {
            // The wait then holds for this run only.
        }
    };
    return cooldown;
}

void Apply(const ZqBugResult& result, const ZqBugCooldown& cooldown) {
    if (result.Accepted()) cooldown.MarkSent();
    // Applies to refused reports too. Extend never shortens a wait, so the longer of the two
    // stands: with the usual wait at 0 seconds, MarkSent changes nothing, and a retry-after of 90
    // blocks reports for 90 seconds.
    if (result.RetryAfter > 0) cooldown.Extend(result.RetryAfter);
}

}  // namespace zq::ZqBugUpload
