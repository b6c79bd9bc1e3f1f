#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Json.h"
#include "Budget.h"
#include "Net/Delivery/ZqContentDiff.h"
#include "Net/Delivery/ZqContentIndex.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Gzip.h"
#include "Platform/WebAddress.h"
#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

/// Bytes that do not pack, quickly: a xorshift stream.
void FillNoise(std::span<uint8_t> bytes, uint64_t& state) {
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(bytes.data() + i, &state, 8);
    }
}

/// A published site: the blobs as the content's digests name them, and the packed manifest.
class Site {
public:
    struct Blob {
        std::string Path;
        Bytes Data;
        bool Gz = false;
    };

    /// Writes one file and keeps its entry; the data may go once it returns.
    void Add(const Blob& blob) {
        const std::string sha = ZqContentManifest::Sha256Hex(blob.Data);
        const Bytes stored = blob.Gz ? Gzip(blob.Data, 1) : Bytes();
        const Path file = _folder / "dist" / "blobs" / sha.substr(0, 2) / sha;
        _folder.Write(file.lexically_relative(_folder.Root()), blob.Gz ? ByteView(stored) : ByteView(blob.Data));
        Json entry = Json::Object({{"path", blob.Path}, {"size", blob.Data.size()}, {"sha256", sha}, {"gz", blob.Gz}});
        if (blob.Gz) entry.Set("csize", stored.size());
        _files.Add(entry);
        _blobs.push_back(file);
    }

    /// Publishes the manifest and starts a local server that serves the site; answers the manifest.
    ZqContentManifest Serve() {
        _text = MiniJson::Write(Json::Object({{"format", 3}, {"version", "1"}, {"files", _files}}));
        _folder.Write("dist/manifest-android.json.gz", Gzip(AsBytes(_text)));
        const Path ready = _folder / "ready";
        _server = std::make_unique<ChildProcess>(
            std::vector<std::string>{(SampleGameFolder() / "zqserver").string(), "--data", SampleGameFolder().string(),
                                     "--state", (_folder / "state").string(), "--port", "0", "--admin-port", "0",
                                     "--web-port", "0", "--site", _folder.Root().string()},
            ready.string());
        if (!Eventually([&] { return Files::ReadText(ready).find("zqserver web: ") != std::string::npos; }))
            throw std::runtime_error("the local server did not start");
        const std::string text = Files::ReadText(ready);
        const size_t at = text.find("zqserver web: ") + 14;
        _address = text.substr(at, text.find('\n', at) - at);
        return ZqContentManifest::Parse(_text);
    }

    WebAddress Dist() const { return WebAddress::Parse(_address)->Resolve("dist/"); }
    const std::vector<Path>& Blobs() const { return _blobs; }
    const std::string& Text() const { return _text; }
    const Path& Root() const { return _folder.Root(); }

private:
    TempDir _folder;
    Json _files = Json::Array();
    std::vector<Path> _blobs;
    std::string _text;
    std::string _address;
    std::unique_ptr<ChildProcess> _server;
};

/// Installs the whole manifest into an empty folder, as the launcher's download does.
void Install(const Site& site, const ZqContentManifest& manifest, const Path& root) {
    const auto index = ZqContentIndex::Load(root);
    const ZqContentDiff diff = ZqContentDiff::Compute(manifest, root, index.get(), {}, nullptr, {});
    ZqContentUpdater updater(std::make_shared<ZqHttpClient>(30), site.Dist(), manifest, root, index);
    updater.Run(diff, site.Text(), {});
}

int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

/// The most that the resident size grew above its start while `work` ran, sampled every few milliseconds.
int64_t ResidentGrowth(const std::function<void()>& work) {
    const int64_t start = ResidentBytes();
    std::atomic<int64_t> peak = start;
    std::atomic<bool> done = false;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max<int64_t>(peak, ResidentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    work();
    done = true;
    sampler.join();
    return peak - start;
}

double WallMsOf(const std::string& command) {
    const Stopwatch clock;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    return clock.ElapsedMs();
}

}  // namespace

ZQ_BUDGET("delivery: install") {
    constexpr int FileCount = 2'000;
    constexpr size_t FileSize = 512 << 10;  // 2,000 of them make 1 GB
    Site site;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    Bytes data(FileSize);
    for (int i = 0; i < FileCount; ++i) {
        FillNoise(data, state);
        site.Add({.Path = Format("Assets/pack{0}/file{1}.bin", i % 40, i), .Data = data});
    }
    const ZqContentManifest manifest = site.Serve();

    // The reference fetches the same blobs with curl's parallel transfers and then digests them with openssl. It opens
    // no more connections at once than the local server's web side lets one address hold (32): it turns the rest away.
    constexpr int Connections = 32;
    TempDir fetched;
    {
        std::ofstream config((fetched / "curl.conf").string());
        for (size_t i = 0; i < site.Blobs().size(); ++i) {
            const std::string rel = site.Blobs()[i].lexically_relative(site.Root()).generic_string();
            config << "url = \"" << site.Dist().Resolve("../" + rel).ToString() << "\"\n";
            config << "output = \"" << (fetched / Format("b{0}", i)).string() << "\"\n";
        }
    }
    const double curlMs =
        WallMsOf(Format("curl --parallel --parallel-max {0} --silent --no-progress-meter --fail --config '{1}'",
                        Connections, (fetched / "curl.conf").string()));
    const double digestMs = WallMsOf(
        Format("find '{0}' -name 'b*' -print0 | xargs -0 openssl dgst -sha256 > /dev/null", fetched.Root().string()));
    std::filesystem::remove_all(fetched.Root());

    TempDir content;
    const Stopwatch clock;
    Install(site, manifest, content.Root());
    report.AtMostTimes("delivery: install 1 GB in 2,000 files over loopback", clock.ElapsedMs(), curlMs + digestMs, 1.3,
                       "ms");
}

ZQ_BUDGET("delivery: memory") {
    // One large blob as it lies, and one that unpacks to a large file: neither may be held in memory.
    Site site;
    uint64_t state = 0x2545F4914F6CDD1Dull;
    {
        Bytes large(768 << 20);
        FillNoise(large, state);
        site.Add({.Path = "Assets/large.bin", .Data = large});
    }
    site.Add({.Path = "Assets/packed.bin", .Data = Bytes(256 << 20, 7), .Gz = true});
    const ZqContentManifest manifest = site.Serve();
    TempDir content;
    const int64_t growth = ResidentGrowth([&] { Install(site, manifest, content.Root()); });
    report.AtMost("delivery: memory growth installing 768 MB and 256 MB packed blobs", growth / 1048576.0, 64, "MB");
}

ZQ_BUDGET("delivery: no-change check") {
    constexpr int FileCount = 50'000;
    TempDir content;
    Json files = Json::Array();
    for (int i = 0; i < FileCount; ++i) {
        const std::string path = Format("Data/d{0}/f{1}.txt", i % 500, i);
        const std::string text = Format("file {0}", i);
        content.Write(path, text);
        files.Add(Json::Object(
            {{"path", path}, {"size", text.size()}, {"sha256", ZqContentManifest::Sha256Hex(AsBytes(text))}}));
    }
    const ZqContentManifest manifest =
        ZqContentManifest::Parse(MiniJson::Write(Json::Object({{"format", 3}, {"version", "1"}, {"files", files}})));
    const ZqContentDiff::Hasher hasher = [](const std::string&, const Path& full) {
        return ZqContentManifest::Sha256File(full);
    };
    {
        // The first check hashes every file and keeps what it learnt in the index.
        const auto index = ZqContentIndex::Load(content.Root());
        ZqContentDiff::Compute(manifest, content.Root(), index.get(), hasher, nullptr, {});
        index->Save();
    }
    int upToDate = 0;
    const double ours = BestWallMs([&] {
        const auto index = ZqContentIndex::Load(content.Root());
        upToDate = ZqContentDiff::Compute(manifest, content.Root(), index.get(), hasher, &manifest, {}).UpToDate;
    });
    const double find = BestWallMs(
        [&] { WallMsOf(Format("find '{0}' -type f -printf '%s %T@\\n' > /dev/null", content.Root().string())); });
    report.AtMostTimes("delivery: no-change check of 50,000 files", ours, find, 2, "ms");
    if (upToDate != FileCount) report.AtMost("delivery: files found up to date", FileCount - upToDate, 0, "missing");
}

}  // namespace zq
