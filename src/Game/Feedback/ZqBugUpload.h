#pragma once

#include <string>

#include "Base/Cancellation.h"
#include "Game/Feedback/ZqBugCooldown.h"
#include "Game/Feedback/ZqBugPayload.h"
#include "Game/Feedback/ZqBugResult.h"

namespace zq {

class Settings;

/// Carries a report to the feedback portal and keeps the wait before the next one in the saved settings, where it
/// outlives the run.
namespace ZqBugUpload {

/// The saved setting of the next allowed report time, in Unix seconds.
constexpr std::string_view PrefNext = "zq.bugreport.next";

/// Sends the report as a multipart form and reads the portal's answer. A link that cannot send, a body that cannot
/// be built and a failed request all give the NoConnection result; `error` then hears why of a failed request.
/// `bodyBytes` hears the size of the body that went out. Any thread; it blocks until the answer or `cancel`.
ZqBugResult Send(const ZqBugLink& link, const ZqBugPayload& payload, std::string* error = nullptr,
                 size_t* bodyBytes = nullptr, const CancelToken& cancel = {});

/// The wait between reports, read from and written to `store` at once. Failures of the store count as no wait.
ZqBugCooldown StoredCooldown(Settings& store);

/// After an answer: an accepted report starts the usual wait, and a retry-after lengthens it.
void Apply(const ZqBugResult& result, const ZqBugCooldown& cooldown);

}  // namespace ZqBugUpload
}  // namespace zq
