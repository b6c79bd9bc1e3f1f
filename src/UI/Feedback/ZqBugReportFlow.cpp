/*
 * Carries a report through its stages, which `Frame` moves along on the main thread. A key or
 * command only sets `_bugCapturing`; the next `Frame` captures, opens the window and starts a
 * worker for the attachments. `Frame` polls that worker, and later the upload that the window's
 * `Send` hook starts, and passes their results to the draft, the cooldown and the window.
 * `_windowSerial` ties each result to its window, as the player may close or replace that window
 * meanwhile.
 */
#include "UI/Feedback/ZqBugReportFlow.h"

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Render/Texture.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Game/Feedback/ZqBugUpload.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Settings.h"
#include "UI/Feedback/ZqBugPictures.h"
#include "UI/Kit/ZqUi.h"

namespace zq {
namespace {

template <class T>
bool Done(const std::future<T>& future) {
    // `valid` must be asked first, since waiting on an empty future is undefined. The zero timeout
    // makes this a poll that does not block the frame.
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The enum's value is the index, so the table must keep the order of `Kind`; a value past its end
// reads as "ServerError".
std::string_view KindName(ZqBugResult::Kind kind) {
    static constexpr std::string_view Names[] = {
        "Ok",      "Duplicate", "OkWithoutFiles", "NoConnection", "DailyLimit",  "TooOften", "Busy",
        "Blocked", "TooLarge",  "Unauthorized",   "Invalid",      "ServerError", "Full"};
    const auto index = static_cast<size_t>(kind);
    return index < std::size(Names) ? Names[index] : "ServerError";
}

}  // namespace

ZqBugReportFlow::ZqBugReportFlow(Hooks hooks) : _hooks(std::move(hooks)) {}

ZqBugReportFlow::~ZqBugReportFlow() {
    // The workers own copies of what they use; waiting here only keeps them from outliving the process's parts.
    _stop.Cancel();
    // The preparing workers get no stop token, so these waits last until their encoding and log
    // work is done.
    if (_prepare.valid()) _prepare.wait();
    for (const std::future<Prepared>& old : _abandoned)
        old.wait();
    if (_upload) _upload->Result.wait();
    if (_bugWin) _bugWin->Destroy();
}

// Loaded at the first call and kept: the key, the window's countdown and the upload's result all
// work on this one object. Without a store it starts from its default state.
const ZqBugCooldown& ZqBugReportFlow::BugCooldown() {
    if (!_bugCooldown) {
        if (_hooks.Store) {
            _bugCooldown = ZqBugUpload::StoredCooldown(*_hooks.Store);
        } else {
            _bugCooldown.emplace();
        }
    }
    return *_bugCooldown;
}

std::string ZqBugReportFlow::BugWait(int seconds) {
    return ZqBugReportWindow::Wait(seconds);
}

void ZqBugReportFlow::Warn(const std::string& text) const {
    if (_hooks.Warn) _hooks.Warn(text);
}

// An open window comes first, so it can be focused even while a report is sending or the wait is
// running. A remaining wait of 0 opens a new report; from 1 second on the player is told the time
// left instead.
void ZqBugReportFlow::BugReportKey() {
    if (BugReportOpen()) return _bugWin->Focus();
    const auto say = [this](const std::string& text) {
        if (_hooks.SystemMessage) _hooks.SystemMessage(text);
    };
    if (_bugSending) return say(ZqLang::T(901726, "Sending"));
    const int32_t left = BugCooldown().Remaining();
    if (left < 1) return OpenBugReport();
    say(ZqLang::F(901740, "Next report in %s", BugWait(left)));
}

void ZqBugReportFlow::BugReportCommand(std::string_view text) {
    const std::string typed(Trim(text));
    if (BugReportOpen()) {
        if (!typed.empty()) _bugWin->SetDescription(typed);
        _bugWin->Focus();
        return;
    }
    // Kept until the window exists, a frame or so later. A second command while a capture is
    // pending replaces the first one's text.
    _bugPrefill = typed.empty() ? std::nullopt : std::optional(typed);
    BugReportKey();
    // A refused key drops the text, so that a later report does not pick it up.
    if (!_bugCapturing) _bugPrefill.reset();
}

void ZqBugReportFlow::OpenBugReport() {
    if (BugReportOpen()) return _bugWin->Focus();
    if (_bugCapturing) return;
    if (!_hooks.Ui || !_hooks.Ui()) return;
    // Only a request: the picture is taken in `Frame`, when the frame is drawn.
    _bugCapturing = true;
}

void ZqBugReportFlow::Frame() {
    _closed.reset();
    // Only finished work is dropped, because destroying the last future of an unfinished
    // `std::async` task blocks until it ends.
    std::erase_if(_abandoned, [](const std::future<Prepared>& old) { return Done(old); });
    if (_bugCapturing) Capture();
    if (Done(_prepare)) {
        try {
            // `get` also empties `_prepare`, so this block runs once for each worker and
            // `Preparing` turns false.
            Prepared prepared = _prepare.get();
            // Only what the worker made goes in: the player may have unticked an attachment meanwhile.
            for (auto& [index, encoded] : prepared.Shots) {
                // The index is a position in the list that `ShowBugWindow` filled, so the draft's
                // shots must keep their order until the worker is done.
                ZqBugFile& shot = _preparing->Shots[index].File;
                shot.Data = std::move(encoded.Data);
                shot.Type = std::move(encoded.Type);
                shot.Name = std::move(encoded.Name);
            }
            _preparing->Log->Data = std::move(prepared.Log);
            _preparing->LogLines = prepared.LogLines;
        } catch (const std::exception& failure) {
            Warn(Format("report files: {0}", failure.what()));
        }
        _preparing.reset();
        // Reached after a failure too, so that the window does not wait for files that will not
        // come. A window opened or closed since then has moved the serial on and is left alone.
        if (_bugWin && _windowSerial == _preparedFor) _bugWin->SetReady();
        _preparedFor = 0;
    }
    if (_upload && Done(_upload->Result)) {
        Upload upload = std::move(*_upload);
        _upload.reset();
        // This answer stands when the worker threw, so the steps below run for every outcome.
        ZqBugResult result = ZqBugResult::Parse(0, {});
        size_t bodyBytes = 0;
        try {
            Sent sent = upload.Result.get();
            if (!sent.Error.empty()) Warn("report not sent: " + sent.Error);
            result = sent.Result;
            bodyBytes = sent.BodyBytes;
        } catch (const std::exception&) {
        }
        _bugSending = false;
        LastBugResult = result;
        // Applied before the window hears the result, since the window can ask for the new wait
        // through `CooldownLeft`.
        ZqBugUpload::Apply(result, BugCooldown());
        // A report sent from window 1 finds serial 2 once that window has closed, and 3 when
        // another is open. Its number then goes to the system log, while a refusal shows up only
        // in the line that `Finish` writes.
        if (_bugWin && _windowSerial == upload.Window) {
            _bugWin->ShowResult(result);
        } else if (result.Accepted() && _hooks.SystemMessage) {
            _hooks.SystemMessage(ZqLang::F(901727, "Report No. %s sent. Thank you!", std::to_string(result.Id)));
        }
        Finish(result, upload.Files, bodyBytes);
    }
}

// A hook that throws skips the ones after it, but what was already gathered stays and the window
// opens all the same.
void ZqBugReportFlow::Capture() {
    auto draft = std::make_shared<ZqBugReportWindow::Draft>();
    draft->Ready = false;
    std::optional<Image> full;
    std::optional<Image> close;
    try {
        if (_hooks.CaptureScreen) full = _hooks.CaptureScreen();
        // The facts come before the close-up, so that a failing close-up leaves them in the report.
        if (_hooks.CollectAuto) draft->Auto = _hooks.CollectAuto();
        const std::optional<Target> target =
            _hooks.SelectedTarget ? _hooks.SelectedTarget(full ? &*full : nullptr) : std::nullopt;
        if (target) {
            draft->TargetName = target->Name;
            draft->TargetKind = target->Kind;
            close = target->CloseUp;
        }
    } catch (const std::exception& failure) {
        Warn(Format("screenshot failed: {0}", failure.what()));
        close.reset();
    }
    _bugCapturing = false;
    ShowBugWindow(std::move(draft), std::move(full), std::move(close));
}

void ZqBugReportFlow::ShowBugWindow(std::shared_ptr<ZqBugReportWindow::Draft> draft, std::optional<Image> full,
                                    std::optional<Image> close) {
    _bugTextures.clear();
    // Names its picture by position, so that the worker can label its result without holding the
    // draft.
    struct Job {
        size_t Shot;
        Image Raw;
        bool PreferPng;
    };
    std::vector<Job> jobs;
    if (full) {
        // The preview and the encoder share the shrunk pixels. The preview is made first, because
        // the job then takes them by move.
        Image shrunk = ZqBugPictures::Shrink(*full, ZqBugReport::MaxShotWidth);
        full.reset();
        TexturePtr preview = Texture::FromImage("bug-screen", shrunk);
        _bugTextures.push_back(preview);
        draft->Shots.push_back({.File = {.Part = "screenshot", .Name = "screen.jpg", .Type = "image/jpeg"},
                                .Preview = preview,
                                .Label = ZqLang::T(901715, "Screenshot of the screen")});
        jobs.push_back({draft->Shots.size() - 1, std::move(shrunk), false});
    }
    if (close) {
        TexturePtr preview = Texture::FromImage("bug-close-up", *close);
        _bugTextures.push_back(preview);
        // Name and type are provisional: when the PNG is too large, `EncodeShot` returns a JPEG
        // with its own name, and `Frame` copies both over these.
        draft->Shots.push_back({.File = {.Part = "screenshot", .Name = "target.png", .Type = "image/png"},
                                .Preview = preview,
                                .Label = ZqLang::F(901716, "Close-up: %s", draft->TargetName),
                                .CloseUp = true});
        jobs.push_back({draft->Shots.size() - 1, std::move(*close), true});
    }
    draft->Log = ZqBugFile{.Part = "log", .Name = "Player.log", .Type = "text/plain"};

    if (_bugWin) _bugWin->Destroy();
    ZqUi* ui = _hooks.Ui ? _hooks.Ui() : nullptr;
    if (!ui) return;
    Element* root = _hooks.Root ? _hooks.Root() : nullptr;
    _bugWin = std::make_unique<ZqBugReportWindow>(*ui, root ? *root : ui->Screen, draft,
                                                  _hooks.KeyName ? _hooks.KeyName() : std::string("-"));
    // Counts up at opening and again at closing, so the first window has number 1 and 0 can stand
    // for no window.
    ++_windowSerial;
    _bugWin->CooldownLeft = [this] { return BugCooldown().Remaining(); };
    _bugWin->Send = [this](const ZqBugPayload& payload) { BugSend(payload); };
    _bugWin->Closed = [this] {
        _bugTextures.clear();
        // The window is inside its own Close: it goes at the next frame.
        _closed = std::move(_bugWin);
        ++_windowSerial;
    };
    _bugWin->Show();
    if (_bugPrefill) _bugWin->SetDescription(*_bugPrefill);
    _bugPrefill.reset();

    // The encoding and the log's tail run on a worker, on copies of plain data (no texture, no draft); the results
    // reach the draft on this thread.
    const std::string header = draft->Auto.Block();
    const std::vector<std::string> secrets = draft->Link.Secrets();
    // Assigning over a running task's future would block here until it ended. Once moved aside,
    // its result is not read, and its draft is no longer the one in `_preparing`.
    if (_prepare.valid()) _abandoned.push_back(std::move(_prepare));
    _preparing = draft;
    _preparedFor = _windowSerial;
    // The explicit launch policy matters: a deferred task would not report ready to `Done`. The
    // `Words` hook is called while the capture list is built, so it runs on the main thread.
    _prepare =
        std::async(std::launch::async, [jobs = std::move(jobs), header, secrets, log = _hooks.LogFile,
                                        words = _hooks.Words ? _hooks.Words() : std::vector<std::string>()]() mutable {
            Prepared prepared;
            for (Job& job : jobs)
                prepared.Shots.emplace_back(job.Shot, ZqBugPictures::EncodeShot(job.Raw, job.PreferPng));
            ZqBugFile made = ZqBugFile::OfLog(header, log, words, secrets, &prepared.LogLines);
            prepared.Log = std::move(made.Data);
            return prepared;
        });
}

void ZqBugReportFlow::BugSend(const ZqBugPayload& payload) {
    ZqBugReportWindow* window = _bugWin.get();
    // The link of now, not of the capture: the launcher may have renewed the token in between.
    const ZqBugLink link = ZqBugLink::Current();
    // A refused send is answered at once, without an upload, and leaves the cooldown as it was.
    if (_bugSending || !link.CanSend()) {
        if (window) window->ShowResult(ZqBugResult::Parse(0, {}));
        return;
    }
    _bugSending = true;
    // The task holds its own link, payload and stop token, so the window may close during the
    // upload. Without a window the number is 0, which matches none, and the answer goes the way of
    // a closed window's.
    _upload = Upload{.Window = window ? _windowSerial : 0,
                     .Result = std::async(std::launch::async,
                                          [link, payload, stop = _stop.Token()] {
                                              Sent sent;
                                              sent.Result =
                                                  ZqBugUpload::Send(link, payload, &sent.Error, &sent.BodyBytes, stop);
                                              return sent;
                                          }),
                     .Files = payload.Sent().size()};
}

// Result `Ok` with number 42, no retry time and 2 files reads "report: Ok no. 42 (2 file(s),
// ...)", ending in the size. The size is that of 0 bytes when the upload's worker threw.
void ZqBugReportFlow::Finish(const ZqBugResult& result, size_t files, size_t bytes) const {
    if (!_hooks.Info) return;
    _hooks.Info(Format("report: {0}{1}{2} ({3} file(s), {4})", KindName(result.What),
                       result.Id >= 1 ? Format(" no. {0}", result.Id) : std::string(),
                       result.RetryAfter >= 1 ? Format(", retry after {0} s", result.RetryAfter) : std::string(), files,
                       ZqBugReport::Size(static_cast<int64_t>(bytes))));
}

}  // namespace zq
