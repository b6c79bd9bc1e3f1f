#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/TextLayout.h"
#include "Engine/Render/Texture.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Lobby/ZqTga.h"

// The lobby's title logo, credits and language choice, and the placing of the panels that follow the screen's size.
namespace zq {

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
    Element& logo = ZqUi::NewRect("TitleLogo", *_root, 0, 0, 0, 0);
    logo.Show<RawImage>(ZqTga::Load(_host.ClientDataRoot() / "System" / "titlelogo.tga"), Color{1, 1, 1, 254 / 255.f});
    logo.HitTarget = false;
    logo.SetActive(false);
    _logo = ElementHandle(logo);
}

void ZqLobby::BuildCredits() {
    Element& credits = Panel("Credits", 40, 40, 0, 0);
    _credits = ElementHandle(credits);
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
    // A panel behind the words, sized to them by the layout, so that the scene does not show through the text.
    CanvasImage& back = _ui.Box(credits, 0, 0, 0, 0, Color{0.05f, 0.07f, 0.18f, 0.82f}, ZqUiKit::Hex("#6A6E72"));
    back.Owner()->Name = "Backdrop";
    back.Owner()->HitTarget = false;
    _creditsBack = ElementHandle(*back.Owner());
    // A wrapping text keeps its size: it is not fitted to its width as labels are.
    _creditsText = &ZqUi::NewRect("Text", credits, 0, 0, 0, 0)
                        .Show<Label>(staff, TextStyle{.Face = _ui.Font(),
                                                      .Size = 12,
                                                      .Tint = {0.91f, 0.91f, 0.91f, 1},
                                                      .Alignment = TextAnchor::MiddleCenter,
                                                      .Wrap = true});
    // The credits stand over the lobby's scene, which may be bright: a dark edge keeps them readable.
    _creditsText->SetEffects({{GraphicEffect::Outline, {0.02f, 0.03f, 0.06f, 0.9f}, {1, 1}}});
}

void ZqLobby::BuildLanguage(Element& login) {
    _language = ZqUiKit::DropDown(
        _ui, login, 48, 139, 110, 19, [] { return ZqLang::Names(); }, [] { return ZqLang::Index(); },
        [](int index) {
            const std::vector<std::string> codes = ZqLang::Codes();
            if (index >= 0 && index < int(codes.size())) ZqLangUi::Choose(codes[size_t(index)]);
        },
        Color::White, [ui = &_ui](int) { return ZqLangUi::NameFont(ui->OriginalFont); });
    if (Element* head = _language->Head.Get()) ZqLangUi::Keep(*head);
    // The drop-down is the lobby's, and the subscription goes with the lobby.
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
    const float sw = screen.x, sh = screen.y;
    if (HasLogo()) {
        const TexturePtr& picture = _logo->As<RawImage>()->Picture();
        const auto tw = float(picture->Width());
        const auto th = float(picture->Height());
        const float wide = std::min(tw, 1600.0f);
        const float w = sw >= wide ? tw : sw * tw / wide;
        const float h = w * th / tw;
        _logo->SetSize({ZqUi::Round(w), ZqUi::Round(h)});
        ZqUi::Place(*_logo, ZqUi::Round((sw - w) / 2), ZqUi::Round(0.43f * sh - h / 2));
    }
    ZqUi::Place(*_login, ZqUi::Round((sw - 206) / 2), ZqUi::Round(sh - 200));
    ZqUi::Place(*_menu, ZqUi::Round((sw - 240) / 2), ZqUi::Round((sh - 137) * 0.9f));
    _credits->SetSize({sw - 80, sh - 80});
    _creditsText->Owner()->SetSize({sw - 80, sh - 80});
    if (Element* back = _creditsBack.Get()) {
        const Vec2 words =
            MeasureText(CanvasSystem::Current().Fonts(), _creditsText->Style(), _creditsText->Text(), sw - 80);
        const bool any = !_creditsText->Text().empty();
        const float bw = std::min(sw - 80, words.x + 2 * CreditsPad), bh = std::min(sh - 80, words.y + 2 * CreditsPad);
        back->SetActive(any);
        back->SetSize({ZqUi::Round(bw), ZqUi::Round(bh)});
        ZqUi::Place(*back, ZqUi::Round((sw - 80 - bw) / 2), ZqUi::Round((sh - 80 - bh) / 2));
    }
    ZqUi::Place(*_selTop, ZqUi::Round((sw - 588) / 2), 10);
    ZqUi::Place(*_selBottom, ZqUi::Round((sw - 471) / 2), ZqUi::Round(sh - 169));
    LayoutCreation(sw, sh);
}

}  // namespace zq
