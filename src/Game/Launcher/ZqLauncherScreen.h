#pragma once

#include <optional>
#include <string>

namespace zq {

/// The steps of the start-up launcher.
enum class ZqBootstrapStep { SignIn, Busy, Confirm, Downloading, WaitWifi, Error, ApkOld, Ready, Hidden };

/// What one step shows, decided by the launcher's flow; the screen only draws it.
struct ZqLauncherView {
    ZqBootstrapStep Step = ZqBootstrapStep::SignIn;
    std::string Title;
    std::string Status;
    std::optional<std::string> Primary;    ///< the button's text, when it is shown
    std::optional<std::string> Secondary;  ///< likewise
    bool ServerRow = false;
    bool SignInRow = false;
    bool RegisterLink = false;
    bool ProgressBar = false;
    bool WifiToggle = false;
    bool DevPortal = false;  ///< moves the buttons lower
};

/// The launcher's screen: the flow asks it to show a step and reads what the player typed and ticked. Its buttons
/// call the launcher's handlers.
class ZqLauncherScreen {
public:
    virtual ~ZqLauncherScreen() = default;

    virtual void Show(const ZqLauncherView& view) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    /// `fraction` is clamped to 0..1.
    virtual void SetBar(double fraction, const std::string& text) = 0;
    /// Colours the site button of this choice: 0 for automatic, i for the i-th region.
    virtual void SetServerChoice(int index) = 0;

    virtual std::string Login() const = 0;
    virtual std::string Password() const = 0;
    virtual void ClearPassword() = 0;
    virtual bool RememberLogin() const = 0;
    virtual bool WifiOnly() const = 0;
};

}  // namespace zq
