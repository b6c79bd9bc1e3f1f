#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Net/Delivery/ZqHttp.h"

namespace zq {

/// A distribution site in memory, with switches for the faults of real ones. Safe for several workers at once.
class FakeContentSite final : public IZqHttp {
public:
    /// How the site answers one address.
    struct Behaviour {
        std::deque<int> FailFirst;  ///< statuses answered, one per request, before the real answer
        bool IgnoreRange = false;
        bool StallAfterBody = false;  ///< the body never ends: reads wait until the request is cancelled
        size_t StallAfterBytes = SIZE_MAX;
        int PauseMs = 0;  ///< between pieces of the body
        size_t Piece = 65536;
        bool SendLength = true;
    };

    struct Request {
        std::string Url;
        int64_t From = 0;
        int64_t To = -1;
    };

    struct Post {
        std::string Url;
        std::string Json;
        ZqHeaders Headers;
    };

    void Put(const std::string& url, Bytes body);
    /// Answers posts; without it every post gets 404.
    std::function<ZqPostAnswer(const Post&)> OnPost;
    std::vector<Post> Posts() const;
    Behaviour& Behave(const std::string& url);
    std::vector<Request> Requests() const;
    size_t RequestsOf(const std::string& url) const;

    ZqHttpResponse Open(const std::string& url, int64_t from, int64_t to, const CancelToken& cancel) override;
    ZqPostAnswer PostJson(const std::string& url, const std::string& json, const ZqHeaders& headers,
                          const CancelToken& cancel) override;

private:
    mutable std::mutex _lock;
    std::map<std::string, Bytes> _bodies;
    std::map<std::string, Behaviour> _behaviours;
    std::vector<Request> _requests;
    std::vector<Post> _posts;
};

}  // namespace zq
