/*
 * Brings the content folder in line with the server's manifest and shows the progress.
 * CheckContent fetches the manifest, has Compare work out the difference on a worker, and then
 * ends in Ready, an install or a question to the player; Offline takes over when the fetch fails.
 * Install and SpaceOk work from the _manifest, _index and _diff that CheckContent leaves behind,
 * so a check has to come first. TickContent reads the counters that the workers advance and moves
 * the screen. StartJob is given the Safe wrappers, which turn leftover exceptions into an error
 * with a retry.
 */
#include <cmath>

#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Base/ScopeExit.h"
#include "Base/Text.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Net/Delivery/DeliveryErrors.h"
#include "Net/Delivery/ZqContentIndex.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Net/Delivery/ZqHttp.h"

namespace zq {
namespace {

std::string Kind(const std::exception_ptr& error) {
    return DescribeDeliveryError(error);
}

// Goes into the text the player reads, whereas Kind goes to the log. Rethrowing is the way to get
// at the exception behind an exception_ptr.
std::string Message(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown";
    }
}

}  // namespace

// A negative count means unknown, as FreeBytes reports it, and reads "?". Units are binary:
// 1572864 gives "1.5 MB" and 1610612736 gives "1.50 GB".
std::string ZqBootstrap::Mb(int64_t bytes) {
    if (bytes < 0) return "?";
    if (bytes < 1073741824) return Format("{0:0.0} MB", static_cast<double>(bytes) / 1048576);
    return Format("{0:0.00} GB", static_cast<double>(bytes) / 1073741824);
}

std::string ZqBootstrap::Eta(double seconds) {
    // Filters infinity, NaN and anything over 100 hours before the cast below, which is undefined
    // for values an int64_t cannot hold.
    if (!std::isfinite(seconds) || seconds > 360000) return "…";
    const auto whole = static_cast<int64_t>(std::max(0.0, seconds));
    // 3725 seconds give "1:02:05"; below an hour the hours are left out, so 65 seconds give
    // "1:05".
    if (whole >= 3600) return Format("{0}:{1:00}:{2:00}", whole / 3600, whole / 60 % 60, whole % 60);
    return Format("{0}:{1:00}", whole / 60, whole % 60);
}

// A missing manifest and an unreadable one both come back as nothing, so callers treat a damaged
// file like a first install; only the second leaves a warning.
std::optional<ZqContentManifest> ZqBootstrap::LoadInstalled() const {
    const Path file = _services.Root / ZqContentUpdater::InstalledName;
    try {
        if (!Files::IsFile(file)) return std::nullopt;
        return ZqContentManifest::Parse(Files::ReadText(file));
    } catch (const std::exception& error) {
        Console::Warning("[zq boot] installed manifest: {0}", error.what());
        return std::nullopt;
    }
}

// Compares the raw text and not the parsed manifest, so a manifest that differs only in layout
// still counts as new. A read error counts as different, which leads to an install rather than a
// false "ready".
bool ZqBootstrap::SameText(const std::string& text) const {
    try {
        const Path file = _services.Root / ZqContentUpdater::InstalledName;
        return Files::IsFile(file) && AsText(Files::ReadBytes(file)) == text;
    } catch (const std::exception&) {
        return false;
    }
}

int64_t ZqBootstrap::FreeBytes() const {
    // The disk of the app's files, unless the content was put on another one, which is the disk the download fills.
    const Path relative = _services.Root.lexically_relative(_services.AppFiles);
    // A root below the app's files gives a relative path such as "content"; one elsewhere starts
    // with "..", and one that cannot be related gives an empty path. The last two ask about the
    // root's own disk.
    const bool inside = !_services.AppFiles.empty() && !relative.empty() && *relative.begin() != "..";
    try {
        const std::optional<uint64_t> free = _services.FreeSpace(inside ? _services.AppFiles : _services.Root);
        if (free) return static_cast<int64_t>(*free);
        Console::Warning("[zq boot] free space: unknown");
    } catch (const std::exception& error) {
        Console::Warning("[zq boot] free space: {0}", error.what());
    }
    // Unknown, which SpaceOk lets pass and Mb prints as "?".
    return -1;
}

// Only a network reported as Metered holds a download back, and only while the player has Wi-Fi
// only ticked.
bool ZqBootstrap::WifiOk() const {
    return !_screen.WifiOnly() || _services.Reachability() != Device::Network::Metered;
}

void ZqBootstrap::ShowNeed() {
    Show(Step::Confirm, S("need", Mb(_diff.DownloadBytes()), Mb(FreeBytes())));
}

// Answers whether the install may go on; when it may not, the error is already on screen and the
// caller just returns. The retry measures again and leads to the confirm step, not straight into
// the download.
bool ZqBootstrap::SpaceOk() {
    int64_t largest = 0;
    for (const ZqContentManifest::FileEntry& file : _diff.Need)
        largest = std::max(largest, file.Stored() + file.Size);
    // Room for the whole install, plus four times the largest single file counted both as stored
    // and unpacked, plus the fixed reserve. A largest file of 10 MB stored and 30 MB unpacked adds
    // 160 MB.
    const int64_t needed = _diff.InstallBytes() + 4 * largest + SpaceReserve;
    const int64_t free = FreeBytes();
    if (free < 0 || free >= needed) return true;
    Console::Warning("[zq boot] free space {0}, needed {1}", Mb(free), Mb(needed));
    Fail(S("nospace", Mb(needed), Mb(free)), [this] {
        if (SpaceOk()) ShowNeed();
    });
    return false;
}

Task<ZqContentDiff> ZqBootstrap::Compare(std::shared_ptr<const ZqContentManifest> previous, bool count,
                                         CancelToken cancel) {
    // The lambda holds its own copies and shared pointers, so the worker does not reach into the
    // launcher's members while the main flow may replace them. The counter is passed only for the
    // first scan, whose progress TickContent shows.
    co_return co_await OnWorker(
        [manifest = _manifest, root = _services.Root, index = _index, previous, counter = count ? _scanDone : nullptr,
         cancel] {
            const ZqContentDiff::Hasher hasher = [cancel](const std::string&, const Path& full) {
                return ZqContentManifest::Sha256File(full, {}, [&cancel] { return cancel.IsCancelled(); });
            };
            // The last callback does two jobs: it counts a step for the progress bar and answers
            // whether to stop.
            return ZqContentDiff::Compute(*manifest, root, index.get(), hasher, previous.get(), [counter, cancel] {
                if (counter) ++*counter;
                return cancel.IsCancelled();
            });
        },
        cancel);
}

Task<> ZqBootstrap::CheckContent(CancelToken cancel) {
    Show(Step::Busy, S("manifest"));
    std::string text;
    // Kept for after the handler, because co_await is not allowed inside a catch block and Offline
    // has to be awaited.
    std::exception_ptr unreachable;
    try {
        text = co_await OnWorker(
            [http = _services.Http, dist = _dist, cancel] { return ZqDistServers::FetchManifest(*http, dist, cancel); },
            cancel);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        unreachable = std::current_exception();
    }
    if (unreachable) {
        co_await Offline(unreachable, cancel);
        co_return;
    }

    // A parse error is not caught here and does not lead to Offline; it goes up to
    // CheckContentSafe.
    _manifest = std::make_shared<const ZqContentManifest>(ZqContentManifest::Parse(text));
    // The exact text is kept beside the parsed form: SameText compares it and the updater is
    // handed it.
    _manifestText = text;
    Console::Info("[zq boot] manifest {0}: {1} files, {2}, minApk {3}", _manifest->Version, _manifest->Files.size(),
                  Mb(_manifest->TotalSize()), _manifest->MinApk.value_or("-"));
    // Checked before any file is looked at, so an app that is too old neither scans nor downloads.
    if (_manifest->ApkTooOld(_services.AppVersion)) {
        _apkUrl = ZqDistServers::ApkOnSite(_manifest->Apk ? _manifest->Apk->Url : std::nullopt, _site);
        Show(Step::ApkOld, S("apk_old", _services.AppVersion, _manifest->MinApk.value_or("")));
        co_return;
    }

    Files::CreateFolders(_services.Root);
    _index = ZqContentIndex::Load(_services.Root);
    std::optional<ZqContentManifest> installed = LoadInstalled();
    const auto previous = installed ? std::make_shared<const ZqContentManifest>(std::move(*installed)) : nullptr;
    *_scanDone = 0;
    _scanTotal = static_cast<int64_t>(_manifest->Files.size());
    Show(Step::Busy, S("scan", 0, _scanTotal));
    _diff = co_await Compare(previous, true, cancel);
    try {
        _index->Save();
    } catch (const std::exception&) {
        // A lost save costs a rehash next time.
    }
    Console::Info("[zq boot] files: {0} up to date, {1} to download ({2}), {3} obsolete", _diff.UpToDate,
                  _diff.Need.size(), Mb(_diff.DownloadBytes()), _diff.Obsolete.size());

    if (_diff.Need.empty()) {
        // With nothing to download, an install still runs if obsolete files remain, no installed
        // manifest could be read, or its text differs from the server's.
        if (_diff.Obsolete.empty() && previous && SameText(_manifestText)) {
            Show(Step::Ready, S("ready"));
        } else {
            co_await Install(cancel);
        }
        co_return;
    }
    if (!SpaceOk()) co_return;
    // A small update starts without asking if the network allows it; a larger one, or any on a
    // network that WifiOk refuses, waits for the player.
    if (_diff.DownloadBytes() <= AutoInstallLimit && WifiOk()) {
        co_await Install(cancel);
    } else {
        ShowNeed();
    }
}

// Lets the player in without the server's manifest, but only with a ticket in hand, sign-in in use
// and every file of the installed manifest in place. Obsolete files do not matter here.
Task<> ZqBootstrap::Offline(std::exception_ptr failure, CancelToken cancel) {
    Console::Warning("[zq boot] manifest: {0}", Kind(failure));
    std::optional<ZqContentManifest> installed = LoadInstalled();
    if (installed && !_services.Options.NoSignIn && _ticket) {
        const ZqContentDiff diff = co_await OnWorker(
            [manifest = *installed, root = _services.Root] {
                const auto index = ZqContentIndex::Load(root);
                return ZqContentDiff::Compute(manifest, root, index.get(), {}, nullptr, {});
            },
            cancel);
        if (diff.Need.empty()) {
            _manifest = std::make_shared<const ZqContentManifest>(std::move(*installed));
            Show(Step::Ready, S("ready"));
            co_return;
        }
    }
    std::string text = S("network");
    try {
        // Rethrown to recover its type: a server that answered with an error status gets its own
        // text, such as "HTTP 503", and everything else stays a connection problem.
        std::rethrow_exception(failure);
    } catch (const HttpStatusException& error) {
        text = S("server_error", Format("HTTP {0}", error.Status));
    } catch (...) {
    }
    Fail(text, [this] { StartJob(&ZqBootstrap::CheckContentSafe); });
}

Task<> ZqBootstrap::CheckContentSafe(CancelToken cancel) {
    try {
        co_await CheckContent(cancel);
    } catch (const Cancelled&) {
    } catch (const std::exception&) {
        Console::Warning("[zq boot] {0}", Kind(std::current_exception()));
        Fail(S("network"), [this] { StartJob(&ZqBootstrap::CheckContentSafe); });
    }
}

void ZqBootstrap::OnDownload() {
    // The pending job is tested first, so a press during a running job cannot put the space error
    // over its screen.
    if (_job.IsPending() || !SpaceOk()) return;
    StartJob(&ZqBootstrap::InstallSafe);
}

// Runs from the download button, from CheckContent for small updates and from TickContent once
// Wi-Fi is back. An updater left from before marks a repeated attempt.
Task<> ZqBootstrap::Install(CancelToken cancel) {
    if (!WifiOk()) {
        Show(Step::WaitWifi, S("waitwifi"));
        co_return;
    }
    if (_updater) {
        // What the earlier attempt finished is not fetched again.
        std::optional<ZqContentManifest> installed = LoadInstalled();
        const auto previous = installed ? std::make_shared<const ZqContentManifest>(std::move(*installed)) : nullptr;
        // No counting this time, so the scan counter keeps its value.
        _diff = co_await Compare(previous, false, cancel);
    }
    _updater = std::make_shared<ZqContentUpdater>(_services.Http, _dist, *_manifest, _services.Root, _index);
    _updater->Log = [](const std::string& line) { Console::Info(line); };
    if (_services.RetryDelay) _updater->RetryDelay = _services.RetryDelay;
    // Samples of an earlier attempt would spoil the speed, since the new updater counts its own
    // bytes.
    _speed.clear();
    Show(Step::Downloading, S("downloading"));
    const double start = _services.RealTime();
    // Awake only while the updater runs: the guard gives the screen back however the install ends.
    // A copy, since the guard may run as the launcher goes and takes its services with it.
    const auto keepAwake = _services.KeepAwake;
    keepAwake(true);
    const ScopeExit sleepAgain([keepAwake] { keepAwake(false); });

    std::exception_ptr failure;
    try {
        co_await RunOnWorker(
            [updater = _updater, diff = _diff, text = _manifestText, cancel] { updater->Run(diff, text, cancel); });
    } catch (const Cancelled&) {
        // TickContent cancels the updater when Wi-Fi is lost and sets WaitWifi itself, so the wait
        // screen must stay and no error may replace it.
        if (_step == Step::WaitWifi || cancel.IsCancelled()) co_return;
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancel was pressed as the last file went in: the screen stays where Cancel put it.
    if (cancel.IsCancelled()) co_return;
    if (failure) {
        Console::Warning("[zq boot] download failed after {0}: {1}", Mb(_updater->BytesDone()), Kind(failure));
        Fail(S("dl_error", Message(failure)), [this] { OnDownload(); });
        co_return;
    }
    Console::Info("[zq boot] content {0} installed: {1} files, {2} in {3:0} s", _manifest->Version,
                  _updater->FilesDone(), Mb(_updater->BytesDone()), _services.RealTime() - start);
    // Everything is in place, so no later step should find files still listed as needed.
    _diff = ZqContentDiff();
    Show(Step::Ready, S("ready"));
}

Task<> ZqBootstrap::InstallSafe(CancelToken cancel) {
    try {
        co_await Install(cancel);
    } catch (const Cancelled&) {
    } catch (const std::exception&) {
        Console::Warning("[zq boot] {0}", Kind(std::current_exception()));
        Fail(S("dl_error", Message(std::current_exception())), [this] { OnDownload(); });
    }
}

void ZqBootstrap::TickContent() {
    const double now = _services.RealTime();
    if (_step == Step::Busy) {
        const int64_t done = *_scanDone;
        // The text and bar change only strictly between start and end, so the status set before
        // the scan stays until the first file is counted. 100 of 400 files fill a quarter.
        if (_scanTotal >= 1 && done >= 1 && done < _scanTotal) {
            _screen.SetStatus(S("scan", done, _scanTotal));
            _status = S("scan", done, _scanTotal);
            _screen.SetBar(static_cast<double>(done) / static_cast<double>(_scanTotal), "");
        }
    } else if (_step == Step::WaitWifi) {
        // At most one attempt a second, since OnDownload may return without leaving this step.
        if (WifiOk() && now > _nextCheck) {
            _nextCheck = now + 1;
            OnDownload();
        }
    } else if (_step == Step::Downloading && _updater) {
        if (!WifiOk()) {
            _updater->Cancel();
            Show(Step::WaitWifi, S("waitwifi"));
            return;
        }
        const int64_t done = _updater->BytesDone();
        const int64_t total = std::max<int64_t>(1, _updater->BytesTotal());
        _speed.emplace_back(now, done);
        // Keeps about five seconds of samples, but at least two, so the speed follows recent
        // changes and a long pause still leaves a pair to measure.
        while (_speed.size() > 2 && now - _speed.front().first > 5)
            _speed.pop_front();
        double rate = 0;
        // Too short a span gives no rate. From 20 MB at second 10 to 60 MB at second 14 it is 10
        // MB/s, and with 100 MB to go Eta shows "0:10".
        if (now - _speed.front().first > 0.5) rate = (done - _speed.front().second) / (now - _speed.front().first);
        const std::string left = rate > 1 ? Eta(static_cast<double>(total - done) / rate) : "…";
        _screen.SetBar(static_cast<double>(done) / static_cast<double>(total),
                       S("progress", Mb(done), Mb(total), Mb(std::max<int64_t>(0, static_cast<int64_t>(rate))), left));
    }
}

// Stops the updater first, then saves the index; an exception must not get in the way of quitting.
void ZqBootstrap::OnQuit() {
    try {
        if (_updater) _updater->Cancel();
        if (_index) _index->Save();
    } catch (const std::exception&) {
        // The next start hashes again what this save would have kept.
    }
}

}  // namespace zq
