/*
 * Serves bodies from a map and misbehaves as each address's `Behaviour` tells it. `Open` records
 * the request, picks the status and range under the lock, and hands out a `FakeBody` with its own
 * copy of the data and the switches. Reading a body therefore needs no lock, and later changes to
 * the site don't reach it. Pauses and stalls happen in `Read` and end early on cancellation.
 */
#include "Support/Net/FakeContentSite.h"

#include <thread>

#include "Base/Task.h"

namespace zq {
namespace {

class FakeBody final : public ZqBodyStream {
public:
    FakeBody(Bytes data, FakeContentSite::Behaviour behaviour, CancelToken cancel)
        : _data(std::move(data)), _behaviour(std::move(behaviour)), _cancel(std::move(cancel)) {}

    size_t Read(std::span<uint8_t> buffer) override {
        // The pause comes before every read that follows some data, including the one that finds
        // the end.
        if (_sent > 0 && _behaviour.PauseMs > 0) {
            if (!_cancel.Sleep(std::chrono::milliseconds(_behaviour.PauseMs))) throw Cancelled();
        }
        // The data stops at whichever comes first, its end or the stall point. With 10 bytes,
        // `Piece` 4 and `StallAfterBytes` 6, large reads give 4 and 2 bytes, and the third one
        // stalls.
        const size_t end = std::min(_data.size(), _behaviour.StallAfterBytes);
        if (_sent >= end) {
            if (_behaviour.StallAfterBody || _sent < _data.size()) {
                // `Sleep` returns false once the request is cancelled, which is the only way out
                // of this loop.
                while (_cancel.Sleep(std::chrono::hours(1))) {
                }
                throw Cancelled();
            }
            return 0;
        }
        const size_t count = std::min({buffer.size(), end - _sent, _behaviour.Piece});
        std::copy_n(_data.begin() + static_cast<ptrdiff_t>(_sent), count, buffer.begin());
        _sent += count;
        return count;
    }

private:
    Bytes _data;
    FakeContentSite::Behaviour _behaviour;
    CancelToken _cancel;
    size_t _sent = 0;
};

}  // namespace

void FakeContentSite::Put(const std::string& url, Bytes body) {
    const std::lock_guard lock(_lock);
    _bodies[url] = std::move(body);
}

FakeContentSite::Behaviour& FakeContentSite::Behave(const std::string& url) {
    const std::lock_guard lock(_lock);
    // Makes a default entry for a new address. References into a std::map survive later
    // insertions, so a test can go on setting switches through this one.
    return _behaviours[url];
}

std::vector<FakeContentSite::Request> FakeContentSite::Requests() const {
    const std::lock_guard lock(_lock);
    return _requests;
}

size_t FakeContentSite::RequestsOf(const std::string& url) const {
    const std::lock_guard lock(_lock);
    return static_cast<size_t>(
        std::count_if(_requests.begin(), _requests.end(), [&](const Request& request) { return request.Url == url; }));
}

ZqHttpResponse FakeContentSite::Open(const std::string& url, int64_t from, int64_t to, const CancelToken& cancel) {
    const std::lock_guard lock(_lock);
    cancel.ThrowIfCancelled();
    _requests.push_back({url, from, to});
    Behaviour& behaviour = _behaviours[url];
    // Each request uses up one status, even for an address without a body: with {503, 500} the
    // third request is the first to get a real answer.
    if (!behaviour.FailFirst.empty()) {
        const int status = behaviour.FailFirst.front();
        behaviour.FailFirst.pop_front();
        return {.Status = status, .Body = std::make_unique<FakeBody>(Bytes{}, Behaviour{}, cancel)};
    }
    const auto found = _bodies.find(url);
    if (found == _bodies.end())
        return {.Status = 404, .Body = std::make_unique<FakeBody>(Bytes{}, Behaviour{}, cancel)};

    const Bytes& whole = found->second;
    const bool ranged = (from > 0 || to >= 0) && !behaviour.IgnoreRange;
    // An empty body is let through here, and the clamping below then yields an empty range.
    if (ranged && from >= static_cast<int64_t>(whole.size()) && !whole.empty()) {
        return {.Status = 416, .Body = std::make_unique<FakeBody>(Bytes{}, Behaviour{}, cancel)};
    }
    const size_t first = ranged ? static_cast<size_t>(std::max<int64_t>(0, from)) : 0;
    // `to` is inclusive and negative means open-ended. For 10 bytes, from 4 to 6 gives `first` 4
    // and `last` 7: a 206 with 3 bytes.
    const size_t last = ranged && to >= 0 ? std::min(whole.size(), static_cast<size_t>(to) + 1) : whole.size();
    // The `min` keeps the iterators in order when `to` lies before `from`; the body is then empty.
    Bytes body(whole.begin() + static_cast<ptrdiff_t>(std::min(first, last)),
               whole.begin() + static_cast<ptrdiff_t>(last));
    ZqHttpResponse response{.Status = ranged ? 206 : 200,
                            .RangeStart = ranged ? static_cast<int64_t>(first) : -1,
                            .Length = behaviour.SendLength ? static_cast<int64_t>(body.size()) : -1};
    response.Body = std::make_unique<FakeBody>(std::move(body), behaviour, cancel);
    return response;
}

std::vector<FakeContentSite::Post> FakeContentSite::Posts() const {
    const std::lock_guard lock(_lock);
    return _posts;
}

ZqPostAnswer FakeContentSite::PostJson(const std::string& url, const std::string& json, const ZqHeaders& headers,
                                       const CancelToken& cancel) {
    cancel.ThrowIfCancelled();
    const Post post{url, json, headers};
    {
        // The lock is released before `OnPost` runs, so the handler may call the site's own
        // methods without a deadlock.
        const std::lock_guard lock(_lock);
        _posts.push_back(post);
    }
    return OnPost ? OnPost(post) : ZqPostAnswer{.Status = 404};
}

}  // namespace zq
