/*
 * Carries out GET and POST requests on the platform's HttpClient and turns its answers into the
 * plain structures of the interface. A ranged GET hands its body on as a stream that the caller
 * reads later, while a POST reads its body in full before it returns. The user agent is the one
 * piece of state that clients share: a client copies it at construction, so a change must come
 * before the client is made to have an effect on it.
 */
#include "Net/Delivery/ZqHttp.h"

#include <mutex>

#include "Base/Text.h"
#include "Platform/Http.h"

namespace zq {
namespace {

// Guards the string below. Both accessors take it, and the getter returns a copy, so no reference
// outlives the lock.
std::mutex userAgentLock;
std::string userAgent = "ZQVantor-android/1";

// Owns the whole answer, so that the connection lasts as long as the caller keeps the stream.
class PlatformBody final : public ZqBodyStream {
public:
    explicit PlatformBody(HttpResponse response) : _response(std::move(response)) {}

    size_t Read(std::span<uint8_t> buffer) override { return _response.Read(buffer); }

private:
    HttpResponse _response;
};

// Gives -1 for a missing header, another unit or text that is no number. With the prefix "bytes",
// "bytes 100-199/1000" is cut to "100-199/1000" and then to "100".
int64_t HeaderNumber(const HttpResponse& response, std::string_view name, std::string_view prefix = {}) {
    const std::optional<std::string> value = response.Header(name);
    if (!value) return -1;
    std::string_view text = Trim(*value);
    if (!prefix.empty()) {
        // "bytes 100-199/1000": the first position follows the unit.
        if (!StartsWithIgnoreCase(text, prefix)) return -1;
        text = Trim(text.substr(prefix.size()));
        text = text.substr(0, text.find('-'));
    }
    return ParseInt64(text).value_or(-1);
}

}  // namespace

ZqHttpClient::ZqHttpClient(int timeoutSeconds, const std::filesystem::path& trustedCertificates)
    : _client(std::make_unique<HttpClient>(
          HttpClient::Options{.UserAgent = UserAgent(), .TrustedCertificates = trustedCertificates})),
      _timeoutSeconds(timeoutSeconds) {}

ZqHttpClient::~ZqHttpClient() = default;

std::string ZqHttpClient::UserAgent() {
    const std::lock_guard lock(userAgentLock);
    return userAgent;
}

void ZqHttpClient::SetUserAgent(std::string agent) {
    const std::lock_guard lock(userAgentLock);
    userAgent = std::move(agent);
}

ZqHttpResponse ZqHttpClient::Open(const std::string& url, int64_t from, int64_t to, const CancelToken& cancel) {
    HttpRequest request{.Url = url, .Headers = {{"Cache-Control", "no-cache"}}};
    request.Timeout = std::chrono::seconds(_timeoutSeconds);
    // (0, 99) asks for the first 100 bytes, (500, -1) for everything from position 500, and (0,
    // -1) sends no range. A negative start together with an end counts as 0.
    if (from > 0 || to >= 0) {
        request.Range = HttpRequest::ByteRange{.From = static_cast<uint64_t>(std::max<int64_t>(0, from))};
        if (to >= 0) request.Range->To = static_cast<uint64_t>(to);
    }
    HttpResponse response = _client->Send(request, cancel);
    // The headers have to be read here, because the next step moves the response into the body.
    ZqHttpResponse answer{.Status = response.Status(),
                          .RangeStart = HeaderNumber(response, "Content-Range", "bytes"),
                          .Length = HeaderNumber(response, "Content-Length")};
    answer.Body = std::make_unique<PlatformBody>(std::move(response));
    return answer;
}

ZqPostAnswer ZqHttpClient::PostJson(const std::string& url, const std::string& json, const ZqHeaders& headers,
                                    const CancelToken& cancel) {
    HttpRequest request{
        .Url = url,
        .Headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Accept", "application/json"}},
        .Body = ToBytes(AsBytes(json))};
    request.Timeout = std::chrono::seconds(_timeoutSeconds);
    for (const auto& [name, value] : headers) {
        // A pair that could split the request's head is left out, as a refused header would be.
        const auto breaks = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
        // A colon in a name would end that name early and push its rest into the value; in a value
        // it does no harm. The pair is dropped silently and the request still goes out.
        if (name.empty() || breaks(name) || breaks(value) || name.find(':') != std::string::npos) continue;
        request.Headers.emplace_back(name, value);
    }
    HttpResponse response = _client->Send(request, cancel);
    // Answers of the portal are small; a longer one is not an answer that we can use.
    constexpr size_t Limit = 4 << 20;
    return {.Status = response.Status(), .Body = std::string(AsText(response.ReadAll(Limit)))};
}

}  // namespace zq
