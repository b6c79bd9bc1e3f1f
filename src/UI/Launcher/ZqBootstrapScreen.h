#pragma once

#include <functional>
#include <string>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/TextLayout.h"
#include "Engine/Render/Resource.h"
#include "Game/Launcher/ZqLauncherScreen.h"

namespace zq {

class CanvasSystem;
class Canvas;
class Settings;
class Label;
class InputField;
class Toggle;
class CanvasImage;

/// The start-up launcher's own screen: a backdrop with the title, and a rounded panel with the step's title, the site
/// choice, the sign-in form, the status, a progress bar, the Wi-Fi toggle and the buttons. It draws what the flow
/// decides and passes the presses back; it holds no logic of its own. It owns its canvas.
class ZqBootstrapScreen final : public ZqLauncherScreen {
public:
    /// What the buttons do; the launcher binds them as it takes the screen.
    struct Actions {
        Hook<void()> Primary{"ZqBootstrapScreen.Primary"};
        Hook<void()> Secondary{"ZqBootstrapScreen.Secondary"};
        Hook<void()> Register{"ZqBootstrapScreen.Register"};
        Hook<void(int)> Server{"ZqBootstrapScreen.Server"};
    };

    static constexpr float PanelW = 560;
    static constexpr float Inner = 480;
    static constexpr float PanelSign = 600;
    static constexpr float PanelOther = 440;

    ZqBootstrapScreen(CanvasSystem& canvases, Settings& store, std::string lang, std::string appVersion);
    ~ZqBootstrapScreen() override;

    Actions On;

    void Show(const ZqLauncherView& view) override;
    void SetStatus(const std::string& text) override;
    void SetBar(double fraction, const std::string& text) override;
    void SetServerChoice(int index) override;
    std::string Login() const override;
    std::string Password() const override;
    void ClearPassword() override;
    bool RememberLogin() const override;
    bool WifiOnly() const override;

    Canvas& GetCanvas() const { return _canvas; }

    /// The rounded rectangle of corner radius 10 with a soft edge, as 32 by 32 RGBA bytes from the bottom row.
    static std::vector<uint8_t> RoundPixels();
    /// The shade over the backdrop's picture, as 256 by 1 RGBA bytes: clear on the left, and ever less so towards
    /// the right, where it hides the picture behind the panel.
    static std::vector<uint8_t> RampPixels();
    /// The name of the built-in picture behind the title; the backdrop is plain where the build has none.
    static constexpr std::string_view BackdropPicture = "ZqBoot/backdrop";

private:
    Element& Place(std::string name, Element& parent, float x, float y, float w, float h, bool centre);
    Label& TextAt(Element& parent, std::string_view text, float x, float y, float w, float h, float size,
                  TextAnchor alignment, bool centre);
    CanvasImage& Fill(Element& rect, uint32_t rgba, float alpha = 1);
    Element& Button(Element& parent, std::string name, std::string_view text, float x, float y, float w, float h,
                    float size, std::function<void()> click, Label** label = nullptr);
    InputField& Input(Element& parent, std::string_view placeholder, float x, float y, float w, bool password);
    Toggle& MakeToggle(Element& parent, std::string_view label, float x, float y, float w, Element** made);
    std::string S(std::string_view key) const;

    Settings& _store;
    std::string _lang;
    Canvas& _canvas;
    TexturePtr _roundTexture;
    TexturePtr _rampTexture;
    TexturePtr _backdropTexture;
    std::shared_ptr<const struct Sprite> _round;

    ElementHandle _panel, _serverRow, _signInRow, _barRow, _register, _wifi, _primary, _secondary, _barFill;
    Label* _title = nullptr;
    Label* _status = nullptr;
    Label* _barText = nullptr;
    Label* _primaryText = nullptr;
    Label* _secondaryText = nullptr;
    InputField* _login = nullptr;
    InputField* _password = nullptr;
    Toggle* _remember = nullptr;
    Toggle* _wifiOnly = nullptr;
    std::vector<ElementHandle> _serverButtons;
    ElementHandle _statusElement;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
