#include <algorithm>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Render/Texture.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Lobby/ZqTga.h"

// The lobby's title logo, credits and language choice, and the placing of the panels that follow the screen's size.
namespace zq {

namespace {

/// Puts a rect of the given size with its top-left corner at (x, y) from the screen's top left, on a root whose
/// children are placed from its middle, y up.
void PlaceTopLeft(Element& rect, Vec2 screen, float x, float y, Vec2 size) {
    rect.SetSize(size);
    rect.SetPosition({x + size.x / 2 - screen.x / 2, screen.y / 2 - y - size.y / 2});
}

}  // namespace

std::string ZqLobby::CreditsText(ByteView file) {
    const ByteView used(file.begin(), std::ranges::find(file, 0));
    // The code page's decoder drops every control byte; the line feeds are kept by decoding line by line.
    std::string text;
    auto start = used.begin();
    while (true) {
        const auto end = std::find(start, used.end(), uint8_t('\n'));
        text += ZqChat::Decode(ByteView(start, end));
        if (end == used.end()) break;
        text += '\n';
        start = end + 1;
    }
    return text;
}

void ZqLobby::BuildLogo() {
    Element& logo = _root->Add("TitleLogo");
    logo.SetSiblingIndex(1);
    auto& image = logo.Show<RawImage>(ZqTga::Load(_host.ClientDataRoot() / "System" / "titlelogo.tga"),
                                      Color{1, 1, 1, 254 / 255.f});
    logo.SetActive(false);
    _logo = ElementHandle(logo);
    // The text title stands in for a missing logo.
    if (image.Picture()) _title->Destroy();
}

void ZqLobby::BuildCredits() {
    Element& credits = _root->Add("Credits");
    credits.SetActive(false);
    _credits = ElementHandle(credits);
    Element& text = credits.Add("Text");
    text.Stretch();
    std::string staff;
    try {
        const Path file = _host.ClientDataRoot() / "System" / "Staff.txt";
        if (Files::IsFile(file)) {
            const Bytes bytes = Files::ReadBytes(file);
            staff = CreditsText(ByteView(bytes.data(), bytes.size()));
        }
    } catch (const std::exception&) {
        // Credits that cannot be read are left out.
    }
    _creditsText = &text.Show<Label>(
        staff,
        TextStyle{.Size = 12, .Tint = {0.91f, 0.91f, 0.91f, 1}, .Alignment = TextAnchor::MiddleCenter, .Wrap = true});
}

void ZqLobby::BuildLanguage(Element& login) {
    ZqUi* ui = _host.Ui();
    if (!ui) return;
    // Below the login window, centred on it.
    const Vec2 size = login.Layout().SizeDelta;
    _language = ZqUiKit::DropDown(
        *ui, login, (size.x - 160) / 2, size.y + 8, 160, 22, [] { return ZqLang::Names(); },
        [] { return ZqLang::Index(); },
        [](int index) {
            const std::vector<std::string> codes = ZqLang::Codes();
            if (index >= 0 && index < int(codes.size())) ZqLangUi::Choose(codes[size_t(index)]);
        },
        Color::White, [ui](int) { return ZqLangUi::NameFont(ui->OriginalFont); });
    if (Element* head = _language->Head.Get()) ZqLangUi::Keep(*head);
    // The handler outlives nothing: the drop-down is the lobby's, and the subscription goes with the lobby.
    _subscriptions += ZqLangUi::Changed().Connect([this] {
        if (_language) _language->Refresh();
    });
}

std::string ZqLobby::Credits() const {
    return _creditsText ? _creditsText->Text() : std::string();
}

bool ZqLobby::HasLogo() const {
    const RawImage* image = _logo ? _logo->As<RawImage>() : nullptr;
    return image && image->Picture();
}

void ZqLobby::ShowCredits() {
    if (Current == Page::Menu) Go(Page::Credits);
}

void ZqLobby::Layout() {
    _root->UpdateLayout();
    const Vec2 screen = _root->RectSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    if (std::abs(screen.x - _lastW) <= 0.5f && std::abs(screen.y - _lastH) <= 0.5f) return;
    _lastW = screen.x;
    _lastH = screen.y;
    _worldsShown.clear();
    if (HasLogo()) {
        const TexturePtr& picture = _logo->As<RawImage>()->Picture();
        const auto tw = float(picture->Width());
        const auto th = float(picture->Height());
        const float wide = std::min(tw, 1600.0f);
        const float w = screen.x >= wide ? tw : screen.x * tw / wide;
        const float h = w * th / tw;
        PlaceTopLeft(*_logo, screen, ZqUi::Round((screen.x - w) / 2), ZqUi::Round(0.43f * screen.y - h / 2),
                     {ZqUi::Round(w), ZqUi::Round(h)});
    }
    // The login window keeps the bottom margin of the classic one, which was 135 units high at SH - 200.
    const Vec2 login = _login->Layout().SizeDelta;
    PlaceTopLeft(*_login, screen, ZqUi::Round((screen.x - login.x) / 2), ZqUi::Round(screen.y - 65 - login.y), login);
    PlaceTopLeft(*_credits, screen, 40, 40, {screen.x - 80, screen.y - 80});
    const Vec2 select = _select->Layout().SizeDelta;
    PlaceTopLeft(*_select, screen, ZqUi::Round((screen.x - select.x) / 2), ZqUi::Round(screen.y - select.y - 10),
                 select);
    // The creation pages stand aside, so that the character between them stays in view.
    const Vec2 race = _race->Layout().SizeDelta;
    PlaceTopLeft(*_race, screen, ZqUi::Round((screen.x - race.x) / 2), 10, race);
    const Vec2 attribute = _attribute->Layout().SizeDelta;
    PlaceTopLeft(*_attribute, screen, ZqUi::Round(screen.x - attribute.x - 30),
                 ZqUi::Round(std::max(0.0f, screen.y - attribute.y) * 0.2f), attribute);
    const Vec2 create = _create->Layout().SizeDelta;
    PlaceTopLeft(*_create, screen, ZqUi::Round(screen.x - create.x - 30),
                 ZqUi::Round(std::max(0.0f, screen.y - create.y) * 0.4f), create);
    const Vec2 turn = _turnPanel->Layout().SizeDelta;
    PlaceTopLeft(*_turnPanel, screen, ZqUi::Round((screen.x - turn.x) / 2), ZqUi::Round(screen.y - turn.y - 10), turn);
}

}  // namespace zq
