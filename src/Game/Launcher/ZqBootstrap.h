#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/Cancellation.h"
#include "Base/Format.h"
#include "Base/Hook.h"
#include "Base/Scheduler.h"
#include "Base/Task.h"
#include "Game/Launcher/ZqBootstrapArgs.h"
#include "Game/Launcher/ZqLauncherScreen.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Net/Delivery/ZqContentDiff.h"
#include "Platform/Device.h"
#include "Platform/WebAddress.h"

namespace zq {

class IZqHttp;
class Settings;
class ZqContentIndex;
class ZqContentUpdater;

/// The start-up launcher: chooses a distribution site, signs the player in, gets a play ticket, brings the content
/// up to date, and on Play hands the ticket to the relay and lets the game start. Afterwards it stays hidden and
/// renews the ticket when the relay refuses it. Main thread only; its slow work runs on workers.
class ZqBootstrap {
public:
    using Step = ZqBootstrapStep;

    static constexpr std::string_view PrefServer = "zq.boot.server";
    static constexpr std::string_view PrefServerAuto = "zq.boot.serverAuto";
    static constexpr std::string_view PrefLogin = "zq.boot.login";
    static constexpr std::string_view PrefRemember = "zq.boot.remember";
    static constexpr std::string_view PrefWifi = "zq.boot.wifiOnly";

    static constexpr int64_t AutoInstallLimit = 52428799;
    static constexpr int64_t SpaceReserve = 209715200;

    /// What the launcher needs of the program around it, each behaviour given where it is made; tests replace each
    /// part.
    struct Services {
        std::shared_ptr<IZqHttp> Http;
        Settings* Store = nullptr;
        Hook<double()> RealTime;  ///< seconds
        Hook<Device::Network()> Reachability;
        Hook<std::optional<uint64_t>(const Path&)> FreeSpace;
        Hook<bool(std::string_view)> OpenUrl;
        std::string AppVersion;
        Path Root;  ///< the content folder
        /// The folder that the device gives the app for its files, which holds the content folder on a phone.
        Path AppFiles;
        ZqBootstrapArgs::LauncherOptions Options;
        std::string Lang = "en";
        bool Phone = false;
        /// The device's language tag, from which the game's language is chosen on the phone when none was saved.
        std::string DeviceLanguage = "en";
        /// Keeps the screen from sleeping (true) or gives it back to the system's setting (false).
        Hook<void(bool)> KeepAwake;
        /// The wait before another try of a blob. Only a test shortens it; the game keeps the updater's own waits,
        /// so it stays unset there.
        OptionalHook<double(int attempt)> RetryDelay;
    };

    /// The game, which the launcher holds back until Play.
    struct Host {
        Hook<void(bool enabled)> SetEnabled;
        /// The account of the game's configuration, which Play fills when it is empty.
        Hook<std::string*()> Account;
    };

    ZqBootstrap(Services services, ZqLauncherScreen& screen);
    ~ZqBootstrap();

    /// Whether a launcher runs before the game: on the phone, or with "-zqBootstrap".
    static bool Wanted(bool phone, bool batch);

    /// Holds the game until Play; false when the launcher has already let it go or is not wanted.
    bool Hold(Host host, std::function<void()> resume);

    /// The launcher's start-up: language, relay hooks, the saved choice, the first step.
    void Start();

    /// The per-frame work: progress while busy or downloading, the Wi-Fi wait and, once done, the ticket watch.
    void Tick();

    // The screen's buttons.
    void OnPrimary();
    void OnSecondary();
    void OnSignIn();
    void OnServer(int index);
    void OnRegister();
    void OnPlay();
    void OnDownload();
    /// The application quits: stop the download and keep the index.
    void OnQuit();

    Step CurrentStep() const { return _step; }
    const std::string& Status() const { return _status; }
    const std::string& ServerChoice() const { return _server; }
    bool Done() const { return _done; }
    bool JobRunning() const { return _job.IsPending(); }
    const ZqContentUpdater* Updater() const { return _updater.get(); }
    std::string S(std::string_view key) const;
    template <class... Args>
    std::string S(std::string_view key, const Args&... args) const;

    static std::string Mb(int64_t bytes);
    static std::string Eta(double seconds);

private:
    void Show(Step step, const std::string& text);
    void Fail(const std::string& text, std::function<void()> retry);
    void StartJob(Task<> (ZqBootstrap::*job)(CancelToken));
    std::string ErrorText(const ZqPortalClient::Result& result) const;
    void ChooseGameLanguage();

    /// Runs `job` on a worker and hands back its result, unless the job was cancelled meanwhile: a result that comes
    /// after Back or Cancel must not move the screen on.
    template <class Job, class Result = std::invoke_result_t<Job&>>
    static Task<Result> OnWorker(Job job, CancelToken cancel);

    Task<> Flow(CancelToken cancel);
    Task<bool> SignInAndTicket(std::string login, std::string password, CancelToken cancel);
    Task<bool> NewTicket(CancelToken cancel, bool showErrors);
    Task<> Reauth();

    Task<> CheckContent(CancelToken cancel);
    Task<> CheckContentSafe(CancelToken cancel);
    Task<> Offline(std::exception_ptr failure, CancelToken cancel);
    Task<> Install(CancelToken cancel);
    Task<> InstallSafe(CancelToken cancel);
    Task<ZqContentDiff> Compare(std::shared_ptr<const ZqContentManifest> previous, bool count, CancelToken cancel);
    bool SpaceOk();
    bool WifiOk() const;
    int64_t FreeBytes() const;
    std::optional<ZqContentManifest> LoadInstalled() const;
    bool SameText(const std::string& text) const;
    void ShowNeed();
    void TickContent();
    void WatchTicket();

    Services _services;
    ZqLauncherScreen& _screen;
    /// The game held back, from `Hold` on.
    std::optional<Host> _host;
    std::function<void()> _resume;
    bool _done = false;

    Step _step = Step::SignIn;
    std::string _status;
    std::string _server = "auto";
    std::shared_ptr<ZqPortalClient> _portal;
    WebAddress _site;
    WebAddress _dist;
    std::optional<std::string> _ticket;
    std::function<void()> _retry;
    std::optional<std::string> _apkUrl;
    double _nextCheck = 0;
    bool _reauthBusy = false;

    std::shared_ptr<const ZqContentManifest> _manifest;
    std::string _manifestText;
    std::shared_ptr<ZqContentIndex> _index;
    ZqContentDiff _diff;
    std::shared_ptr<ZqContentUpdater> _updater;
    std::shared_ptr<std::atomic<int64_t>> _scanDone = std::make_shared<std::atomic<int64_t>>(0);
    int64_t _scanTotal = 0;
    std::deque<std::pair<double, int64_t>> _speed;

    std::unique_ptr<CancelSource> _cancel;
    Task<> _job;
    TaskScope _background;  // last, so that its tasks end before the rest goes
};

template <class... Args>
std::string ZqBootstrap::S(std::string_view key, const Args&... args) const {
    return Format(S(key), args...);
}

template <class Job, class Result>
Task<Result> ZqBootstrap::OnWorker(Job job, CancelToken cancel) {
    if constexpr (std::is_void_v<Result>) {
        co_await RunOnWorker(std::move(job));
        cancel.ThrowIfCancelled();
    } else {
        Result result = co_await RunOnWorker(std::move(job));
        cancel.ThrowIfCancelled();
        co_return result;
    }
}

}  // namespace zq
