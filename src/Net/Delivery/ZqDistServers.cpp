/*
 * Keeps the table of download sites and answers which addresses belong to them, which may be used
 * at all, which site to take and what manifest it offers. ChooseAuto posts one probe per site,
 * each reading the start of that site's manifest, and Decide judges the times they record.
 * FetchManifest loads the whole manifest and returns its text unparsed. The table is one static
 * object without a lock, and Current hands out a reference to it, so Configure must be done before
 * other threads use it.
 */
#include "Net/Delivery/ZqDistServers.h"

#include <atomic>
#include <mutex>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Base/Json.h"
#include "Base/Task.h"
#include "Base/Text.h"
#include "Base/ThreadPool.h"
#include "Net/Delivery/DeliveryErrors.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Gzip.h"
#include "Platform/Network/IpAddress.h"
#include "Platform/Settings.h"

namespace zq::ZqDistServers {
namespace {

constexpr int64_t ProbeBytes = 262144;
constexpr size_t ProbeChunk = 16384;
constexpr int ProbeTimeoutMs = 8000;
constexpr double PreferredWithinMs = 3000;
constexpr uint64_t ManifestLimit = 67108864;

Table& Sites() {
    static Table table = Defaults();
    return table;
}

bool IsOwn(const WebAddress& address) {
    if (address.Scheme != "https") return false;
    for (const std::string& url : Current().Urls) {
        if (const auto site = WebAddress::Parse(url); site && site->Host == address.Host) return true;
    }
    for (const std::string& host : Current().OtherHosts) {
        if (ToLower(host) == address.Host) return true;
    }
    return false;
}

// Only a literal IPv4 address counts; a host name is not looked up and gives false.
bool IsPrivate(std::string_view host) {
    const std::optional<IpAddress> literal = IpAddress::Parse(host);
    return literal && literal->IsPrivateV4();
}

/// The times of one automatic choice; probes that outlive the choice still write into it.
struct Probes {
    explicit Probes(size_t count) : Times(count), Ended(count) {
        for (auto& time : Times)
            time = -1;
    }

    std::vector<std::atomic<double>> Times;
    std::vector<std::atomic<bool>> Ended;
    Stopwatch Clock;
};

void Probe(IZqHttp& http, const std::string& url, const CancelToken& cancel, std::atomic<double>& time,
           const Stopwatch& clock) {
    CancelSource timeout(cancel);
    timeout.CancelAfter(std::chrono::milliseconds(ProbeTimeoutMs));
    ZqHttpResponse response = http.Open(url, 0, ProbeBytes - 1, timeout.Token());
    // A server that ignores the range answers 200 with the whole file; the loop below still stops
    // at ProbeBytes.
    if (response.Status != 200 && response.Status != 206) return;
    std::vector<uint8_t> buffer(ProbeChunk);
    int64_t received = 0;
    while (received < ProbeBytes && response.Body) {
        const size_t count = response.Body->Read(buffer);
        if (count == 0) break;
        received += static_cast<int64_t>(count);
    }
    // Only a complete sample counts: 262144 bytes, or all of a shorter manifest whose length is
    // known. A body that ends after 100000 of 200000 bytes leaves the time at -1.
    if (received >= ProbeBytes || (response.Length >= 1 && received >= response.Length)) time = clock.ElapsedMs();
}

}  // namespace

Table Defaults() {
    return {.Ids = {"eu", "kz"},
            .Urls = {"https://eu.zqvantor.example/", "https://kz.zqvantor.example/"},
            .OtherHosts = {"zqvantor.example"}};
}

void Configure(Table table) {
    Sites() = std::move(table);
}

// Fills a new table and puts it in place only when at least one site is usable, so bad settings
// leave the present table as it is. A refused site is skipped with a warning and does not spoil
// the rest.
bool Configure(const Json& settings) {
    Table table;
    if (const Json* sites = settings.Arr("sites")) {
        for (const Json& site : sites->Items()) {
            const std::string id = site.Str("id");
            std::string url = site.Str("url");
            if (!url.empty() && !url.ends_with('/')) url += '/';
            const std::optional<WebAddress> address = WebAddress::Parse(url);
            // A site is where the launcher signs in: plain http is taken only for this machine or a private network.
            if (id.empty() || !address || !Allowed(url)) {
                Console::Warning("[zq boot] {0}: site \"{1}\" is refused: it needs https", SettingsKey, id);
                continue;
            }
            table.Ids.push_back(id);
            table.Urls.push_back(url);
        }
    }
    if (table.Ids.empty()) return false;
    if (const Json* hosts = settings.Arr("otherHosts")) {
        for (const Json& host : hosts->Items())
            table.OtherHosts.push_back(ToLower(host.ToStr()));
    }
    Configure(std::move(table));
    return true;
}

bool Configure(const Settings& store) {
    const std::string text = store.GetString(SettingsKey);
    if (text.empty()) return false;
    try {
        if (Configure(MiniJson::Parse(text))) return true;
        Console::Warning("[zq boot] {0} names no usable site; the built-in sites stay", SettingsKey);
    } catch (const std::exception& error) {
        Console::Warning("[zq boot] {0}: {1}; the built-in sites stay", SettingsKey, error.what());
    }
    return false;
}

const Table& Current() {
    return Sites();
}

// An unknown id gives the first site: with the ids "eu" and "kz", "xx" gives "eu". The table needs
// at least one URL and each must parse; the Configure that reads JSON sees to that, but a table
// given directly is not checked.
WebAddress Site(std::string_view id) {
    const Table& table = Current();
    size_t index = 0;
    for (size_t i = 0; i < table.Ids.size(); ++i) {
        if (table.Ids[i] == id) index = i;
    }
    return *WebAddress::Parse(table.Urls.at(index));
}

WebAddress Dist(const WebAddress& site) {
    return site.Resolve("dist/");
}

std::string RelayBase(const WebAddress& site) {
    return std::string(site.Scheme == "https" ? "wss" : "ws") + "://" + site.Authority() +
           std::string(TrimEnd(site.PathText, "/")) + "/play/v1/";
}

// Moves the download to the chosen site, keeping its path, but only when both addresses are own
// and https; any other URL comes back unchanged. The port is dropped along with the old host.
std::optional<std::string> ApkOnSite(const std::optional<std::string>& url, const std::optional<WebAddress>& site) {
    if (!url || !site) return url;
    std::optional<WebAddress> address = WebAddress::Parse(*url);
    if (!address || !IsOwn(*address) || !IsOwn(*site)) return url;
    if (address->Host == site->Host) return url;
    address->Host = site->Host;
    address->Port.reset();
    return address->ToString();
}

bool Allowed(std::string_view url) {
    const std::optional<WebAddress> address = WebAddress::Parse(url);
    if (!address || !address->UserInfo.empty() || address->Query.size() > 1) return false;
    if (address->Scheme == "https") return true;
    if (address->Scheme != "http") return false;
    return IsThisMachine(address->Host) || IsPrivate(address->Host);
}

// Favours the first site: a time of up to 3000 ms wins even if another was faster, so {2500, 400}
// gives site 0. With {-1, 400} nothing is decided before 3001 ms unless all probes have ended, and
// then site 1 wins. On a tie the earlier site stays, and past the time limit the answer is no
// site.
ChoiceState Decide(double elapsedMs, const std::vector<double>& times, bool allEnded) {
    if (elapsedMs > ProbeTimeoutMs - 1) return {.Done = true};
    if (!times.empty() && times[0] >= 0 && times[0] <= PreferredWithinMs) return {.Done = true, .Site = 0};
    if (elapsedMs >= PreferredWithinMs + 1 || allEnded) {
        std::optional<size_t> best;
        for (size_t i = 0; i < times.size(); ++i) {
            if (times[i] >= 0 && (!best || times[i] < times[*best])) best = i;
        }
        if (best || allEnded) return {.Done = true, .Site = best};
    }
    return {};
}

std::optional<std::string> ChooseAuto(std::shared_ptr<IZqHttp> http, const CancelToken& cancel, ThreadPool* pool) {
    const std::vector<std::string> ids = Current().Ids;
    auto probes = std::make_shared<Probes>(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) {
        const std::string url = Dist(Site(ids[k])).Resolve(ManifestName).ToString();
        (pool ? *pool : ThreadPool::Shared()).Post([http, url, cancel, probes, k] {
            try {
                Probe(*http, url, cancel, probes->Times[k], probes->Clock);
            } catch (const std::exception&) {
                // A probe that fails records no time; the other sites decide.
            }
            // Set after a failure too, so that the choice need not wait for the time limit when
            // every site fails.
            probes->Ended[k] = true;
        });
    }
    while (true) {
        // A cancel seen here gives nothing, while one during the wait below throws Cancelled, so a
        // caller must expect both.
        if (cancel.IsCancelled()) return std::nullopt;
        std::vector<double> times;
        bool allEnded = true;
        for (size_t k = 0; k < ids.size(); ++k) {
            times.push_back(probes->Times[k]);
            allEnded = allEnded && probes->Ended[k];
        }
        const ChoiceState state = Decide(probes->Clock.ElapsedMs(), times, allEnded);
        if (state.Done) return state.Site ? std::optional(ids[*state.Site]) : std::nullopt;
        if (!cancel.Sleep(std::chrono::milliseconds(100))) throw Cancelled("site choice cancelled");
    }
}

// The packed manifest is tried first, and only a 404 for it leads to the plain one; any other
// status than 200 throws at once.
std::string FetchManifest(IZqHttp& http, const WebAddress& dist, const CancelToken& cancel) {
    for (const bool packed : {true, false}) {
        const std::string name = std::string(ManifestName) + (packed ? ".gz" : "");
        ZqHttpResponse response = http.Open(dist.Resolve(name).ToString(), 0, -1, cancel);
        if (packed && response.Status == 404) continue;
        if (response.Status != 200) throw HttpStatusException(response.Status);

        std::string text;
        // The limit holds for the unpacked text, so a small download cannot grow beyond 64 MiB in
        // memory.
        GzipInflater inflater(ManifestLimit);
        const auto keep = [&](ByteView piece) {
            // Checked as the data arrives, so that an oversized manifest is never held whole.
            if (text.size() + piece.size() > ManifestLimit) throw DataError("manifest too large");
            text.append(AsText(piece));
        };
        std::vector<uint8_t> buffer(81920);
        try {
            while (const size_t count = response.Body ? response.Body->Read(buffer) : 0) {
                cancel.ThrowIfCancelled();
                if (packed) {
                    inflater.Feed(ByteView(buffer.data(), count), keep);
                } else {
                    keep(ByteView(buffer.data(), count));
                }
            }
            if (packed) inflater.Finish();
        } catch (const GzipLimitError&) {
            throw DataError("manifest too large");
        }
        return text;
    }
    throw HttpStatusException(404);
}

}  // namespace zq::ZqDistServers
