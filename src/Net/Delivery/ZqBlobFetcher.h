#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "Base/Cancellation.h"
#include "Net/Delivery/DeliveryErrors.h"
#include "Platform/Files.h"

namespace zq {

class IZqHttp;

/// Brings one content blob into the work folder and proves it before anything is installed. A download resumes
/// from what is on disk, never grows past the size that the manifest announces, and gives up when no data comes
/// for `StallSeconds`.
namespace ZqBlobFetcher {

using HttpStatusException = zq::HttpStatusException;
using BadBlobException = zq::BadBlobException;

/// The longest wait for the next piece of a body. Tests shorten it.
inline std::atomic<double> StallSeconds = 30;
/// The slowest that a whole body may come on average: a site that sends a byte now and then, each within the stall
/// time, still fails once the body is this late. Tests raise it.
inline std::atomic<double> MinBytesPerSecond = 4096;

/// Hears +n for bytes written and -k for bytes counted before and now thrown away. Called on the worker.
using Progress = std::function<void(int64_t)>;

/// Brings the part file to exactly `stored` bytes from `url` and answers it. Throws HttpStatusException,
/// BadBlobException, ContentIoError ("download stalled", "download too slow", "download ended at ..."), HttpError
/// and Cancelled.
Path DownloadPart(IZqHttp& http, const std::string& url, const Path& part, int64_t stored, const Progress& progress,
                  const CancelToken& cancel);

/// Checks a finished part file against the installed size and digest, inflating it when `gz` is set, and answers
/// the raw file beside it that holds the installable content.
Path VerifyPart(const Path& part, int64_t size, const std::string& sha, bool gz, const CancelToken& cancel);

/// The raw file that belongs to a part file.
Path RawOf(const Path& part);

/// Deletes what exists of these files and ignores failures.
void Cleanup(std::initializer_list<Path> paths);

}  // namespace ZqBlobFetcher

}  // namespace zq
