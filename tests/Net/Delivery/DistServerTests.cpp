/*
 * Checks how the list of distribution sites is configured, how addresses are derived from a site,
 * how a site is chosen and how its manifest is fetched. The list is state shared by the whole
 * process: `Configure` replaces it, the lookups read it, and the fixture sets it up before a test
 * and restores the defaults afterwards. The choice is tested twice, first as a pure decision on
 * given times and then with real probes on a thread pool. Fetching runs against a fake site that
 * answers 404 for what was not put there.
 */
#include <gmock/gmock.h>

#include "Base/Json.h"
#include "Base/Task.h"
#include "Base/ThreadPool.h"
#include "Net/Delivery/DeliveryErrors.h"
#include "Net/Delivery/ZqContentManifest.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Net/Delivery/ZqWiki.h"
#include "Platform/Gzip.h"
#include "Platform/Settings.h"
#include "Support/Net/FakeContentSite.h"

namespace zq {
namespace {

using testing::HasSubstr;
namespace Dist = ZqDistServers;

/// Two regions on hosts of a test domain, restored afterwards.
struct DistFixture : testing::Test {
    DistFixture() {
        Dist::Configure({.Ids = {"eu", "kz"},
                         .Urls = {"https://eu.sites.test/", "https://kz.sites.test/"},
                         .OtherHosts = {"sites.test"}});
    }
    // The configuration outlives the fixture object, so without this the test hosts would leak
    // into later tests.
    ~DistFixture() override { Dist::Configure(Dist::Defaults()); }

    // Gives the address that a probe of this site asks for, so that a test can place an answer
    // exactly there.
    static std::string ProbeUrl(std::string_view id) {
        return Dist::Dist(Dist::Site(id)).Resolve("manifest-android.json").ToString();
    }
};

TEST_F(DistFixture, TheWikiIsOnTheRegionsSiteInTheGivenLanguage) {
    // A region that is not configured falls back to the first site, and an empty language leaves
    // the query out altogether.
    const struct {
        std::string Region, Lang, Url;
    } cases[] = {
        {"kz", "uk", "https://kz.sites.test/wiki?lang=uk"},
        {"xx", "en", "https://eu.sites.test/wiki?lang=en"},
        {"eu", "", "https://eu.sites.test/wiki"},
        // A language code never adds a parameter of its own.
        {"eu", "en&x=1 #", "https://eu.sites.test/wiki?lang=en%26x%3D1%20%23"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ZqWiki::Url(each.Region, each.Lang), each.Url) << each.Region << " " << each.Lang;
}

TEST_F(DistFixture, KnowsWhereEachSiteKeepsItsThings) {
    EXPECT_EQ(Dist::Site("kz").Host, "kz.sites.test");
    // An id that is not in the list yields the first configured site and not an error.
    for (const std::string_view unknown : {"EU", "", "xx"})
        EXPECT_EQ(Dist::Site(unknown).Host, "eu.sites.test");
    EXPECT_EQ(Dist::Dist(Dist::Site("eu")).ToString(), "https://eu.sites.test/dist/");

    // The relay address takes `wss` for `https` and `ws` for `http`, and keeps the port and the
    // path. Trailing slashes are reduced to one before the relay path is added: `/game/eu//`
    // becomes `/game/eu/play/v1/`.
    const struct {
        std::string Site, Relay;
    } relays[] = {
        {"https://eu.sites.test/", "wss://eu.sites.test/play/v1/"},
        {"http://127.0.0.1:8080/", "ws://127.0.0.1:8080/play/v1/"},
        {"https://h.test:8443/game/eu//", "wss://h.test:8443/game/eu/play/v1/"},
    };
    for (const auto& [site, relay] : relays)
        EXPECT_EQ(Dist::RelayBase(*WebAddress::Parse(site)), relay);
}

TEST_F(DistFixture, AllowsOnlySecureOrLocalAddresses) {
    // Over `https` the host does not matter, but a query or a user name is refused. Plain `http`
    // passes only for loopback and private addresses. The private 172 block runs from 172.16 to
    // 172.31, so the cases with 15 and 32 lie just outside its two ends.
    const struct {
        std::string Url;
        bool Allowed;
    } cases[] = {
        {"https://anywhere.test/x", true},
        {"https://anywhere.test/x?a=1", false},
        {"http://localhost:1234/", true},
        {"http://127.0.0.5/", true},
        {"http://[::1]:80/", true},
        {"http://10.1.2.3/", true},
        {"http://172.31.255.255/", true},
        {"http://172.32.0.1/", false},
        {"http://172.15.0.1/", false},
        {"http://192.168.4.4/", true},
        {"http://8.8.8.8/", false},
        {"http://example.test/", false},
        {"https://user:pw@anywhere.test/", false},
        {"ftp://anywhere.test/", false},
        {"relative/path", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(Dist::Allowed(url), allowed) << url;
}

TEST_F(DistFixture, MovesOwnAppDownloadsOntoTheChosenSite) {
    const auto site = Dist::Site("eu");
    // The scheme and host come from the chosen site and the old port 444 is dropped, while the
    // path and the query are kept.
    EXPECT_EQ(Dist::ApkOnSite("https://kz.sites.test:444/app/zq.apk?v=2", site),
              "https://eu.sites.test/app/zq.apk?v=2");
    // This host is not a site of its own; it counts as one of ours because `OtherHosts` lists it.
    EXPECT_EQ(Dist::ApkOnSite("https://sites.test/zq.apk", site), "https://eu.sites.test/zq.apk");
    // A foreign host, an insecure scheme and a relative address are each returned unchanged.
    for (const std::string url : {"https://elsewhere.test/zq.apk", "http://kz.sites.test/zq.apk", "zq.apk"}) {
        EXPECT_EQ(Dist::ApkOnSite(url, site), url);
    }
    EXPECT_EQ(Dist::ApkOnSite(std::nullopt, site), std::nullopt);
}

TEST_F(DistFixture, PrefersTheFirstSiteWithinThreeSecondsAndOtherwiseTheFastest) {
    const struct {
        // Milliseconds since the probes began. The decision takes the time as a number, so the
        // test never has to wait.
        double Elapsed;
        // One time for each site, in the order of the list, with -1 for a probe that has no
        // result.
        std::vector<double> Times;
        // Tells a probe that failed from one that is still running, since both show -1. With no
        // result at 900 ms the choice ends at once if this is true; at 3050 ms it goes on waiting
        // if this is false.
        bool AllEnded;
        bool Done;
        std::optional<size_t> Site;
    } cases[] = {
        {2600, {2500, 500}, false, true, 0},  // the first site wins although the other was faster
        {2000, {-1, 500}, false, false, {}},  // still waiting for the first
        {3050, {-1, 1200}, false, true, 1},   // past three seconds the fastest finished probe wins
        {3050, {3500, 3400}, true, true, 1}, {3050, {-1, -1}, false, false, {}},
        {900, {-1, -1}, true, true, {}},  // every probe failed: no site, without waiting
        {8000, {-1, -1}, false, true, {}},   {3100, {4000, 4000}, true, true, 0},  // equal times go to the lower index
    };
    for (const auto& c : cases) {
        const Dist::ChoiceState state = Dist::Decide(c.Elapsed, c.Times, c.AllEnded);
        EXPECT_EQ(state.Done, c.Done) << c.Elapsed;
        EXPECT_EQ(state.Site, c.Site) << c.Elapsed;
    }
}

TEST_F(DistFixture, ChoosesASiteByProbingOnlyTheStartOfItsManifest) {
    auto site = std::make_shared<FakeContentSite>();
    // Larger than the range that a probe asks for, so a probe that wanted the whole manifest would
    // show in the requests below.
    site->Put(ProbeUrl("kz"), Bytes(400'000, 'k'));
    ThreadPool pool(2);
    EXPECT_EQ(Dist::ChooseAuto(site, {}, &pool), "kz");  // eu answers 404 and never wins
    for (const auto& request : site->Requests()) {
        EXPECT_EQ(request.From, 0);
        // Both ends of a range are inclusive, so 0 to 262143 is 262'144 bytes.
        EXPECT_EQ(request.To, 262143);
    }

    auto empty = std::make_shared<FakeContentSite>();
    EXPECT_EQ(Dist::ChooseAuto(empty, {}, &pool), std::nullopt);
    // Lets probes that may still be running on the pool finish before the objects of the test go
    // away.
    pool.WaitIdle();
}

TEST_F(DistFixture, FetchesTheCompressedManifestOrFallsBackToThePlainOne) {
    FakeContentSite site;
    const WebAddress dist = Dist::Dist(Dist::Site("eu"));
    const std::string gz = dist.Resolve("manifest-android.json.gz").ToString();
    const std::string plain = dist.Resolve("manifest-android.json").ToString();
    // Only the plain manifest exists at this point, so the request for the compressed one gets a
    // 404, and that is what leads to the fallback.
    site.Put(plain, ToBytes(AsBytes(std::string_view("\xEF\xBB\xBF{\"plain\": 1}"))));
    const std::string text = Dist::FetchManifest(site, dist, {});
    EXPECT_EQ(text, "\xEF\xBB\xBF{\"plain\": 1}");  // the byte order mark stays, and the reader refuses it
    EXPECT_THROW(ZqContentManifest::Parse(text), DataError);

    // Once the compressed manifest is there it is preferred, although the plain one still exists.
    site.Put(gz, Gzip(AsBytes(std::string_view("{\"packed\": 1}"))));
    EXPECT_EQ(Dist::FetchManifest(site, dist, {}), "{\"packed\": 1}");

    // Only a missing file leads to the plain manifest. A server error is passed on to the caller,
    // as the request count below confirms.
    site.Behave(gz).FailFirst = {500};
    try {
        Dist::FetchManifest(site, dist, {});
        FAIL();
    } catch (const HttpStatusException& error) {
        EXPECT_EQ(error.Status, 500);
    }
    EXPECT_EQ(site.RequestsOf(plain), 1u);  // only the first fetch fell back

    // Data that does not unpack is an error too, and does not lead to the plain manifest.
    site.Put(gz, ToBytes(AsBytes(std::string_view("not gzip"))));
    EXPECT_THROW(Dist::FetchManifest(site, dist, {}), DataError);
}

TEST_F(DistFixture, RefusesAManifestBeyondSixtyFourMebibytesAsItArrives) {
    FakeContentSite site;
    const WebAddress dist = Dist::Dist(Dist::Site("eu"));
    const std::string gz = dist.Resolve("manifest-android.json.gz").ToString();
    constexpr size_t Limit = 67108864;
    // Spaces pack very small, so it is the unpacked size that meets the limit: exactly 67108864
    // bytes pass and one more is refused. They also show that fetching returns the text without
    // parsing it.
    site.Put(gz, Gzip(Bytes(Limit, ' '), 1));
    EXPECT_EQ(Dist::FetchManifest(site, dist, {}).size(), Limit);
    site.Put(gz, Gzip(Bytes(Limit + 1, ' '), 1));
    EXPECT_THAT([&] { Dist::FetchManifest(site, dist, {}); },
                testing::ThrowsMessage<DataError>(HasSubstr("manifest too large")));
}

TEST_F(DistFixture, TakesItsSitesFromTheSettings) {
    // A site without an address makes the whole configuration fail, and the list from the fixture
    // stays in force.
    EXPECT_FALSE(Dist::Configure(MiniJson::Parse(R"({"sites": [{"id": "eu"}]})")));
    EXPECT_EQ(Dist::Site("eu").Host, "eu.sites.test");
    EXPECT_TRUE(Dist::Configure(MiniJson::Parse(R"({"sites": [{"id": "local", "url": "http://127.0.0.1:9000"}]})")));
    EXPECT_EQ(Dist::Site("local").ToString(), "http://127.0.0.1:9000/");

    Settings store;
    EXPECT_FALSE(Dist::Configure(store));
    // Broken JSON, an empty list and a document that is not an object all return false and leave
    // the `local` site from above in place.
    for (const char* bad : {"{\"sites\": [", R"({"sites": []})", "[1]"}) {
        store.SetString(Dist::SettingsKey, bad);
        EXPECT_FALSE(Dist::Configure(store)) << bad;
        EXPECT_EQ(Dist::Site("local").ToString(), "http://127.0.0.1:9000/") << bad;
    }
    store.SetString(Dist::SettingsKey, R"({"sites": [{"id": "na", "url": "https://na.games.test/zq"}],
                                           "otherHosts": ["Games.test"]})");
    EXPECT_TRUE(Dist::Configure(store));
    // The new list has no `eu`, so its first site answers. The address keeps its path and gains
    // the closing slash.
    EXPECT_EQ(Dist::Site("eu").ToString(), "https://na.games.test/zq/");
    // Host names are stored in lower case.
    EXPECT_EQ(Dist::Current().OtherHosts, std::vector<std::string>{"games.test"});
}

}  // namespace
}  // namespace zq
