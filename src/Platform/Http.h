#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Cancellation.h"
#include "Platform/Files.h"

namespace zq {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// One field of a multipart form; with a file name it is an attachment.
struct HttpFormPart {
    std::string Name;
    Bytes Content;
    std::string FileName;
    std::string ContentType;
};

struct HttpRequest {
    /// Both ends count; without `To` the range runs to the end.
    struct ByteRange {
        uint64_t From = 0;
        std::optional<uint64_t> To;
    };

    std::string Url;  ///< http or https
    HttpHeaders Headers;
    std::optional<ByteRange> Range;
    std::optional<Bytes> Body;       ///< makes it a POST
    std::vector<HttpFormPart> Form;  ///< makes it a multipart POST

    /// The longest wait for the answer's head, and afterwards for each further piece of its body.
    std::chrono::milliseconds Timeout{30000};
};

/// No answer, or half of one. A status such as 404 is an answer and not an error.
class HttpError : public std::runtime_error {
public:
    HttpError(const std::string& message, bool timedOut) : std::runtime_error(message), TimedOut(timedOut) {}

    bool TimedOut;
};

/// An answer whose head has arrived; its body is read as a stream, by one thread at a time.
class HttpResponse {
public:
    HttpResponse(HttpResponse&&) noexcept;
    HttpResponse& operator=(HttpResponse&&) noexcept;
    ~HttpResponse();

    int Status() const;
    std::optional<std::string> Header(std::string_view name) const;

    /// Waits for some of the body; 0 at its end. Throws HttpError or Cancelled.
    size_t Read(std::span<uint8_t> buffer);

    /// The rest of the body; throws HttpError if that is longer than `limit`.
    Bytes ReadAll(size_t limit);

private:
    friend class HttpClient;
    class Transfer;

    explicit HttpResponse(std::unique_ptr<Transfer> transfer);

    std::unique_ptr<Transfer> _transfer;
};

/// A blocking HTTP client for worker threads, which may share it. It keeps connections for reuse, verifies
/// certificates, follows no redirect and decompresses nothing.
class HttpClient {
public:
    struct Options {
        std::string UserAgent;
        Path TrustedCertificates;  ///< a PEM file that replaces the system's authorities
    };

    explicit HttpClient(Options options);

    /// Returns once the head of the answer is there. Throws HttpError, or Cancelled when `cancel` says so, which it
    /// may do from any thread and also while the body is read.
    HttpResponse Send(const HttpRequest& request, const CancelToken& cancel = {}) const;

private:
    friend class HttpResponse;
    class ConnectionPool;

    Options _options;
    std::shared_ptr<ConnectionPool> _pool;
};

}  // namespace zq
