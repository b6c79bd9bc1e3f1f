#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Base/Cancellation.h"

namespace zq {

class HttpClient;

/// The body of an answer, read as it arrives.
class ZqBodyStream {
public:
    virtual ~ZqBodyStream() = default;

    /// Some bytes of the body, 0 at its end. Throws HttpError, or Cancelled once the request's token says so.
    virtual size_t Read(std::span<uint8_t> buffer) = 0;
};

/// The answer of a ranged GET, whose head has arrived.
struct ZqHttpResponse {
    int Status = 0;
    int64_t RangeStart = -1;  ///< first position of Content-Range; -1 without one
    int64_t Length = -1;      ///< Content-Length; -1 without one
    std::unique_ptr<ZqBodyStream> Body;

    /// Releases the body and the connection under it; safe to call twice.
    void Dispose() { Body.reset(); }
};

using ZqHeaders = std::vector<std::pair<std::string, std::string>>;

struct ZqPostAnswer {
    int Status = 0;
    std::string Body;
};

/// What content delivery and the launcher's portal calls need of HTTP. Every status is an answer, not a failure;
/// network failures throw HttpError, a cancellation Cancelled. Safe for several threads at once.
class IZqHttp {
public:
    virtual ~IZqHttp() = default;

    /// A GET of the bytes `from` to `to` (both counted; `to` below 0 runs to the end; (0, -1) sends no range). The
    /// token also ends a later read of the body.
    virtual ZqHttpResponse Open(const std::string& url, int64_t from, int64_t to, const CancelToken& cancel) = 0;

    /// A POST of a JSON text, answered with the whole body.
    virtual ZqPostAnswer PostJson(const std::string& url, const std::string& json, const ZqHeaders& headers,
                                  const CancelToken& cancel) = 0;
};

/// The real client on the platform's HTTP stack: it follows no redirect, decompresses nothing, and sends the user
/// agent that was current when it was made.
class ZqHttpClient final : public IZqHttp {
public:
    /// `trustedCertificates`, a PEM file, replaces the system's authorities; for a local test site.
    explicit ZqHttpClient(int timeoutSeconds, const std::filesystem::path& trustedCertificates = {});
    ~ZqHttpClient() override;

    ZqHttpResponse Open(const std::string& url, int64_t from, int64_t to, const CancelToken& cancel) override;
    ZqPostAnswer PostJson(const std::string& url, const std::string& json, const ZqHeaders& headers,
                          const CancelToken& cancel) override;

    /// The user agent of clients made from now on.
    static std::string UserAgent();
    static void SetUserAgent(std::string agent);

private:
    std::unique_ptr<HttpClient> _client;
    int _timeoutSeconds;
};

}  // namespace zq
