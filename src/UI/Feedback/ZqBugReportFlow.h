#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Cancellation.h"
#include "Base/Hook.h"
#include "Engine/Render/Image.h"
#include "Game/Feedback/ZqBugCooldown.h"
#include "Game/Feedback/ZqBugResult.h"
#include "UI/Feedback/ZqBugPictures.h"
#include "UI/Feedback/ZqBugReportWindow.h"

namespace zq {

class Element;
class Settings;
class ZqUi;

/// One bug report at a time, from the key press to the portal's answer: the capture at the end of the frame, the
/// window, the attachments encoded and the log masked on a worker, the upload on another, and the wait between
/// reports in the saved settings. The game gives it what it needs through hooks and calls `Frame` once a frame.
/// Main thread only, except for the two workers, which touch only the report's own data.
class ZqBugReportFlow {
public:
    static constexpr int BugWindowId = 1700;
    static constexpr std::string_view PrefBugNext = "zq.bugreport.next";

    struct Target {
        std::string Name;
        std::string Kind;
        std::optional<Image> CloseUp;
    };

    struct Hooks {
        /// The UI that the window opens on; none while there is no HUD, and then the key does nothing.
        Hook<ZqUi*()> Ui{"ZqBugReportFlow.Hooks.Ui"};
        /// The rect the window goes under; the UI's screen when not given.
        Hook<Element*()> Root{"ZqBugReportFlow.Hooks.Root"};
        /// The drawn frame, UI included.
        Hook<std::optional<Image>()> CaptureScreen{"ZqBugReportFlow.Hooks.CaptureScreen"};
        Hook<ZqBugAuto()> CollectAuto{"ZqBugReportFlow.Hooks.CollectAuto"};
        /// The selected target, with its close-up; the drawn frame is there for a crop, when it was captured.
        Hook<std::optional<Target>(const Image* full)> SelectedTarget{"ZqBugReportFlow.Hooks.SelectedTarget"};
        /// A line for the player in the system log.
        Hook<void(const std::string&)> SystemMessage{"ZqBugReportFlow.Hooks.SystemMessage"};
        Hook<void(const std::string&)> Warn{"ZqBugReportFlow.Hooks.Warn"};
        Hook<void(const std::string&)> Info{"ZqBugReportFlow.Hooks.Info"};
        Path LogFile;
        /// Names that the log must not show: the account, the system's user, the machine; asked for each report.
        Hook<std::vector<std::string>()> Words{"ZqBugReportFlow.Hooks.Words"};
        /// How the window tells the player to open a report; asked for each report.
        Hook<std::string()> KeyName{"ZqBugReportFlow.Hooks.KeyName"};
        Settings* Store = nullptr;
    };

    explicit ZqBugReportFlow(Hooks hooks);
    ~ZqBugReportFlow();

    void BugReportKey();
    void BugReportCommand(std::string_view text);
    void OpenBugReport();
    /// At the end of every frame.
    void Frame();

    bool BugReportOpen() const { return _bugWin && _bugWin->Open(); }
    ZqBugReportWindow* BugReportWindow() const { return _bugWin.get(); }
    const ZqBugCooldown& BugCooldown();
    static std::string BugWait(int seconds);
    bool Capturing() const { return _bugCapturing; }
    bool Sending() const { return _bugSending; }
    /// The attachments are still being prepared.
    bool Preparing() const { return _prepare.valid(); }

    std::optional<ZqBugResult> LastBugResult;

private:
    void Capture();
    void ShowBugWindow(std::shared_ptr<ZqBugReportWindow::Draft> draft, std::optional<Image> full,
                       std::optional<Image> close);
    void BugSend(const ZqBugPayload& payload);
    void Finish(const ZqBugResult& result, size_t files, size_t bytes) const;
    void Warn(const std::string& text) const;

    Hooks _hooks;
    std::unique_ptr<ZqBugReportWindow> _bugWin;
    std::optional<std::string> _bugPrefill;
    bool _bugCapturing = false;
    bool _bugSending = false;
    std::optional<ZqBugCooldown> _bugCooldown;
    std::vector<TexturePtr> _bugTextures;
    /// What the preparing worker made; the main thread puts it into the draft, so that the window never reads
    /// what a worker writes.
    struct Prepared {
        std::vector<std::pair<size_t, ZqBugPictures::Encoded>> Shots;
        Bytes Log;
        int32_t LogLines = 0;
    };
    std::future<Prepared> _prepare;
    /// The work of windows that went before theirs was done; kept so that replacing it never waits on it.
    std::vector<std::future<Prepared>> _abandoned;
    std::shared_ptr<ZqBugReportWindow::Draft> _preparing;
    /// Windows are told apart by their number, never by their address.
    uint64_t _windowSerial = 0;
    uint64_t _preparedFor = 0;
    struct Sent {
        ZqBugResult Result;
        std::string Error;
        size_t BodyBytes = 0;
    };
    struct Upload {
        uint64_t Window = 0;
        std::future<Sent> Result;
        size_t Files = 0;
    };
    /// A window that closed itself, freed at the next frame.
    std::unique_ptr<ZqBugReportWindow> _closed;
    std::optional<Upload> _upload;
    /// Ends a running upload when the flow goes, so that quitting does not wait for the portal.
    CancelSource _stop;
};

}  // namespace zq
