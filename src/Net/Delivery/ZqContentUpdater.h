#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Base/Cancellation.h"
#include "Net/Delivery/ZqContentDiff.h"
#include "Platform/WebAddress.h"

namespace zq {

class IZqHttp;
class ThreadPool;
class ZqContentIndex;

/// Carries out one update of the content folder: every needed blob once, by several workers, verified, placed at
/// each path that carries it and recorded in the index; then the dropped files go and the manifest is kept as the
/// installed one. Made anew for each attempt. The counters may be read from any thread while it runs.
class ZqContentUpdater {
public:
    static constexpr std::string_view InstalledName = ".manifest-installed.json";
    static constexpr std::string_view WorkDir = ".dl";

    ZqContentUpdater(std::shared_ptr<IZqHttp> http, WebAddress dist, ZqContentManifest manifest, Path root,
                     std::shared_ptr<ZqContentIndex> index, ThreadPool* pool = nullptr);

    /// Returns when every needed file is installed. Throws the first failure that was not retried, or Cancelled
    /// ("update cancelled"). `manifestText` becomes the installed manifest.
    void Run(const ZqContentDiff& diff, const std::optional<std::string>& manifestText, const CancelToken& outer);

    /// Ends a running update. Called before Run, it makes Run end at once, cancelled: the launcher's worker may
    /// start Run only after the launcher has decided to stop.
    void Cancel();

    static bool Retryable(const std::exception_ptr& error);
    /// The length of a part file, at most `stored`; 0 when it cannot be read.
    static int64_t PartLen(const Path& part, int64_t stored);

    int64_t BytesDone() const { return _done.load(); }
    int64_t BytesTotal() const { return _total.load(); }
    int FilesDone() const { return _filesDone.load(); }
    int FilesTotal() const { return _filesTotal.load(); }
    /// "Kind: message" of the last failure of a blob, retried or final.
    std::string LastError() const;

    int Parallel = 4;
    int Attempts = 5;
    std::function<double(int attempt)> RetryDelay = [](int attempt) { return std::min(30, 4 * attempt + 2); };
    std::function<void(const std::string&)> Log;

private:
    using Group = std::vector<ZqContentManifest::FileEntry>;
    struct RunState;

    void Work(RunState& run);
    void One(const Group& same, const Path& work, const CancelToken& cancel);
    void Install(const Path& raw, const Group& same);
    void SaveIndex();
    void SetLastError(const std::exception_ptr& error);

    std::shared_ptr<IZqHttp> _http;
    WebAddress _dist;
    ZqContentManifest _manifest;
    Path _root;
    std::shared_ptr<ZqContentIndex> _index;
    ThreadPool* _pool;

    mutable std::mutex _lock;  // guards _cancel, _cancelBeforeRun and _lastError
    std::shared_ptr<CancelSource> _cancel;
    bool _cancelBeforeRun = false;
    std::string _lastError;

    std::atomic<int64_t> _done = 0;
    std::atomic<int64_t> _total = 0;
    std::atomic<int> _filesDone = 0;
    std::atomic<int> _filesTotal = 0;
};

}  // namespace zq
