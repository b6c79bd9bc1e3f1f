/*
 * Brings the content folder to the state of a new manifest. Run groups the needed files by digest,
 * and the workers take the groups one by one from a shared counter: One fetches and verifies the
 * blob, with retries, and Install puts it at each of its paths. The first failure stops all
 * workers and ends Run; the work folder then stays, so a later run can continue its part files.
 * Only after every group has succeeded are obsolete files deleted, the work folder removed and the
 * installed manifest written, in that order.
 */
#include "Net/Delivery/ZqContentUpdater.h"

#include <filesystem>
#include <map>

#include "Base/Format.h"
#include "Base/Task.h"
#include "Base/ThreadPool.h"
#include "Net/Delivery/ZqBlobFetcher.h"
#include "Net/Delivery/ZqContentFiles.h"
#include "Net/Delivery/ZqContentIndex.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Http.h"

namespace zq {

/// What the workers of one run share.
struct ZqContentUpdater::RunState {
    std::vector<Group> Groups;
    // Starts at -1 because a worker increments before it reads, so the first one gets 0.
    std::atomic<int> Next = -1;
    std::mutex FailureLock;
    std::exception_ptr Failure;
    std::atomic<bool> Failed = false;
    Path Work;
    CancelToken Cancel;
    std::atomic<int64_t> LastSaveMs = 0;
};

ZqContentUpdater::ZqContentUpdater(std::shared_ptr<IZqHttp> http, WebAddress dist, ZqContentManifest manifest,
                                   Path root, std::shared_ptr<ZqContentIndex> index, ThreadPool* pool)
    : _http(std::move(http)),
      _dist(std::move(dist)),
      _manifest(std::move(manifest)),
      _root(std::move(root)),
      _index(std::move(index)),
      _pool(pool ? pool : &ThreadPool::Shared()) {}

std::string ZqContentUpdater::LastError() const {
    const std::lock_guard lock(_lock);
    return _lastError;
}

void ZqContentUpdater::SetLastError(const std::exception_ptr& error) {
    std::string text = DescribeDeliveryError(error);
    const std::lock_guard lock(_lock);
    _lastError = std::move(text);
}

void ZqContentUpdater::Cancel() {
    std::shared_ptr<CancelSource> source;
    {
        // Run publishes its source under the same lock, so a cancel either finds the source or
        // leaves the flag that Run reads. The source is cancelled only after the lock is released,
        // so nothing that reacts to it runs under the lock.
        const std::lock_guard lock(_lock);
        source = _cancel;
        if (!source) _cancelBeforeRun = true;
    }
    if (source) source->Cancel();
}

// A busy server, a broken connection or a disk error may pass, while refused access or a status
// such as 404 would only repeat. Handlers are tried from the top, so a base class must stay below
// its derived types.
bool ZqContentUpdater::Retryable(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const HttpStatusException& e) {
        return e.Status == 408 || e.Status == 416 || e.Status == 429 || e.Status >= 500;
    } catch (const ContentIoError&) {
        return true;
    } catch (const FileError& e) {
        return !e.IsAccessRefused();
    } catch (const HttpError&) {
        return true;
    } catch (const std::filesystem::filesystem_error& e) {
        return e.code() != std::errc::permission_denied;
    } catch (...) {
        return false;
    }
}

int64_t ZqContentUpdater::PartLen(const Path& part, int64_t stored) {
    try {
        const std::optional<Files::Info> info = Files::Stat(part);
        return info ? std::min(static_cast<int64_t>(info->Size), stored) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void ZqContentUpdater::SaveIndex() {
    try {
        _index->Save();
    } catch (const std::exception&) {
        // A lost save costs a rehash at the next check, never the update.
    }
}

void ZqContentUpdater::Run(const ZqContentDiff& diff, const std::optional<std::string>& manifestText,
                           const CancelToken& outer) {
    auto source = std::make_shared<CancelSource>(outer);
    {
        const std::lock_guard lock(_lock);
        _cancel = source;
        if (_cancelBeforeRun) source->Cancel();
    }
    RunState run;
    run.Cancel = source->Token();
    run.Work = _root / WorkDir;
    Files::CreateFolders(run.Work);

    std::map<std::string, size_t> groupOf;
    for (const ZqContentManifest::FileEntry& entry : diff.Need) {
        // The map holds an index, since growing the vector may move its groups. For the digests A,
        // B, A the groups become {A, A} and {B}, with A at 0 and B at 1, and A is fetched once.
        const auto [found, added] = groupOf.try_emplace(entry.Sha256, run.Groups.size());
        if (added) run.Groups.emplace_back();
        run.Groups[found->second].push_back(entry);
    }
    int64_t total = 0;
    for (const Group& group : run.Groups) {
        total += group.front().Stored();
        // Bytes that an earlier run left count as done from the start.
        _done += PartLen(run.Work / (group.front().Sha256 + ".part"), group.front().Stored());
    }
    _total = total;
    _filesTotal = static_cast<int>(diff.Need.size());
    run.LastSaveMs = SteadyNowMs();

    _pool->ParallelFor(static_cast<size_t>(std::max(1, Parallel)), [&](size_t) { Work(run); });
    // Saved even when a worker failed, so the files already in place need not be hashed again.
    SaveIndex();

    if (run.Failure) {
        // Asks only the outer token: Work cancels the run's own source after any failure, so
        // asking that one would report every failure as a cancel.
        bool cancelled = outer.IsCancelled();
        try {
            std::rethrow_exception(run.Failure);
        } catch (const Cancelled&) {
            cancelled = true;
        } catch (...) {
        }
        if (cancelled) throw Cancelled("update cancelled");
        std::rethrow_exception(run.Failure);
    }
    // Catches a cancel that made no worker throw, for example when there was nothing to download.
    run.Cancel.ThrowIfCancelled();

    for (const std::string& path : diff.Obsolete) {
        if (!ZqContentManifest::SafeRel(path)) continue;
        // What cannot be deleted is left behind with its entry.
        if (Files::Remove(ZqContentFiles::Full(_root, path))) _index->Remove(path);
    }
    SaveIndex();
    // The work folder goes before the installed manifest is written: a start that finds the new manifest in place
    // takes the folder for complete and looks no further, so a kill between the two must not leave the folder.
    std::error_code ignored;
    std::filesystem::remove_all(run.Work, ignored);
    if (manifestText) ZqContentFiles::WriteAtomic(_root / InstalledName, AsBytes(*manifestText));
}

void ZqContentUpdater::Work(RunState& run) {
    constexpr int64_t SaveEveryMs = 20'000;
    while (true) {
        const int index = ++run.Next;
        if (index >= static_cast<int>(run.Groups.size()) || run.Failed) return;
        try {
            One(run.Groups[static_cast<size_t>(index)], run.Work, run.Cancel);
        } catch (...) {
            {
                const std::lock_guard lock(run.FailureLock);
                // Kept before Cancel is called: the cancel makes the other workers throw
                // Cancelled, and one of those could otherwise be taken for the first failure.
                if (!run.Failure) run.Failure = std::current_exception();
                run.Failed = true;
            }
            Cancel();
            return;
        }
        if (SteadyNowMs() - run.LastSaveMs > SaveEveryMs) {
            run.LastSaveMs = SteadyNowMs();
            SaveIndex();
        }
    }
}

void ZqContentUpdater::One(const Group& same, const Path& work, const CancelToken& cancel) {
    const ZqContentManifest::FileEntry& first = same.front();
    const Path part = work / (first.Sha256 + ".part");
    const std::string url = _manifest.BlobUrl(_dist, first.Sha256).ToString();
    // What this blob has added to _done so far. It starts from the value that Run counted, and
    // each correction below adds only the difference: with 1000 bytes counted and the part gone
    // after a failure, _done drops by 1000.
    int64_t counted = PartLen(part, first.Stored());
    const auto progress = [&](int64_t bytes) {
        _done += bytes;
        counted += bytes;
    };
    for (int attempt = 1;; ++attempt) {
        cancel.ThrowIfCancelled();
        try {
            ZqBlobFetcher::DownloadPart(*_http, url, part, first.Stored(), progress, cancel);
            const Path raw = ZqBlobFetcher::VerifyPart(part, first.Size, first.Sha256, first.Gz, cancel);
            _done += first.Stored() - counted;
            counted = first.Stored();
            Install(raw, same);
            return;
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            // An error that comes after a cancel is reported as the cancel and is neither recorded
            // nor retried.
            cancel.ThrowIfCancelled();
            SetLastError(error);
            if (attempt >= Attempts || !Retryable(error)) throw;
            const int64_t length = PartLen(part, first.Stored());
            _done += length - counted;
            counted = length;
            if (Log) {
                std::string message;
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    message = e.what();
                }
                Log(Format("[zq boot] blob {0}: {1} (try {2} of {3})", first.Sha256.substr(0, 12), message, attempt,
                           Attempts));
            }
            // In seconds; the default waits 6, 10, 14 and 18 between the five tries. Less than 1
            // means no wait at all.
            if (const double delay = RetryDelay ? RetryDelay(attempt) : 0; delay >= 1) {
                if (!cancel.Sleep(std::chrono::milliseconds(static_cast<int64_t>(delay * 1000)))) throw Cancelled();
            }
        }
    }
}

void ZqContentUpdater::Install(const Path& raw, const Group& same) {
    for (size_t i = 0; i < same.size(); ++i) {
        const ZqContentManifest::FileEntry& entry = same[i];
        const Path target = ZqContentFiles::Full(_root, entry.Path);
        Files::CreateFolders(target.parent_path());
        // Each path but the last gets a copy and the last takes the verified file itself, so three
        // paths cost two copies.
        if (i + 1 < same.size()) {
            // The copy is made in the work folder: beside the target it could land on a content file of that name
            // with ".tmp" added, and a kill would leave it in the content folder.
            Path copy = raw;
            copy.replace_extension(".copy");
            std::filesystem::copy_file(raw, copy, std::filesystem::copy_options::overwrite_existing);
            ZqContentFiles::MoveReplace(copy, target);
        } else {
            ZqContentFiles::MoveReplace(raw, target);
        }
        // Set takes size and write time from the disk, so the file must already be in place.
        _index->Set(entry.Path, target, entry.Sha256);
        ++_filesDone;
    }
}

}  // namespace zq
