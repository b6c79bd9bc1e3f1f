/*
 * Builds the launcher's sign-in and progress screen in code and switches it between steps. The
 * constructor makes every row and button once, on a canvas of its own; Show then turns rows on or
 * off and moves the shared ones to match a view, while SetStatus, SetBar and SetServerChoice
 * change single parts in between. Clicks leave through the callbacks in On, which are read at the
 * moment of the click, so the owner may install them after construction. The remember, login and
 * Wi-Fi settings are read from the store at the start, and the Wi-Fi choice is written back when
 * it changes.
 */
#include "UI/Launcher/ZqBootstrapScreen.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/Button.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Launcher/ZqBootstrapTexts.h"
#include "Platform/BuiltIn.h"
#include "Platform/Settings.h"

namespace zq {
namespace {

// The launcher's look, as 0xRRGGBBAA.
constexpr uint32_t CBg = 0x06090FFF;
// The alpha D6 is 214 of 255, about 0.84, so the backdrop shows faintly through the panel.
constexpr uint32_t CPanel = 0x0F1624D6;
constexpr uint32_t CField = 0x0A101BEB;
constexpr uint32_t CLine = 0x2B3A55FF;
constexpr uint32_t CAccent = 0x3B6FE0FF;
constexpr uint32_t CAccentHi = 0x6D9BF5FF;
constexpr uint32_t CIdle = 0x1C2536FF;
constexpr uint32_t CMuted = 0x8B94A8FF;
constexpr uint32_t CGold = 0xE0B45EFF;
constexpr Color LabelTint{0.92f, 0.93f, 0.95f, 1};

// The alpha argument multiplies the colour's own alpha rather than replacing it: 0.5 on a colour
// of alpha 0.84 gives 0.42.
Color Of(uint32_t rgba, float alpha = 1) {
    Color color = Color::FromBytes(int(rgba >> 24), int(rgba >> 16 & 255), int(rgba >> 8 & 255), int(rgba & 255));
    color.A *= alpha;
    return color;
}

GraphicEffect Outline(uint32_t rgba, float alpha, Vec2 offset) {
    return {.Type = GraphicEffect::Shadow, .Tint = Of(rgba, alpha), .Distance = offset};
}

void Shadowed(Label& text, float alpha) {
    text.SetEffects({{.Type = GraphicEffect::Shadow, .Tint = {0, 0, 0, alpha}, .Distance = {2, 2}}});
}

}  // namespace

// A white 32 by 32 rounded square with corner radius 10, its shape held in alpha alone so that a
// tint can give it any colour.
std::vector<uint8_t> ZqBootstrapScreen::RoundPixels() {
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            const float px = float(column) + 0.5f, py = float(row) + 0.5f;
            // Distance is measured from the inner square between 10 and 22, so only the corners
            // curve and the sides stay straight.
            const float dx = px - std::clamp(px, 10.f, 22.f), dy = py - std::clamp(py, 10.f, 22.f);
            // The half added gives a soft edge about one pixel wide. Column 0 at row 16 is 9.5
            // away and gets full coverage; column 2 at row 3 is about 9.92 away and gets about
            // 0.58; the corner pixel is about 13.4 away and gets 0.
            const float coverage = std::clamp(10 - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
            uint8_t* pixel = &pixels[size_t(row * 32 + column) * 4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = uint8_t(coverage * 255);
        }
    }
    return pixels;
}

// One row of white whose alpha rises smoothly over the first 150 columns and then stays at 205,
// about 80 percent. Column 75 is halfway: t and s are both 0.5, and the alpha is 102.
std::vector<uint8_t> ZqBootstrapScreen::RampPixels() {
    std::vector<uint8_t> pixels(256 * 4);
    for (int i = 0; i < 256; ++i) {
        const float t = std::clamp(float(i) / 150, 0.f, 1.f);
        const float s = t * t * (3 - 2 * t);
        uint8_t* pixel = &pixels[size_t(i) * 4];
        pixel[0] = pixel[1] = pixel[2] = 255;
        pixel[3] = uint8_t(s * 205);
    }
    return pixels;
}

std::string ZqBootstrapScreen::S(std::string_view key) const {
    return std::string(ZqBootstrapTexts::Text(_lang, key));
}

// Anchor and pivot are the same point, either the parent's centre or the middle of its top edge. x
// is therefore measured from the centre line, and since y points up, a y of -26 at the top edge
// means 26 units down.
Element& ZqBootstrapScreen::Place(std::string name, Element& parent, float x, float y, float w, float h, bool centre) {
    Element& element = parent.Add(std::move(name));
    const Vec2 anchor = centre ? Vec2(0.5f, 0.5f) : Vec2(0.5f, 1);
    element.SetLayout(
        {.AnchorMin = anchor, .AnchorMax = anchor, .Pivot = anchor, .Position = {x, y}, .SizeDelta = {w, h}});
    return element;
}

Label& ZqBootstrapScreen::TextAt(Element& parent, std::string_view text, float x, float y, float w, float h, float size,
                                 TextAnchor alignment, bool centre) {
    Element& element = Place("Text", parent, x, y, w, h, centre);
    return element.Show<Label>(std::string(text), TextStyle{.Size = size, .Tint = LabelTint, .Alignment = alignment});
}

// Sliced drawing keeps the corners at their own size however far the rect is stretched. It uses
// _round, so the constructor has to make that sprite before the first call. Calling it again on an
// element repaints it.
CanvasImage& ZqBootstrapScreen::Fill(Element& rect, uint32_t rgba, float alpha) {
    CanvasImage& image = rect.Show<CanvasImage>(_round, Of(rgba, alpha));
    image.SetKind(ImageKind::Sliced);
    return image;
}

// Made in the accent colour and hung from the parent's top edge; callers that want another look or
// place change it afterwards. If label is given, it receives the caption, so the text can be
// changed later.
Element& ZqBootstrapScreen::Button(Element& parent, std::string name, std::string_view text, float x, float y, float w,
                                   float h, float size, std::function<void()> click, Label** label) {
    Element& element = Place(std::move(name), parent, x, y, w, h, false);
    Fill(element, CAccent);
    auto& button = element.Attach<zq::Button>();
    // The connection is kept in _subscriptions with the screen's others. An empty click is allowed
    // and does nothing.
    _subscriptions += (button.Clicked.Connect([click = std::move(click)] {
        if (click) click();
    }));
    Element& caption = element.Add("Text");
    caption.Stretch();
    Label& shown = caption.Show<Label>(
        std::string(text), TextStyle{.Size = size, .Tint = LabelTint, .Alignment = TextAnchor::MiddleCenter});
    if (label) *label = &shown;
    return element;
}

InputField& ZqBootstrapScreen::Input(Element& parent, std::string_view placeholder, float x, float y, float w,
                                     bool password) {
    Element& box = Place(password ? "Password" : "Login", parent, x, y, w, 54, false);
    Fill(box, CField).SetEffects({Outline(CLine, 0.8f, {1, 1})});
    // The text is 36 narrower than the box and centred, which leaves 18 units free on each side.
    // The placeholder has the same rect, so it sits exactly where typed text will appear.
    Element& text = Place("Text", box, 0, 0, w - 36, 54, true);
    text.Show<Label>("", TextStyle{.Size = 24, .Tint = LabelTint, .Alignment = TextAnchor::MiddleLeft});
    Element& hint = Place("Placeholder", box, 0, 0, w - 36, 54, true);
    hint.Show<Label>(std::string(placeholder),
                     TextStyle{.Size = 24, .Tint = Of(CMuted), .Alignment = TextAnchor::MiddleLeft});
    // The text and placeholder elements must exist before the field, which is built on them.
    auto& field = box.Attach<InputField>(text, &hint);
    if (password) {
        field.Limit = 64;
        field.Mask = U'•';
    } else {
        field.Limit = 12;
        field.Filter = InputFilter::Alphanumeric;
    }
    return field;
}

// x is a reference line near the box, not the row's centre. With x = -200 and w = 340 the row is
// 380 wide and runs from -240 to 140, the box from -234 to -202, and the caption starts at -196.
// The whole row is handed back through made, for a caller that has to move or hide it.
Toggle& ZqBootstrapScreen::MakeToggle(Element& parent, std::string_view label, float x, float y, float w,
                                      Element** made) {
    Element& element = Place("Toggle", parent, w / 2 + x - 20, y, w + 40, 44, false);
    Element& box = Place("Box", element, 22 - (w + 40) / 2, -6, 32, 32, false);
    Fill(box, CField).SetEffects({Outline(CLine, 1, {1, 1})});
    Element& mark = Place("Mark", box, 0, -7, 18, 18, false);
    Fill(mark, CAccentHi);
    Element& caption = Place("Label", element, 24, 0, w, 44, true);
    caption.Show<Label>(std::string(label),
                        TextStyle{.Size = 22, .Tint = LabelTint, .Alignment = TextAnchor::MiddleLeft});
    if (made) *made = &element;
    return box.Attach<Toggle>(&mark);
}

ZqBootstrapScreen::ZqBootstrapScreen(CanvasSystem& canvases, Settings& store, std::string lang, std::string appVersion)
    : _store(store), _lang(std::move(lang)), _canvas(canvases.Create("ZQ Bootstrap UI", 32000)) {
    TextureData data{.Width = 32, .Height = 32, .Srgb = false, .Levels = RoundPixels()};
    _roundTexture = Texture::Create("ZqBoot/round", std::move(data));
    _roundTexture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
    // The border of 11 takes in the whole corner of radius 10, so slicing stretches only the
    // straight parts.
    auto sprite = std::make_shared<Sprite>(Sprite{
        .Name = "round", .Picture = _roundTexture, .Area = {0, 0, 32, 32}, .Border = Vec4(11), .PixelsPerUnit = 1});
    _round = sprite;
    // Matching height alone fixes the canvas at 720 units high while its width follows the screen:
    // 1280 units at 16:9, 960 at 4:3.
    _canvas.SetScaler({.Mode = ScaleMode::ReferenceSize, .ReferenceSize = {1280, 720}, .MatchHeight = 1});

    Element& root = _canvas.Root();
    Element& backdrop = root.Add("Backdrop");
    backdrop.Stretch();
    backdrop.Show<CanvasImage>(nullptr, Of(CBg));
    // Without a built-in picture the flat background colour stands alone, and the fade is not made
    // either.
    if (const std::optional<ByteView> picture = BuiltIn::Find(BackdropPicture)) {
        _backdropTexture = Texture::Decode(std::string(BackdropPicture), *picture);
        _backdropTexture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
        Element& art = backdrop.Add("Art");
        art.Stretch();
        art.Show<RawImage>(_backdropTexture).SetEnvelops(true);
        // The picture fades into the background colour towards the panel.
        TextureData ramp{.Width = 256, .Height = 1, .Srgb = false, .Levels = RampPixels()};
        _rampTexture = Texture::Create("ZqBoot/ramp", std::move(ramp));
        _rampTexture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
        Element& shade = backdrop.Add("Shade");
        // The fade covers the right three quarters of the screen. On a canvas 1280 wide it starts
        // at 320 and reaches its full strength near 882, which is column 150 of the 256 in the
        // ramp.
        shade.SetLayout({.AnchorMin = {0.25f, 0}, .AnchorMax = {1, 1}, .SizeDelta = {0, 0}});
        shade.Show<RawImage>(_rampTexture, Of(CBg));
    }

    const auto leftMiddle = [&](std::string name, Vec2 position, Vec2 size) -> Element& {
        Element& element = root.Add(std::move(name));
        element.SetLayout({.AnchorMin = {0, 0.5f},
                           .AnchorMax = {0, 0.5f},
                           .Pivot = {0, 0.5f},
                           .Position = position,
                           .SizeDelta = size});
        return element;
    };
    // The title's box reaches from the left margin to a little short of the panel, which sits at a fixed gap from
    // the right edge. The canvas keeps its height, so on screens narrower than 16:9 that room is smaller than the
    // title at its full size, and the type shrinks until it fits rather than running under the panel.
    Element& brand = root.Add("Brand");
    // The anchors span the full width, so SizeDelta.x is an amount taken off the canvas width: the
    // left margin 72, the panel's right margin 56, the panel itself and a gap of 24.
    brand.SetLayout({.AnchorMin = {0, 0.5f},
                     .AnchorMax = {1, 0.5f},
                     .Pivot = {0, 0.5f},
                     .Position = {72, 36},
                     .SizeDelta = {-(72 + 56 + PanelW + 24), 110}});
    Shadowed(brand.Show<Label>(S("title"), TextStyle{.Size = 88,
                                                     .Tint = Color::White,
                                                     .Bold = true,
                                                     .Alignment = TextAnchor::MiddleLeft,
                                                     .BestFit = true,
                                                     .MinSize = 40}),
             0.7f);
    Shadowed(
        leftMiddle("Tagline", {78, -34}, {620, 36})
            .Show<Label>(S("tagline"), TextStyle{.Size = 24, .Tint = Of(CGold), .Alignment = TextAnchor::MiddleLeft}),
        0.8f);
    Element& version = root.Add("Version");
    version.SetLayout(
        {.AnchorMin = {0, 0}, .AnchorMax = {0, 0}, .Pivot = {0, 0}, .Position = {24, 16}, .SizeDelta = {300, 24}});
    version.Show<Label>("v" + appVersion,
                        TextStyle{.Size = 16, .Tint = Of(CMuted), .Alignment = TextAnchor::LowerLeft});

    Element& panel = root.Add("Panel");
    // Pivoted at its right middle, the panel grows and shrinks evenly up and down when Show
    // changes its height.
    panel.SetLayout({.AnchorMin = {1, 0.5f},
                     .AnchorMax = {1, 0.5f},
                     .Pivot = {1, 0.5f},
                     .Position = {-56, 0},
                     .SizeDelta = {PanelW, PanelSign}});
    Fill(panel, CPanel).SetEffects({Outline(CLine, 0.55f, {1.5f, 1.5f})});
    _panel = ElementHandle(panel);

    Place("Accent", panel, -192, 0, 96, 3, false).Show<CanvasImage>(nullptr, Of(CGold));
    _title = &TextAt(panel, S("head_signin"), 0, -26, Inner, 50, 32, TextAnchor::MiddleLeft, false);
    // TextAt has no bold option, so the full style is set again, with size, tint and alignment
    // repeated.
    _title->SetStyle({.Size = 32, .Tint = LabelTint, .Bold = true, .Alignment = TextAnchor::MiddleLeft});

    Element& server = Place("Server", panel, 0, -92, Inner, 80, false);
    _serverRow = ElementHandle(server);
    TextAt(server, S("server"), 0, 0, Inner, 24, 18, TextAnchor::MiddleLeft, false).SetTint(Of(CMuted));
    const char* regions[] = {"auto", "eu", "kz"};
    for (int i = 0; i < 3; ++i) {
        Element& choice = Button(server, std::string("Site ") + regions[i], S(regions[i]),
                                 float(i) * 162.66667f - 162.66666f, -30, 154.66667f, 46, 21, [this, i] {
                                     // The index passed on is the position in regions, the same
                                     // numbering that SetServerChoice expects.
                                     if (On.Server) On.Server(i);
                                 });
        _serverButtons.push_back(ElementHandle(choice));
    }

    Element& signIn = Place("SignIn", panel, 0, -190, Inner, 190, false);
    _signInRow = ElementHandle(signIn);
    _login = &Input(signIn, S("login"), 0, 0, Inner, false);
    _password = &Input(signIn, S("password"), 0, -66, Inner, true);
    _remember = &MakeToggle(signIn, S("remember"), -200, -136, 340, nullptr);
    // An absent setting counts as on; a stored value other than 1 means off.
    _remember->SetIsOn(_store.GetInt(ZqBootstrap::PrefRemember, 1) == 1, false);
    _login->SetText(_store.GetString(ZqBootstrap::PrefLogin), false);

    Element& status = Place("Status", panel, 0, -380, Inner, 64, false);
    _statusElement = ElementHandle(status);
    _status = &status.Show<Label>(
        "", TextStyle{.Size = 20, .Tint = LabelTint, .Alignment = TextAnchor::MiddleCenter, .Wrap = true});

    Element& bar = Place("Bar", panel, 0, -196, Inner, 80, false);
    _barRow = ElementHandle(bar);
    Element& track = bar.Add("Back");
    track.SetLayout(
        {.AnchorMin = {0, 1}, .AnchorMax = {1, 1}, .Pivot = {0.5f, 1}, .Position = {0, -10}, .SizeDelta = {0, 18}});
    Fill(track, CIdle);
    Element& fill = track.Add("Fill");
    // With no size of its own, the fill is as wide as its anchors are apart. It starts empty, and
    // SetBar moves the right anchor.
    fill.SetLayout({.AnchorMin = {0, 0}, .AnchorMax = {0, 1}, .Pivot = {0, 0.5f}, .SizeDelta = {0, 0}});
    Fill(fill, CAccent);
    _barFill = ElementHandle(fill);
    _barText = &TextAt(bar, "", 0, -36, Inner, 30, 19, TextAnchor::MiddleCenter, false);
    _barText->SetTint(Of(CMuted));

    Element* wifi = nullptr;
    _wifiOnly = &MakeToggle(panel, S("wifionly"), -200, 0, 340, &wifi);
    // Anchored to the panel's bottom instead of its top, because the panel's height changes
    // between steps. The x worked out by MakeToggle is kept.
    wifi->SetLayout({.AnchorMin = {0.5f, 0},
                     .AnchorMax = {0.5f, 0},
                     .Pivot = {0.5f, 0},
                     .Position = {wifi->Layout().Position.x, 104},
                     .SizeDelta = wifi->Layout().SizeDelta});
    _wifi = ElementHandle(*wifi);
    // The stored value is put in before Changed is connected, so opening the screen doesn't write
    // the setting back.
    _wifiOnly->SetIsOn(_store.GetInt(ZqBootstrap::PrefWifi, 1) == 1, false);
    _subscriptions += (_wifiOnly->Changed.Connect([this](bool on) {
        _store.SetInt(ZqBootstrap::PrefWifi, on ? 1 : 0);
        // Flushed at once, so the choice doesn't wait for a later save.
        _store.Flush();
    }));

    // The zero position is a placeholder: Show places this button and the secondary one each time
    // it lays out a visible step.
    _primary = ElementHandle(Button(
        panel, "Primary", "", 0, 0, Inner, 58, 24,
        [this] {
            if (On.Primary) On.Primary();
        },
        &_primaryText));
    _primaryText->SetStyle({.Size = 24, .Tint = LabelTint, .Bold = true, .Alignment = TextAnchor::MiddleCenter});
    Element& secondary = Button(
        panel, "Secondary", "", 0, 0, 230, 58, 24,
        [this] {
            if (On.Secondary) On.Secondary();
        },
        &_secondaryText);
    // Paints over the accent colour that Button gave it, so that only the primary button stands
    // out.
    Fill(secondary, CIdle);
    _secondary = ElementHandle(secondary);
    Label* registerText = nullptr;
    Element& link = Button(
        panel, "Register", S("register"), 0, 0, Inner, 32, 19,
        [this] {
            if (On.Register) On.Register();
        },
        &registerText);
    // A clear image replaces the filled one, so the button looks like a plain text link.
    link.Show<CanvasImage>(nullptr, Color{0, 0, 0, 0});
    registerText->SetTint(Of(CAccentHi));
    link.SetLayout({.AnchorMin = {0.5f, 0},
                    .AnchorMax = {0.5f, 0},
                    .Pivot = {0.5f, 0},
                    .Position = {0, 12},
                    .SizeDelta = {Inner, 32}});
    _register = ElementHandle(link);
    // Every server button comes out of Button in the accent colour. This leaves only the first,
    // "auto", highlighted, and must follow the loop that fills _serverButtons.
    SetServerChoice(0);
}

ZqBootstrapScreen::~ZqBootstrapScreen() {
    // The canvas was created through the canvas system, so it is handed back there to be destroyed
    // along with the elements on it.
    _canvas.System().Destroy(_canvas);
}

// Lays the panel out for one step. A hidden step returns early, leaving texts and rows as they
// were until the next visible view sets them all.
void ZqBootstrapScreen::Show(const ZqLauncherView& view) {
    _canvas.Root().SetActive(view.Step != ZqBootstrapStep::Hidden);
    if (view.Step == ZqBootstrapStep::Hidden) return;
    const bool signIn = view.Step == ZqBootstrapStep::SignIn;
    _panel->SetSize({PanelW, signIn ? PanelSign : PanelOther});
    // Sign-in puts the status below the fields, which end at 380. In other steps it moves up to
    // the server row's place and is 96 high, so it ends at 188, just above the bar at 196.
    _statusElement->SetPosition({0, signIn ? -380.f : -92.f});
    _statusElement->SetSize({Inner, signIn ? 64.f : 96.f});
    _title->SetText(view.Title);
    _status->SetText(view.Status);
    _serverRow->SetActive(view.ServerRow);
    _signInRow->SetActive(view.SignInRow);
    _register->SetActive(view.RegisterLink);
    _barRow->SetActive(view.ProgressBar);
    _wifi->SetActive(view.WifiToggle);

    // Sign-in without the dev portal raises the buttons to leave room for the register link, which
    // reaches from 12 to 44 above the panel's bottom.
    const float bottom = signIn && !view.DevPortal ? 52 : 28;
    const auto atBottom = [&](Element& button, float x, float w) {
        button.SetLayout({.AnchorMin = {0.5f, 0},
                          .AnchorMax = {0.5f, 0},
                          .Pivot = {0.5f, 0},
                          .Position = {x, bottom},
                          .SizeDelta = {w, 58}});
    };
    _primary->SetActive(view.Primary.has_value());
    _secondary->SetActive(view.Secondary.has_value());
    _primaryText->SetText(view.Primary.value_or(""));
    _secondaryText->SetText(view.Secondary.value_or(""));
    // Two buttons share the row with the primary on the right: it runs from 6 to 240 and the
    // secondary from -240 to -6, a gap of 12. A primary alone is centred at full width.
    atBottom(*_primary, view.Secondary ? 123 : 0, view.Secondary ? 234 : Inner);
    atBottom(*_secondary, -123, 234);
}

void ZqBootstrapScreen::SetStatus(const std::string& text) {
    _status->SetText(text);
}

void ZqBootstrapScreen::SetBar(double fraction, const std::string& text) {
    // Kept between 0 and 1 so that the fill can't run past its track. A fraction of 0.25 puts the
    // right anchor at a quarter of the track.
    const float amount = float(std::clamp(fraction, 0.0, 1.0));
    _barFill->SetAnchors({0, 0}, {amount, 1});
    _barText->SetText(text);
}

// Only recolours the buttons and doesn't call On.Server. An index that matches no button leaves
// them all in the idle colour.
void ZqBootstrapScreen::SetServerChoice(int index) {
    for (size_t i = 0; i < _serverButtons.size(); ++i) {
        if (auto* image = _serverButtons[i]->As<CanvasImage>()) image->SetTint(Of(int(i) == index ? CAccent : CIdle));
    }
}

std::string ZqBootstrapScreen::Login() const {
    return _login->Text();
}

std::string ZqBootstrapScreen::Password() const {
    return _password->Text();
}

void ZqBootstrapScreen::ClearPassword() {
    _password->SetText("", false);
}

bool ZqBootstrapScreen::RememberLogin() const {
    return _remember->IsOn();
}

bool ZqBootstrapScreen::WifiOnly() const {
    return _wifiOnly->IsOn();
}

}  // namespace zq
