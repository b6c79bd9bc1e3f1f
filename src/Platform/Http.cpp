/*
 * Sends HTTP requests through libcurl and hands back answers whose bodies are pulled by the
 * reader. Sending builds a transfer around a borrowed multi handle and drives it until the head is
 * complete; later reads drive the same transfer on the caller's own thread. No background thread
 * exists here, so a transfer stands still while nobody reads. libcurl calls back into the transfer
 * with head lines and body pieces during these steps. The transfer gives its multi handle back
 * when it is destroyed, which lets later requests reuse open connections.
 */
#include "Platform/Http.h"

#include <mutex>

#include <curl/curl.h>

#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

// The clean-up function is part of the type, so the deleter holds no state and whatever that
// function returns is dropped.
template <auto Free>
struct FreeWith {
    void operator()(auto* object) const { Free(object); }
};

/// A multi handle keeps its connections open between transfers.
using Connections = std::unique_ptr<CURLM, FreeWith<curl_multi_cleanup>>;

constexpr int CancelCheckMs = 20;
constexpr long ReceiveBufferSize = 256 * 1024;

/// The transfer pauses while its reader is this far behind.
constexpr size_t MostUnreadBytes = 1024 * 1024;

}  // namespace

/// Lends each transfer a set of connections of its own, because libcurl cannot share one between threads.
class HttpClient::ConnectionPool {
public:
    // Lends the set given back last, or a new one if none is idle. The result may be null if
    // libcurl cannot create a handle, which the borrower has to check.
    Connections Borrow() {
        const std::lock_guard lock(_mutex);
        if (_idle.empty()) return Connections(curl_multi_init());
        Connections connections = std::move(_idle.back());
        _idle.pop_back();
        return connections;
    }

    // The transfer must be detached from the multi handle by now, because another thread can
    // borrow it at once.
    void GiveBack(Connections connections) {
        const std::lock_guard lock(_mutex);
        _idle.push_back(std::move(connections));
    }

private:
    std::mutex _mutex;
    std::vector<Connections> _idle;
};

/// One request, which moves on only while its reader waits for it.
class HttpResponse::Transfer {
public:
    // The set is borrowed through the member, since the parameter has already been moved from.
    Transfer(std::shared_ptr<HttpClient::ConnectionPool> pool, const HttpClient::Options& options,
             const HttpRequest& request, CancelToken cancel)
        : _pool(std::move(pool)), _connections(_pool->Borrow()), _timeout(request.Timeout), _cancel(std::move(cancel)) {
        if (!_connections || !_easy) throw std::bad_alloc();
        Configure(options);
        Describe(request);
        // Attaching comes last: if an option is refused before, the destructor does not run, and
        // the members can be freed with nothing attached.
        curl_multi_add_handle(_connections.get(), _easy.get());
    }

    ~Transfer() {
        curl_multi_remove_handle(_connections.get(), _easy.get());
        _pool->GiveBack(std::move(_connections));
    }

    void WaitForHead() {
        DriveUntil([this] { return _headComplete; });
    }

    size_t Read(std::span<uint8_t> buffer) {
        _cancel.ThrowIfCancelled();
        if (_readPosition == _body.size()) {
            // The buffer is emptied before the transfer resumes, because libcurl may call OnBody
            // from inside curl_easy_pause. For the same reason the flag is cleared before that
            // call, so that a new pause is not lost.
            _body.clear();
            _readPosition = 0;
            if (std::exchange(_paused, false)) curl_easy_pause(_easy.get(), CURLPAUSE_CONT);
            DriveUntil([this] { return !_body.empty(); });
        }
        // After the end the body stays empty and the count is 0, however often this is called. An
        // empty buffer gives 0 as well.
        const size_t count = std::min(buffer.size(), _body.size() - _readPosition);
        std::copy_n(_body.begin() + _readPosition, count, buffer.begin());
        _readPosition += count;
        return count;
    }

    int Status = 0;
    CaseBlindMap<std::string> Headers;

private:
    // curl_easy_setopt is variadic and converts nothing, so the argument must already have the
    // exact type the option expects: a long, a curl_off_t or a pointer. libcurl copies string
    // options, so temporary strings will do.
    template <class Value>
    void Set(CURLoption option, Value value) {
        const CURLcode result = curl_easy_setopt(_easy.get(), option, value);
        if (result != CURLE_OK) throw HttpError(curl_easy_strerror(result), false);
    }

    void Configure(const HttpClient::Options& options) {
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
        // Keeps libcurl from using signals for its time-outs, which does not go well with several
        // threads.
        Set(CURLOPT_NOSIGNAL, 1L);
        // Without this, a proxy's answer to CONNECT would reach OnHeadLine and pass for the head
        // of the real answer.
        Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        Set(CURLOPT_BUFFERSIZE, ReceiveBufferSize);
        Set(CURLOPT_ERRORBUFFER, _errorText);
        Set(CURLOPT_HEADERDATA, this);
        Set(CURLOPT_WRITEDATA, this);
        // The plus sign turns the lambda into a plain function pointer, which a variadic call
        // needs.
        Set(
            CURLOPT_HEADERFUNCTION, +[](char* line, size_t, size_t length, void* self) {
                static_cast<Transfer*>(self)->OnHeadLine(Trim({line, length}));
                return length;
            });
        Set(
            CURLOPT_WRITEFUNCTION, +[](char* piece, size_t, size_t length, void* self) {
                return static_cast<Transfer*>(self)->OnBody(AsBytes({piece, length}));
            });
        if (!options.UserAgent.empty()) Set(CURLOPT_USERAGENT, options.UserAgent.c_str());
        if (!options.TrustedCertificates.empty()) {
            Set(CURLOPT_CAINFO, options.TrustedCertificates.c_str());
            // Clears libcurl's default certificate folder, which would otherwise still count
            // beside the given file.
            Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
    }

    void Describe(const HttpRequest& request) {
        Set(CURLOPT_URL, request.Url.c_str());
        // A name without a value makes libcurl leave this header out, so a large body is sent
        // without first waiting for a "100 Continue".
        AddHeaderLine("Expect:");
        for (const auto& [name, value] : request.Headers) {
            AddHeaderLine(name + ": " + value);
        }
        Set(CURLOPT_HTTPHEADER, _headerLines.get());
        if (const auto& range = request.Range) {
            // From 100 to 199 gives "100-199"; without an end it is "100-".
            Set(CURLOPT_RANGE, Format("{0}-{1}", range->From, range->To ? ToText(*range->To) : "").c_str());
        }
        if (request.Body) {
            // The size must be set before the body: libcurl copies that many bytes, and without a
            // size it would stop at the first zero byte.
            Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body->size()));
            Set(CURLOPT_COPYPOSTFIELDS, DataOf(*request.Body));
        }
        if (!request.Form.empty()) DescribeForm(request.Form);
    }

    void AddHeaderLine(const std::string& line) {
        if (line.find_first_of("\r\n") != line.npos) throw HttpError("a request header holds a line break", false);
        // Appending returns the head of the list, which is usually the old pointer. Ownership is
        // released first, or reset would free the list just extended.
        _headerLines.reset(curl_slist_append(_headerLines.release(), line.c_str()));
    }

    void DescribeForm(const std::vector<HttpFormPart>& form) {
        // libcurl copies the names and contents into the form, but the form itself must live as
        // long as the transfer uses it.
        _form.reset(curl_mime_init(_easy.get()));
        for (const HttpFormPart& field : form) {
            curl_mimepart* part = curl_mime_addpart(_form.get());
            curl_mime_name(part, field.Name.c_str());
            curl_mime_data(part, DataOf(field.Content), field.Content.size());
            if (!field.FileName.empty()) curl_mime_filename(part, field.FileName.c_str());
            if (!field.ContentType.empty()) curl_mime_type(part, field.ContentType.c_str());
        }
        Set(CURLOPT_MIMEPOST, _form.get());
    }

    /// To libcurl a null pointer means "no data", which differs from empty data.
    static const char* DataOf(const Bytes& bytes) { return bytes.empty() ? "" : AsText(bytes).data(); }

    // Lines arrive trimmed, so the blank line that ends a head is empty here. "Content-Length: 5"
    // is stored as the name "Content-Length" and the value "5"; if a name repeats, the last value
    // stays. Lines after the final head, such as trailers, are ignored.
    void OnHeadLine(std::string_view line) {
        if (_headComplete) return;
        if (const size_t colon = line.find(':'); colon != line.npos) {
            Headers[std::string(line.substr(0, colon))] = Trim(line.substr(colon + 1));
        } else if (line.empty()) {
            long status = 0;
            curl_easy_getinfo(_easy.get(), CURLINFO_RESPONSE_CODE, &status);
            Status = static_cast<int>(status);
            _headComplete = Status >= 200;  // anything lower announces another head
            if (!_headComplete) Headers.clear();
        }
    }

    // The limit is checked before the piece is added, so the buffer can exceed it by one piece: at
    // 1,048,575 bytes another is still taken, at 1,048,576 it is refused. libcurl keeps a refused
    // piece and delivers it again after the pause.
    size_t OnBody(ByteView piece) {
        _paused = _body.size() >= MostUnreadBytes;
        if (_paused) return CURL_WRITEFUNC_PAUSE;
        _body.insert(_body.end(), piece.begin(), piece.end());
        return piece.size();
    }

    /// Returns when the condition holds or the transfer has ended well.
    void DriveUntil(const std::function<bool()>& condition) {
        // The clock starts anew with each call, so the time-out limits a single wait and not the
        // whole transfer.
        const Stopwatch waited;
        while (true) {
            _cancel.ThrowIfCancelled();
            if (!_result) Step();
            // The condition comes before the failure, so bytes that arrived just before a
            // connection broke are still handed out; the next read then throws.
            if (condition() || _result == CURLE_OK) return;
            if (_result) throw HttpError(_errorText[0] ? _errorText : curl_easy_strerror(*_result), false);
            if (waited.ElapsedMs() >= _timeout.count()) {
                throw HttpError(Format("no answer within {0:0.###} s", _timeout.count() / 1000.0), true);
            }
            // Returns early on network activity, and otherwise after 20 ms, so that a cancellation
            // is noticed soon.
            curl_multi_poll(_connections.get(), nullptr, 0, CancelCheckMs, nullptr);
        }
    }

    void Step() {
        int count = 0;
        const CURLMcode result = curl_multi_perform(_connections.get(), &count);
        if (result != CURLM_OK) throw HttpError(curl_multi_strerror(result), false);
        // The multi handle carries one transfer at a time, so a message can only be about this
        // one. The count is required by both calls and not used.
        if (const CURLMsg* end = curl_multi_info_read(_connections.get(), &count)) _result = end->data.result;
    }

    // Shared, so that a response may outlive the client that sent it.
    std::shared_ptr<HttpClient::ConnectionPool> _pool;
    Connections _connections;
    std::chrono::milliseconds _timeout;
    CancelToken _cancel;
    char _errorText[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, FreeWith<curl_slist_free_all>> _headerLines;
    std::unique_ptr<curl_mime, FreeWith<curl_mime_free>> _form;
    // Declared after the error text, the header lines and the form, and therefore destroyed before
    // them, because the handle points to all three.
    std::unique_ptr<CURL, FreeWith<curl_easy_cleanup>> _easy{curl_easy_init()};
    // Empty while the transfer runs; once set, libcurl is not driven any further.
    std::optional<CURLcode> _result;
    bool _headComplete = false;
    bool _paused = false;
    Bytes _body;
    size_t _readPosition = 0;
};

HttpResponse::HttpResponse(std::unique_ptr<Transfer> transfer) : _transfer(std::move(transfer)) {}
// These members are defined here because destroying the pointer needs the complete Transfer. A
// moved-from response has none, so it may only be assigned to or destroyed.
HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;
HttpResponse& HttpResponse::operator=(HttpResponse&&) noexcept = default;
HttpResponse::~HttpResponse() = default;

int HttpResponse::Status() const {
    return _transfer->Status;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    const auto found = _transfer->Headers.find(name);
    if (found == _transfer->Headers.end()) return std::nullopt;
    return found->second;
}

size_t HttpResponse::Read(std::span<uint8_t> buffer) {
    return _transfer->Read(buffer);
}

Bytes HttpResponse::ReadAll(size_t limit) {
    ByteWriter body;
    Bytes buffer(ReceiveBufferSize);
    while (const size_t count = Read(buffer)) {
        // The size never exceeds the limit, so the subtraction cannot wrap. With a limit of 10 and
        // 8 bytes held, 2 more are accepted and 3 throw.
        if (count > limit - body.Size()) throw HttpError(Format("the answer is longer than {0} bytes", limit), false);
        body.Append({buffer.data(), count});
    }
    return body.Take();
}

HttpClient::HttpClient(Options options) : _options(std::move(options)), _pool(std::make_shared<ConnectionPool>()) {
    // Runs once, even if several threads create clients together. A failure is remembered, and
    // every later client throws too.
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK) throw HttpError(curl_easy_strerror(started), false);
}

// The transfer holds its own copies of what it needs, so the request may be gone while the body is
// read.
HttpResponse HttpClient::Send(const HttpRequest& request, const CancelToken& cancel) const {
    auto transfer = std::make_unique<HttpResponse::Transfer>(_pool, _options, request, cancel);
    transfer->WaitForHead();
    return HttpResponse(std::move(transfer));
}

}  // namespace zq
