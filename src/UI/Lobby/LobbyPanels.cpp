#include <algorithm>

#include "Engine/Canvas/Button.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "UI/Lobby/ZqLobby.h"

// The lobby's panels: where each page's widgets stand and how they look.
namespace zq {

namespace {

const Color PanelFill{34 / 255.f, 38 / 255.f, 40 / 255.f, 0.8f};
const Color Outline{106 / 255.f, 110 / 255.f, 114 / 255.f, 1};
const Color Face{0.20f, 0.36f, 0.62f, 1};
const Color FieldFill{0.06f, 0.08f, 0.11f, 0.95f};
const Color TextTint{0.91f, 0.91f, 0.91f, 1};
const Color Muted{0.55f, 0.58f, 0.63f, 1};
const Color Backdrop{0.03f, 0.04f, 0.07f, 1};

/// Centred on its parent's middle, y up.
Element& Place(std::string name, Element& parent, float x, float y, float w, float h) {
    Element& element = parent.Add(std::move(name));
    element.SetLayout({.Position = {x, y}, .SizeDelta = {w, h}});
    return element;
}

}  // namespace

Label& ZqLobby::Text(Element& parent, std::string_view text, float x, float y, float w, float h, float size) {
    Element& element = Place("Text", parent, x, y, w, h);
    return element.Show<Label>(
        std::string(text),
        TextStyle{.Size = size, .Tint = TextTint, .Alignment = TextAnchor::MiddleCenter, .Wrap = true});
}

Element& ZqLobby::Panel(std::string name, float w, float h) {
    Element& panel = Place(std::move(name), *_root, 0, 0, w, h);
    Element& edge = Place("Edge", panel, 1, -1, w, h);
    edge.Show<CanvasImage>(nullptr, Outline);
    Element& fill = Place("Fill", panel, 0, 0, w, h);
    fill.Show<CanvasImage>(nullptr, PanelFill);
    panel.SetActive(false);
    return panel;
}

Element& ZqLobby::Button(Element& parent, std::string_view text, float x, float y, float w, float h,
                         std::function<void()> click, Label** caption) {
    Element& element = Place("Button " + std::string(text), parent, x, y, w, h);
    element.Show<CanvasImage>(nullptr, Face);
    auto& button = element.Attach<zq::Button>();
    _subscriptions += button.Clicked.Connect([click = std::move(click)] { click(); });
    Label& label = Text(element, text, 0, 0, w, h, 16);
    if (caption) *caption = &label;
    return element;
}

InputField& ZqLobby::Field(Element& parent, std::string_view hint, float x, float y, float w, bool password) {
    Element& box = Place("Field " + std::string(hint), parent, x, y, w, 34);
    box.Show<CanvasImage>(nullptr, FieldFill);
    Element& text = Place("Text", box, 0, 0, w - 16, 34);
    text.Show<Label>("", TextStyle{.Size = 16, .Tint = TextTint, .Alignment = TextAnchor::MiddleLeft});
    Element& shown = Place("Hint", box, 0, 0, w - 16, 34);
    shown.Show<Label>(std::string(hint), TextStyle{.Size = 16, .Tint = Muted, .Alignment = TextAnchor::MiddleLeft});
    auto& field = box.Attach<InputField>(text, &shown);
    field.Limit = password ? 32 : 12;
    if (password) field.Mask = U'*';
    return field;
}

void ZqLobby::Build() {
    Element& root = _canvas.Root().Add("Lobby");
    root.Stretch();
    root.SetSiblingIndex(0);
    root.Show<CanvasImage>(nullptr, Backdrop);
    _root = ElementHandle(root);

    Element& title = Place("Title", root, 0, 220, 600, 90);
    title.Show<Label>("ZQ", TextStyle{.Size = 64, .Tint = TextTint, .Alignment = TextAnchor::MiddleCenter});
    _title = ElementHandle(title);

    Element& login = Panel("Login", 340, 220);
    _login = ElementHandle(login);
    Text(login, ZqLang::T(900001, "Log in"), 0, 85, 300, 24, 18);
    _account = &Field(login, "Account", 0, 40, 280, false);
    _password = &Field(login, "Password", 0, -4, 280, true);
    _subscriptions += _password->Submitted.Connect([this](const std::string&) { DoLogin(); });
    _keyboard = std::make_unique<ZqKeyboardHint>(login, Vec2{143, 13}, _host.Now());
    BuildLanguage(login);
    Button(login, "Login", -70, -70, 130, 36, [this] { DoLogin(); });
    Button(login, "Quit", 70, -70, 130, 36, [this] { Quit(); });

    Element& connecting = Place("Connecting", root, 0, -40, 400, 40);
    connecting.Show<Label>("Connecting ...",
                           TextStyle{.Size = 20, .Tint = TextTint, .Alignment = TextAnchor::MiddleCenter});
    connecting.SetActive(false);
    _connecting = ElementHandle(connecting);

    Element& menu = Panel("Menu", 240, 200);
    _menu = ElementHandle(menu);
    Button(menu, "Start", 0, 55, 180, 40, [this] { Start(); });
    Button(menu, "Credits", 0, 0, 180, 40, [this] { ShowCredits(); });
    Button(menu, "Quit", 0, -55, 180, 40, [this] { Quit(); });
    BuildCredits();

    Element& select = Panel("Select", 620, 260);
    _select = ElementHandle(select);
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        Label* name = nullptr;
        Button(select, "", float(slot - 1) * 200, 60, 180, 90, [this, slot] { SelectSlot(slot); }, &name);
        _slotNames.push_back(name);
    }
    _selectInfo = &Text(select, "", 0, -20, 580, 30, 16);
    Button(select, "Enter", -225, -85, 130, 40, [this] { ClickEnter(); });
    Button(select, "Create", -75, -85, 130, 40, [this] { ClickCreate(); });
    Button(select, "Delete", 75, -85, 130, 40, [this] { ClickDelete(); });
    Button(select, "Quit", 225, -85, 130, 40, [this] { Quit(); });

    Element& box = Place("Message", root, 0, 0, 420, 170);
    box.SetSortOverride(100);
    Place("Edge", box, 1, -1, 420, 170).Show<CanvasImage>(nullptr, Outline);
    Place("Fill", box, 0, 0, 420, 170).Show<CanvasImage>(nullptr, PanelFill);
    _boxText = &Text(box, "", 0, 25, 390, 100, 16);
    Button(box, "OK", -80, -55, 140, 36, [this] { AnswerBox(true); });
    Button(box, "Cancel", 80, -55, 140, 36, [this] { AnswerBox(false); });
    box.SetActive(false);
    _box = ElementHandle(box);
    BuildCreation();
    BuildLogo();
}

void ZqLobby::Go(Page page) {
    if (Current == page) return;
    Current = page;
    _login->SetActive(page == Page::Login);
    if (_title)
        _title->SetActive(page == Page::Login || page == Page::Worlds || page == Page::Connecting ||
                          page == Page::Menu);
    _connecting->SetActive(page == Page::Connecting);
    _menu->SetActive(page == Page::Menu);
    _credits->SetActive(page == Page::Credits);
    _logo->SetActive(HasLogo() &&
                     (page == Page::Login || page == Page::Worlds || page == Page::Connecting || page == Page::Menu));
    _select->SetActive(page == Page::Select);
    _race->SetActive(page == Page::Race);
    _attribute->SetActive(page == Page::Attribute);
    _create->SetActive(page == Page::Create);
    _turnPanel->SetActive(page == Page::Create);
    if (page != Page::Create) _rotate = 0;
    if (_worlds) _worlds->SetActive(page == Page::Worlds);
    if (page == Page::Login) {
        if (_account->Text().empty()) _account->SetText(_host.Account(), false);
        _account->Activate();
    }
}

void ZqLobby::ShowWorlds(const ZqSession& session) {
    std::vector<std::pair<int, std::string>> open;
    for (size_t at = 0; at < session.Worlds.size(); ++at) {
        if (session.Worlds[at].Open) open.emplace_back(int(at), session.Worlds[at].Name);
    }
    // A list of the same length may name other worlds: compare what is listed, not how many.
    if (_worlds && open == _worldsShown) return;
    if (_worlds) _worlds->Destroy();
    _worldsShown = open;
    const int rows = std::min<int>(MaxWorldRows, int(open.size()));
    const float height = float(rows) * 31 + 76;
    Element& panel = Panel("CGUIMapMoveWindow (worlds)", 234, height);
    _worlds = ElementHandle(panel);
    Text(panel, ZqStep3Data::Text(1001), 0, height / 2 - 22, 234, 20, 16);
    for (int row = 0; row < rows; ++row) {
        const int index = open[size_t(row)].first;
        Button(panel, open[size_t(row)].second, 0, height / 2 - 71 - 31 * float(row), 210, 24,
               [this, index] { ChooseWorld(index); });
    }
    panel.SetActive(Current == Page::Worlds || session.State == SessionState::WorldSelect);
}

void ZqLobby::UpdateSelect(const ZqSession& session) {
    if (Current != Page::Select) return;
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        const auto& character = session.Characters[size_t(slot)];
        _slotNames[size_t(slot)]->SetText(character ? character->Name : "-");
        _slotNames[size_t(slot)]->SetTint(slot == Slot ? Color{1, 0.85f, 0.4f, 1} : TextTint);
    }
    const auto& chosen = session.Characters[size_t(Slot)];
    _selectInfo->SetText(chosen ? Format("Lv {0}   {1}", chosen->Level, chosen->ClassCode) : "");
}

void ZqLobby::Message(std::string text, BoxType type, std::function<void()> ok, std::function<void()> cancel) {
    _boxText->SetText(text);
    _boxType = type;
    _boxOk = std::move(ok);
    _boxCancel = std::move(cancel);
    Element* buttons[] = {_box->Find("Button OK"), _box->Find("Button Cancel")};
    buttons[0]->SetActive(type != BoxType::Wait);
    buttons[1]->SetActive(type == BoxType::Question);
    buttons[0]->SetPosition({type == BoxType::Question ? -80.f : 0.f, -55});
    _box->SetActive(true);
}

void ZqLobby::CloseBox() {
    _box->SetActive(false);
    _boxOk = {};
    _boxCancel = {};
}

std::string ZqLobby::BoxText() const {
    return _box->IsActive() ? _boxText->Text() : std::string();
}

void ZqLobby::AnswerBox(bool ok) {
    if (!_box->IsActive()) return;
    auto action = std::move(ok ? _boxOk : _boxCancel);
    CloseBox();
    if (action) action();
}

}  // namespace zq
