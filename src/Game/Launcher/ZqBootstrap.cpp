/*
 * Takes the player from the sign-in page to the running game. A coroutine job picks a site, signs
 * in, fetches a play ticket and goes on to the content check, while the button handlers start that
 * job, cancel it or move past it. Both sides change the page through `Show`, and the step it
 * stores decides what the next press means. Play hands the ticket to the relay first and only then
 * enables and resumes the game. From then on the per-frame tick stops following content and
 * watches for a refused ticket, which it renews quietly or answers with the sign-in page.
 */
#include "Game/Launcher/ZqBootstrap.h"

#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Game/Launcher/ZqBootstrapTexts.h"
#include "Game/Text/ZqLang.h"
#include "Net/Delivery/DeliveryErrors.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Net/Delivery/ZqHttp.h"
#include "Net/Relay/ZqRelay.h"
#include "Platform/Settings.h"

namespace zq {

ZqBootstrap::ZqBootstrap(Services services, ZqLauncherScreen& screen)
    : _services(std::move(services)), _screen(screen) {}

// The updater has its own cancel beside the job's token, so both are told to stop before the
// members that their work uses are destroyed.
ZqBootstrap::~ZqBootstrap() {
    if (_cancel) _cancel->Cancel();
    if (_updater) _updater->Cancel();
}

std::string ZqBootstrap::S(std::string_view key) const {
    return std::string(ZqBootstrapTexts::Text(_services.Lang, key));
}

bool ZqBootstrap::Wanted(bool phone, bool batch) {
    // A batch run needs the explicit argument even on a phone: phone and batch without it give
    // false, while phone alone gives true.
    if (batch && !ZqBootstrapArgs::HasArg("-zqBootstrap")) return false;
    return phone || ZqBootstrapArgs::HasArg("-zqBootstrap");
}

bool ZqBootstrap::Hold(Host host, std::function<void()> resume) {
    // Once Play has let the game go, a later call leaves the game untouched. The caller then has
    // to carry on by itself, because `resume` is not kept.
    if (_done) return false;
    _host = std::move(host);
    _resume = std::move(resume);
    _host->SetEnabled(false);
    return true;
}

void ZqBootstrap::Start() {
    // The launcher's own client was made with the built-in agent; those made from now on name the app's version.
    ZqHttpClient::SetUserAgent("ZQVantor-android/" + _services.AppVersion);
    // The language is captured by value and not through `this`, so the relay can still call this
    // after the launcher is destroyed.
    ZqRelay::SetExpiredText([lang = _services.Lang] { return std::string(ZqBootstrapTexts::Text(lang, "expired")); });
    ZqRelay::Notes().SetSink([](const std::string& line) { Console::Info(line); });
    _server = _services.Store->GetString(PrefServer, "auto");
    const auto& ids = ZqDistServers::Current().Ids;
    // A saved site that is no longer in the list falls back to "auto", so the search below finds
    // every other value.
    if (_server != "auto" && std::find(ids.begin(), ids.end(), _server) == ids.end()) _server = "auto";
    const auto& options = _services.Options;
    Console::Info("[zq boot] content root {0}, app {1}, server {2}{3}{4}", _services.Root.string(),
                  _services.AppVersion, _server, options.DevDist ? ", dev content " + *options.DevDist : "",
                  options.NoSignIn ? ", no sign-in" : "");
    // Position 0 on the screen is "auto" and the sites follow it, so the site at index 2 of the
    // list is choice 3. `OnServer` undoes the same shift.
    OnServer(_server == "auto" ? 0 : static_cast<int>(std::find(ids.begin(), ids.end(), _server) - ids.begin()) + 1);
    Show(Step::SignIn, options.DevDist ? S("dev", *options.DevDist) : "");
    // Without sign-in there is no button press to wait for, so the job starts at once.
    if (options.NoSignIn) StartJob(&ZqBootstrap::Flow);
}

void ZqBootstrap::Show(Step step, const std::string& text) {
    _step = step;
    ZqLauncherView view{.Step = step};
    // A hidden launcher needs neither texts nor a bar, and it has no row in the table below.
    // `_status` keeps the last text shown.
    if (step == Step::Hidden) {
        _screen.Show(view);
        return;
    }
    _status = text;
    const bool devPortal = _services.Options.DevPortal.has_value();
    const bool signInUsed = !_services.Options.NoSignIn;
    struct Layout {
        const char* Title;
        const char* Primary;
        const char* Secondary;
    };
    // Indexed by the numeric value of the step, so the rows must stay in the order of the enum's
    // values and a new visible step needs its own row. A null pointer means that the step has no
    // such button.
    static constexpr Layout Layouts[] = {
        {"head_signin", "signin", nullptr}, {"head_data", nullptr, "back"},   {"head_data", "download", "back"},
        {"head_data", nullptr, "cancel"},   {"head_data", nullptr, "cancel"}, {"head_data", "retry", "back"},
        {"head_app", "update_app", "back"}, {"head_data", "play", nullptr},
    };
    const Layout& layout = Layouts[static_cast<size_t>(step)];
    view.Title = S(layout.Title);
    view.Status = text;
    view.DevPortal = devPortal;
    // The update button appears only when there is an address to open.
    if (layout.Primary && (step != Step::ApkOld || _apkUrl)) view.Primary = S(layout.Primary);
    // "Back" leads to the sign-in page, so it is left out when sign-in is not used. The two
    // download steps keep their button, since there it means cancel.
    if (layout.Secondary && (signInUsed || step == Step::Downloading || step == Step::WaitWifi)) {
        view.Secondary = S(layout.Secondary);
    }
    view.ServerRow = step == Step::SignIn && !devPortal;
    view.SignInRow = step == Step::SignIn;
    view.RegisterLink = step == Step::SignIn && !devPortal;
    view.ProgressBar = step == Step::Busy || step == Step::Downloading || step == Step::WaitWifi;
    view.WifiToggle = step == Step::Confirm || step == Step::Downloading || step == Step::WaitWifi;
    _screen.Show(view);
    if (step == Step::WaitWifi && _updater) {
        // The divisor is at least 1, so an empty total gives 0 and not a division by zero; 30 of
        // 120 bytes gives 0.25.
        _screen.SetBar(static_cast<double>(_updater->BytesDone()) / std::max<int64_t>(1, _updater->BytesTotal()), "");
    } else if (step != Step::Downloading) {
        _screen.SetBar(0, "");
    }
}

void ZqBootstrap::Fail(const std::string& text, std::function<void()> retry) {
    _retry = std::move(retry);
    Show(Step::Error, text);
}

// Replaces `_job`, so it may be called only while no job is pending; `OnSignIn` checks this first.
void ZqBootstrap::StartJob(Task<> (ZqBootstrap::*job)(CancelToken)) {
    // The previous source is dropped without a cancel: its job has ended.
    _cancel = std::make_unique<CancelSource>();
    _job = (this->*job)(_cancel->Token());
}

void ZqBootstrap::OnPrimary() {
    switch (_step) {
        case Step::SignIn: return OnSignIn();
        case Step::Confirm: return OnDownload();
        case Step::Error:
            // The callback is taken out before it runs, because it may fail again and store a new
            // one in `_retry`.
            if (auto retry = std::exchange(_retry, nullptr)) retry();
            return;
        case Step::ApkOld:
            if (_apkUrl && ZqDistServers::Allowed(*_apkUrl)) _services.OpenUrl(*_apkUrl);
            return;
        case Step::Ready: return OnPlay();
        default: return;
    }
}

void ZqBootstrap::OnSecondary() {
    switch (_step) {
        case Step::Busy:
        case Step::Confirm:
        case Step::Error:
        case Step::ApkOld:
            // The cancelled job ends with `Cancelled`, which `Flow` swallows without touching the
            // screen, so the page shown next stays.
            if (_cancel) _cancel->Cancel();
            Show(Step::SignIn, "");
            return;
        case Step::Downloading:
        case Step::WaitWifi:
            // Stopping a download returns to the content offer and not to the sign-in page; the
            // portal client and the ticket are kept.
            if (_updater) _updater->Cancel();
            if (_cancel) _cancel->Cancel();
            ShowNeed();
            return;
        default: return;
    }
}

void ZqBootstrap::OnSignIn() {
    // A job cancelled by Back stays pending until its worker returns, and a press before that is
    // ignored.
    if (_job.IsPending()) return;
    if (IsBlank(_screen.Login()) || _screen.Password().empty()) {
        Show(Step::SignIn, S("fill"));
        return;
    }
    Settings& store = *_services.Store;
    store.SetString(PrefServer, _server);
    store.SetInt(PrefRemember, _screen.RememberLogin() ? 1 : 0);
    // Without "remember" an empty string is written, which also erases a login saved earlier.
    store.SetString(PrefLogin, _screen.RememberLogin() ? std::string(Trim(_screen.Login())) : std::string());
    store.Flush();
    StartJob(&ZqBootstrap::Flow);
}

void ZqBootstrap::OnServer(int index) {
    const auto& ids = ZqDistServers::Current().Ids;
    if (index < 0 || index > static_cast<int>(ids.size())) return;
    _server = index == 0 ? "auto" : ids[static_cast<size_t>(index - 1)];
    _screen.SetServerChoice(index);
}

void ZqBootstrap::OnRegister() {
    if (_services.Options.DevPortal) return;
    // "auto" is not a site and has no address of its own, so registration opens the "eu" one.
    _services.OpenUrl(ZqDistServers::Site(_server == "auto" ? "eu" : _server).Resolve("register").ToString());
}

std::string ZqBootstrap::ErrorText(const ZqPortalClient::Result& result) const {
    const std::string code = result.Code.value_or("");
    if (code == "bad_login" || code == "bad_token") return S("bad_login");
    if (code == "rate_limited" || code == "too_many") return S("rate_limited");
    if (code == "no_access") return S("no_access");
    if (code == "network") return S("network");
    // Status 503 with code "busy" gives "HTTP 503 busy", and without a code "HTTP 503". With no
    // HTTP status the code stands alone.
    const std::string x =
        result.Status >= 1 ? Format("HTTP {0}{1}", result.Status, code.empty() ? "" : " " + code) : code;
    return S("server_error", x);
}

Task<> ZqBootstrap::Flow(CancelToken cancel) {
    try {
        std::string choice = _server;
        // Without sign-in nothing is probed: "auto" simply becomes "eu".
        if (_services.Options.NoSignIn && choice == "auto") choice = "eu";
        if (!_services.Options.DevPortal && choice == "auto") {
            Show(Step::Busy, S("choosing"));
            // A cancelled choice answers no site, and the flow must not read that as the fallback.
            const std::optional<std::string> chosen = co_await OnWorker(
                [http = _services.Http, cancel] { return ZqDistServers::ChooseAuto(http, cancel); }, cancel);
            if (chosen) {
                // Remembered so that a later start whose probing finds no site can use the last
                // one that worked out; "eu" serves when there is none.
                _services.Store->SetString(PrefServerAuto, *chosen);
                choice = *chosen;
            } else {
                choice = _services.Store->GetString(PrefServerAuto, "eu");
            }
        }
        _site = _services.Options.DevPortal ? *WebAddress::Parse(*_services.Options.DevPortal)
                                            : ZqDistServers::Site(choice);
        _dist = _services.Options.DevDist ? *WebAddress::Parse(*_services.Options.DevDist) : ZqDistServers::Dist(_site);
        Console::Info("[zq boot] server {0}: site {1}, content {2}", choice, _site.Host,
                      WebAddress::WithoutCredentials(_dist.ToString()));
        if (!_services.Options.NoSignIn) {
            Show(Step::Busy, S("signing"));
            // Login and password are passed by value, because the coroutine goes on using them
            // after the screen's fields may have changed. On false it has already shown the
            // reason.
            if (!co_await SignInAndTicket(_screen.Login(), _screen.Password(), cancel)) co_return;
        }
        // Reached only after a successful sign-in, or when none is needed; a refused one returns
        // above without clearing the field.
        _screen.ClearPassword();
        co_await CheckContent(cancel);
    } catch (const Cancelled&) {
        // Back, Cancel or the end of the launcher: the screen stays as it is.
    } catch (const std::exception& error) {
        Console::Warning("[zq boot] {0}", DescribeDeliveryError(std::current_exception()));
        Fail(S("network"), [this] { Show(Step::SignIn, ""); });
    }
}

Task<bool> ZqBootstrap::SignInAndTicket(std::string login, std::string password, CancelToken cancel) {
    // The password goes only where it cannot be read on the way: https, or http within this machine or a private
    // network.
    if (!ZqDistServers::Allowed(_site.ToString())) {
        Console::Warning("[zq boot] sign-in refused: {0} is not a secure site",
                         WebAddress::WithoutCredentials(_site.ToString()));
        Show(Step::SignIn, S("insecure"));
        co_return false;
    }
    _portal = std::make_shared<ZqPortalClient>(_services.Http, _site);
    // The worker holds its own reference to the client, so the client outlives the call even if
    // `_portal` is replaced meanwhile.
    const ZqPortalClient::Result result = co_await OnWorker(
        [portal = _portal, login, password, cancel] { return portal->SignIn(login, password, cancel); }, cancel);
    Console::Info("[zq boot] sign-in: {0}", result.Ok() ? "ok (" + result.State.value_or("") + ")" : result.ToString());
    if (!result.Ok()) {
        Show(Step::SignIn, ErrorText(result));
        co_return false;
    }
    // A correct password is not enough: the account must be approved. For any other state the
    // client is told to forget the sign-in, and only "pending" gets its own text.
    if (result.State != "approved") {
        _portal->Forget();
        Show(Step::SignIn, S(result.State == "pending" ? "pending" : "no_access"));
        co_return false;
    }
    ZqBugLink::SetCurrent(_portal->BugLink("android " + _services.AppVersion));
    co_return co_await NewTicket(cancel, true);
}

Task<bool> ZqBootstrap::NewTicket(CancelToken cancel, bool showErrors) {
    const ZqPortalClient::TicketResult result =
        co_await OnWorker([portal = _portal, cancel] { return portal->Ticket(cancel); }, cancel);
    Console::Info("[zq boot] play ticket: {0}", result.Ticket ? "issued" : result.Outcome.ToString());
    if (result.Ticket) {
        _ticket = result.Ticket;
        co_return true;
    }
    if (showErrors) Show(Step::SignIn, ErrorText(result.Outcome));
    co_return false;
}

void ZqBootstrap::OnPlay() {
    if (_step != Step::Ready) return;
    if (!_services.Options.NoSignIn && _ticket) {
        const std::string relay = ZqDistServers::RelayBase(_site);
        // The relay must accept the address and ticket before anything is released. On failure the
        // game stays held and the player returns to sign-in.
        if (!ZqRelay::Configure(relay, *_ticket)) {
            Console::Warning("[zq boot] the web connection address is not usable: {0}",
                             WebAddress::WithoutCredentials(relay));
            Fail(S("network"), [this] { Show(Step::SignIn, ""); });
            return;
        }
        ZqRelay::ClearRefusal();
        Console::Info("[zq net] connection to the servers: web connection {0}", ZqRelay::Base()->Host);
    }
    _ticket.reset();
    if (_services.Phone) ChooseGameLanguage();
    // Set before `resume` runs, so that a `Hold` made from inside it returns false and does not
    // stop the game again.
    _done = true;
    Show(Step::Hidden, "");
    std::function<void()> resume = std::exchange(_resume, nullptr);
    // After a renewed sign-in `_resume` is empty, because the game is already running; Play then
    // only hides the launcher.
    if (!resume || !_host) return;
    _host->SetEnabled(true);
    resume();
    if (_screen.RememberLogin()) {
        // Only an empty account is filled, so one that the player configured stays.
        if (std::string* account = _host->Account(); account && account->empty()) {
            *account = std::string(Trim(_screen.Login()));
        }
    }
}

void ZqBootstrap::ChooseGameLanguage() {
    // The content that was just installed may bring language files that were not there at start-up.
    ZqLang::Rescan();
    std::string code = _services.Store->GetString("zq.lang", "");
    if (!ZqLang::Valid(code)) code = ZqLang::FromSystem(_services.DeviceLanguage);
    ZqLang::Set(code);
}

void ZqBootstrap::Tick() {
    if (_done) return WatchTicket();
    TickContent();
}

void ZqBootstrap::WatchTicket() {
    if (_reauthBusy || _services.Options.NoSignIn || !_portal) return;
    const double now = _services.RealTime();
    if (now < _nextCheck) return;
    // Limits the relay check to about once a second, however high the frame rate.
    _nextCheck = now + 1;
    if (_step == Step::Hidden && ZqRelay::NeedsLauncher()) _background.Spawn(Reauth());
}

Task<> ZqBootstrap::Reauth() {
    _reauthBusy = true;
    // The destructor clears the flag on each way out, exceptions included; a flag left set would
    // end the ticket watch for good.
    struct Clear {
        bool& Flag;
        ~Clear() { Flag = false; }
    } clear{_reauthBusy};
    const std::string refusal = ZqRelay::LastRefusal();
    Console::Info("[zq boot] the play ticket was refused ({0}): getting a new one", refusal);
    // Only an expired ticket with a token still at hand is renewed silently. Other refusals, a
    // failed request or an unusable relay address fall through to the sign-in page.
    if (refusal == "ticket_expired" && _portal->HasToken()) {
        bool renewed = false;
        try {
            renewed = co_await NewTicket(CancelToken(), false);
        } catch (const std::exception&) {
            renewed = false;
        }
        if (renewed && ZqRelay::Configure(ZqDistServers::RelayBase(_site), *_ticket)) {
            _ticket.reset();
            ZqRelay::ClearRefusal();
            co_return;
        }
    }
    _portal->Forget();
    // Sends `Tick` back to content work and makes Play valid again once the job reaches Ready.
    _done = false;
    _resume = nullptr;
    Show(Step::SignIn, S("expired"));
}

}  // namespace zq
