#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Cancellation.h"
#include "Platform/WebAddress.h"

namespace zq {

class IZqHttp;
class Json;
class Settings;
class ThreadPool;

/// What the launcher knows of the distribution sites, one per region: where each one and its download folder are,
/// its relay address, which addresses the launcher may use at all, the automatic choice of the fastest site and
/// the fetch of a site's manifest. The table is set at start-up, from the settings, and only read afterwards.
namespace ZqDistServers {

inline constexpr std::string_view ManifestName = "manifest-android.json";

struct Table {
    std::vector<std::string> Ids;         ///< region codes; the first is preferred
    std::vector<std::string> Urls;        ///< absolute https site addresses ending in "/", in the order of Ids
    std::vector<std::string> OtherHosts;  ///< further host names of the operator's own
};

/// The built-in table: placeholders that a deployment replaces through its settings.
Table Defaults();
/// Replaces the table; for start-up and tests.
void Configure(Table table);
/// Reads {"sites": [{"id": ..., "url": ...}], "otherHosts": [...]}; what is missing or malformed keeps the table as
/// it was, and the answer says whether anything was taken.
bool Configure(const Json& settings);
/// The settings key under which an operator keeps that table, as JSON text.
inline constexpr std::string_view SettingsKey = "zq.distSites";
/// Takes the table from that key of `store` when it holds one; a malformed one is logged and keeps the table.
bool Configure(const Settings& store);
const Table& Current();

/// The site of a region code; an unknown one gives the first.
WebAddress Site(std::string_view id);
WebAddress Dist(const WebAddress& site);
/// "wss://host[:port]/path/play/v1/" for an https site, "ws://..." otherwise.
std::string RelayBase(const WebAddress& site);
/// Moves an app download address of the operator's own sites onto the chosen site.
std::optional<std::string> ApkOnSite(const std::optional<std::string>& url, const std::optional<WebAddress>& site);
/// Whether the launcher may fetch from this address: https, or http to this machine or a private network.
bool Allowed(std::string_view url);

/// The region whose site delivered its speed probe first, preferring the first site; nothing when none did in time.
/// Throws Cancelled when `cancel` fires while it waits.
std::optional<std::string> ChooseAuto(std::shared_ptr<IZqHttp> http, const CancelToken& cancel,
                                      ThreadPool* pool = nullptr);

/// The decision rule of ChooseAuto, applied to the probe times so far (-1 when unmeasured).
struct ChoiceState {
    bool Done = false;
    std::optional<size_t> Site;
};
ChoiceState Decide(double elapsedMs, const std::vector<double>& times, bool allEnded);

/// The manifest text of a download folder: the gzip one first, the plain one after its 404; at most 64 MiB.
/// Throws HttpStatusException, DataError ("manifest too large", corrupt gzip), HttpError and Cancelled.
std::string FetchManifest(IZqHttp& http, const WebAddress& dist, const CancelToken& cancel);

}  // namespace ZqDistServers

}  // namespace zq
