/*
 * Builds the lobby's pages as panels under one root and shows the one that fits the current page.
 * Build creates the root and the fixed panels, and its last step, Layout, places those that follow
 * the screen's size. Go then switches the panels on and off whenever the page changes. The list of
 * worlds depends on the session, so ShowWorlds makes and remakes it later. UpdateSelect copies the
 * chosen character into the labels of the selection page, and the message box methods share a
 * single box, held in _box.
 */
#include <algorithm>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/RaceCode.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqSpriteText.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Lobby/ZqSheetAnim.h"

// The lobby's panels: where each page's widgets stand and which skin sprites they show.
namespace zq {

namespace {

// These group numbers go with the Login sprite pack; calls that pass the Common pack give their
// group as a plain number.
constexpr int LoginGroup = 0;
constexpr int SelectGroup = 2;
constexpr int SheetGroup = 5;
const Color HintTint{0.93f, 0.94f, 1, 1};
const Color WorldName{0.91f, 0.91f, 0.91f, 1};

}  // namespace

// Coordinates are relative to the parent. The tint is touched just for an alpha below 1, so an
// opaque sprite keeps the one the kit gave it.
Element& ZqLobby::Spr(Element& parent, int pack, int group, int frame, float x, float y, float w, float h,
                      float alpha) {
    Element& image = _ui.Sprite(parent, {pack, group, frame}, x, y, w, h);
    if (alpha < 1) image.As<CanvasImage>()->SetTint(Color::White.WithAlpha(alpha));
    return image;
}

// A negative frame stands for "no sprite in this state". A text below 1 leaves the button without
// a label of its own, and the caller may lay a caption over it. A text from 1 up is looked up for
// the label and also registered with ZqLangUi under its number.
Element& ZqLobby::Btn(Element& parent, int group, int normal, int hover, int down, float x, float y, float w, float h,
                      int text, Color colour, std::function<void()> click, int sound, int pack) {
    const auto look = [&](int frame) { return frame < 0 ? ZqSpriteRef::Invalid() : ZqSpriteRef(pack, group, frame); };
    const std::string label = text >= 1 ? ZqStep3Data::Text(text) : std::string();
    Element& button = ZqUiKit::Button(_ui, parent, look(normal), look(hover), look(down), x, y, w, h, label, colour,
                                      std::move(click), sound);
    if (text >= 1) ZqLangUi::Numbered(button, text);
    return button;
}

// A panel starts hidden, so nothing shows until Go, or ShowWorlds for its own list, turns it on.
Element& ZqLobby::Panel(std::string name, float x, float y, float w, float h) {
    Element& panel = ZqUi::NewRect(std::move(name), *_root, x, y, w, h);
    panel.SetActive(false);
    return panel;
}

// Plays a sprite as a sheet of cols by rows cells. The number of frames is passed separately
// because it can be smaller than the number of cells: the upper sheet of the selection page has 2
// by 3 cells but 5 frames.
void ZqLobby::Anim(Element& image, int cols, int rows, int frames) {
    auto& anim = image.Attach<ZqSheetAnim>();
    anim.Ui = &_ui;
    // The sheet is told apart by the end of the element's name, so Anim has to run before the
    // image is renamed. A name that does not end in "/1" gets frame 0.
    anim.Ref = {Login, SheetGroup, image.Name.ends_with("/1") ? 1 : 0};
    anim.Cols = cols;
    anim.Rows = rows;
    anim.Frames = frames;
}

Label& ZqLobby::Text(Element& parent, std::string_view text, float x, float y, float w, float h, TextAnchor alignment,
                     Color colour, float px) {
    return _ui.Label(parent, text, x, y, w, h, alignment, colour, px);
}

// The order matters at both ends. The root must exist first because the panels are created under
// it, and Layout must come last because it uses the panels' handles without testing them.
void ZqLobby::Build() {
    Element& root = ZqUi::NewRect("Lobby", _ui.Screen, 0, 0, 0, 0);
    // Anchored to both corners with no extra size, the root covers the whole screen and follows
    // it; Layout reads the screen's size from it.
    root.SetAnchors({0, 0}, {1, 1});
    root.SetSize({0, 0});
    root.SetPosition({0, 0});
    root.SetSiblingIndex(0);
    // The backdrop stands in for the lobby's scene until there is one to look at.
    root.Show<CanvasImage>(nullptr, Color{0.03f, 0.04f, 0.07f, 1});
    _root = ElementHandle(root);
    BuildLogo();
    BuildLogin();
    BuildMenu();
    BuildCredits();
    BuildSelect();
    BuildRace();
    BuildAttribute();
    BuildCreate();
    BuildTurnPanel();
    Layout();
}

// The panel is created at 0, 0 and gets its real place from Layout, which centres it by the same
// width of 206.
void ZqLobby::BuildLogin() {
    Element& login = Panel("CGUILoginWindow", 0, 0, 206, 135);
    _login = ElementHandle(login);
    Spr(login, Login, LoginGroup, 0, 0, 0, 206, 135, 191 / 255.f);
    Spr(login, Login, LoginGroup, 1, 0, 0, 206, 135);
    _account = &ZqUiKit::Edit(_ui, login, 93, 31, 90, 20, 16, false, false);
    _account->GetElement().Name = "Account";
    _password = &ZqUiKit::Edit(_ui, login, 93, 65, 90, 20, 16, true, false);
    _password->GetElement().Name = "Password";
    // At x 210 the hint stands just outside the panel, which is 206 wide, level with the password
    // field.
    _keyboard = std::make_unique<ZqKeyboardHint>(_ui, login, 210, 65, _host.Now());
    // Both buttons are made with text 0, so they carry no label; their words are the separate
    // captions added below.
    Btn(login, LoginGroup, 2, 4, 3, 4, 100, 80, 30, 0, Color::White, [this] { Quit(); }, PressSound).Name = "Quit";
    Btn(
        login, LoginGroup, 5, 7, 6, 121, 100, 80, 30, 0, Color::White, [this] { DoLogin(); }, PressSound)
        .Name = "Login";
    const auto caption = [&](std::string_view text, float x, float y, float w, float h) -> Element& {
        return *ZqSpriteText::Label(_ui, login, text, x, y, w, h, TextAnchor::MiddleCenter, HintTint).Owner();
    };
    // Captions with a number in the game's text table are also registered with ZqLangUi; the two
    // taken from ZqLang::T are not.
    const auto numbered = [&](int text, float x, float y, float w, float h) {
        ZqLangUi::Numbered(caption(ZqStep3Data::Text(text), x, y, w, h), text);
    };
    caption(ZqLang::T(900000, "Login"), 2, 7, 202, 15);
    caption(ZqLang::T(900001, "ID"), 13, 34, 80, 14);
    numbered(1863, 13, 68, 80, 14);
    numbered(1200, 25, 108, 54, 15);
    numbered(106, 126, 108, 55, 15);
    BuildLanguage(login);
}

// The three buttons share one set of frames from the Common pack and stand 30 apart. Layout
// repeats the panel's 240 by 137 when placing it, so a change of size has to be made in both
// places.
void ZqLobby::BuildMenu() {
    Element& menu = Panel("CGUILobbyMenu", 0, 0, 240, 137);
    _menu = ElementHandle(menu);
    Spr(menu, Login, 6, 0, 0, 0, 240, 137);
    const Color label = ZqUiKit::Hex("#B3B3B3");
    Btn(menu, 0, 6, 7, 8, 15, 33, 210, 21, 1198, label, [this] { Start(); }, PressSound, Common);
    Btn(
        menu, 0, 6, 7, 8, 15, 63, 210, 21, 1199, label, [this] { ShowCredits(); }, PressSound, Common)
        .Name = "Credits button";
    Btn(menu, 0, 6, 7, 8, 15, 93, 210, 21, 1200, label, [this] { Quit(); }, PressSound, Common);
}

// The page is two panels because they hold to opposite edges of the screen: Layout puts the upper
// one 10 below the top and the lower one at height minus 169, which leaves 10 under its 159. The
// labels start empty and are filled by UpdateSelect.
void ZqLobby::BuildSelect() {
    Element& top = Panel("CGUISelectCharacter top", 0, 0, 588, 173);
    _selTop = ElementHandle(top);
    Spr(top, Login, SelectGroup, 0, 22, 0, 544, 94);
    Anim(Spr(top, Login, SheetGroup, 0, 269, 20, 50, 50), 2, 3, 5);
    Spr(top, Login, SelectGroup, 1, 0, 84, 161, 93, 192 / 255.f);
    Spr(top, Login, SelectGroup, 2, 426, 84, 161, 93, 192 / 255.f);
    // Four lines in the left box: the name, the level, the people and class, and the map where the character is.
    _nameText = &Text(top, "", 15, 96, 140, 14, TextAnchor::UpperLeft, Blue());
    _levelText = &Text(top, "", 15, 114, 140, 14, TextAnchor::UpperLeft, Blue());
    _moneyText = &Text(top, "", 439, 109, 140, 14, TextAnchor::UpperLeft, Blue());
    _goldText = &Text(top, "", 439, 139, 140, 14, TextAnchor::UpperLeft, Blue());
    _kindText = &Text(top, "", 15, 132, 140, 14, TextAnchor::UpperLeft, Blue());
    _mapText = &Text(top, "", 15, 150, 140, 14, TextAnchor::UpperLeft, Blue());
    // The boxes are narrow and names or sums can be long, so these labels may fit their text down
    // to size 9.
    for (Label* label : {_nameText, _levelText, _moneyText, _goldText, _kindText, _mapText}) {
        TextStyle style = label->Style();
        style.BestFit = true;
        style.MinSize = 9;
        label->SetStyle(style);
    }

    Element& bottom = Panel("CGUISelectCharacter bottom", 0, 0, 471, 159);
    _selBottom = ElementHandle(bottom);
    Spr(bottom, Login, SelectGroup, 3, 152, 20, 167, 117);
    // The sheet is centred on the Enter button created further down: 189 + 92 / 2 and 203 + 64 / 2
    // both give 235.
    Anim(Spr(bottom, Login, SheetGroup, 1, 189, 20, 92, 92), 2, 6, 6);
    const Color light = Light();
    Btn(
        bottom, SelectGroup, 4, 5, 6, 0, 0, 180, 44, 1167, light, [this] { ClickCreate(); }, ConfirmSound)
        .Name = "Create";
    Btn(
        bottom, SelectGroup, 8, 9, 10, 289, 0, 180, 44, 1203, light, [this] { ClickDelete(); }, BackSound)
        .Name = "Delete";
    Btn(
        bottom, SelectGroup, 12, 13, 14, 28, 92, 140, 36, 1201, light, [this] { MoveSlot(-1); }, ChooseSound)
        .Name = "Previous";
    Btn(
        bottom, SelectGroup, 15, 16, 17, 301, 92, 140, 36, 1202, light, [this] { MoveSlot(1); }, ChooseSound)
        .Name = "Next";
    // Enter has no hover sprite, hence the -1, and no label.
    Btn(
        bottom, SelectGroup, 18, -1, 19, 203, 33, 64, 64, 0, light, [this] { ClickEnter(); }, ConfirmSound)
        .Name = "Enter";
    Btn(bottom, SelectGroup, 20, 21, 22, 185, 120, 98, 38, 1204, light, [this] { Quit(); }, BackSound).Name = "Quit";
}

// Asking for the current page again does nothing, so repeated calls neither move the focus nor
// select the account anew. The fixed panels are used without a test, so Build must have run.
void ZqLobby::Go(Page page) {
    if (Current == page) return;
    Current = page;
    // The pages besides the login that show the logo; HasLogo still keeps it hidden when no
    // picture was loaded.
    const bool titled = page == Page::Worlds || page == Page::Connecting || page == Page::Menu;
    _login->SetActive(page == Page::Login);
    _logo->SetActive(HasLogo() && (page == Page::Login || titled));
    _menu->SetActive(page == Page::Menu);
    _credits->SetActive(page == Page::Credits);
    _selTop->SetActive(page == Page::Select);
    _selBottom->SetActive(page == Page::Select);
    _raceTop->SetActive(page == Page::Race);
    _raceAbout->SetActive(page == Page::Race);
    _raceBottom->SetActive(page == Page::Race);
    // The art panel also depends on its image being enabled, so that page Race does not show it
    // without a picture.
    _raceArt->SetActive(page == Page::Race && _raceArt->As<CanvasImage>()->Enabled());
    _attribute->SetActive(page == Page::Attribute);
    _create->SetActive(page == Page::Create);
    _turnPanel->SetActive(page == Page::Create);
    // Leaving the creation page stops any turning still under way.
    if (page != Page::Create) _rotate = 0;
    // This panel exists only after ShowWorlds has run, unlike the others, so it is tested first.
    if (_worlds) _worlds->SetActive(page == Page::Worlds);
    if (page == Page::Login) {
        // An account already typed is kept; the host's one fills just an empty field.
        if (_account->Text().empty()) _account->SetText(_host.Account(), false);
        if (!ZqPlatformPaths::IsMobile()) {
            // The remembered account stands selected, so that another account typed at once replaces it.
            _account->Activate();
            _account->SelectAll();
        }
    }
}

// Can be called repeatedly: the panel is rebuilt only when the list of open worlds differs from
// the one shown.
void ZqLobby::ShowWorlds(const ZqSession& session) {
    std::vector<std::pair<int, std::string>> open;
    for (size_t at = 0; at < session.Worlds.size(); ++at) {
        // Closed worlds are skipped, but each entry keeps its index in the session's list. With
        // world 0 closed and 1 and 2 open, the first row stands for index 1.
        if (session.Worlds[at].Open) open.emplace_back(int(at), session.Worlds[at].Name);
    }
    // A list of the same length may name other worlds: compare what is listed, not how many.
    if (_worlds && open == _worldsShown) return;
    // Layout empties _worldsShown when the screen's size changes, so the next call with an open
    // world gets here and centres a new panel.
    if (_worlds) _worlds->Destroy();
    // The whole list is remembered, not just the rows that fit, so a change beyond MaxWorldRows
    // also rebuilds.
    _worldsShown = open;
    const int rows = std::min<int>(MaxWorldRows, int(open.size()));
    // Each row takes 31, and 76 covers the headings and the lower margin. Three rows give 169: the
    // last button starts at 71 + 62 = 133, ends at 154 and leaves 15 below it.
    const float height = float(rows) * 31 + 76;
    Element& panel = Panel("CGUIMapMoveWindow (worlds)", ZqUi::Round((_ui.SW() - 234) / 2),
                           ZqUi::Round((_ui.SH() - height) / 2), 234, height);
    _worlds = ElementHandle(panel);
    _ui.Box(panel, 0, 0, 234, height, Color::FromBytes(34, 38, 40, 204), Color::FromBytes(106, 110, 114, 255));
    const Color heading = ZqUiKit::Hex("#C7BDB6");
    Spr(panel, Common, 4, 0, 8, 7, 217, 22);
    Text(panel, ZqStep3Data::Text(1000), 8, 7, 217, 22, TextAnchor::MiddleCenter, heading);
    Text(panel, ZqStep3Data::Text(1001), 0, 44, 234, 14, TextAnchor::UpperCenter, heading);
    for (int row = 0; row < rows; ++row) {
        const auto& [index, name] = open[size_t(row)];
        // The click captures the index by value, since the local list is gone by the time a button
        // is pressed.
        Element& button = Btn(
            panel, 0, 6, 7, 8, 12, 71 + 31 * float(row), 210, 21, 0, Color::White,
            [this, index] { ChooseWorld(index); }, PressSound, Common);
        button.Name = "Button " + name;
        // Server names are shown as they stand.
        Text(button, name, 0, 0, 210, 21, TextAnchor::MiddleCenter, WorldName);
    }
    // Go may have switched to the worlds page before this panel existed, so its visibility is
    // settled here as well. The session's state counts too, in case the page has not followed it
    // yet.
    panel.SetActive(Current == Page::Worlds || session.State == SessionState::WorldSelect);
}

// Slot must be a valid index into the session's characters; the slot itself may be empty.
void ZqLobby::UpdateSelect(const ZqSession& session) {
    if (Current != Page::Select) return;
    const auto& chosen = session.Characters[size_t(Slot)];
    // Writes a label only when its text differs, so that an unchanged character causes no new
    // text.
    const auto set = [](Label* label, std::string text) {
        if (label->Text() != text) label->SetText(text);
    };
    // The game's texts carry their own place for the value.
    const auto fill = [](int id, const std::string& value) {
        std::string text = ZqStep3Data::Text(id);
        for (const std::string_view mark : {"%s", "%d"}) {
            // The search goes on behind the inserted value, so a value that contains the mark
            // itself cannot keep the loop running. "Level %d" with 12 becomes "Level 12".
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
                text.replace(at, mark.size(), value);
        }
        return text;
    };
    // An empty slot blanks all six labels, or the previous character's data would stay on screen.
    if (!chosen) {
        for (Label* label : {_nameText, _levelText, _moneyText, _goldText, _kindText, _mapText})
            set(label, "");
        return;
    }
    set(_nameText, fill(1207, chosen->Name));
    set(_levelText, fill(1208, std::to_string(chosen->Level)));
    set(_kindText, KindText(chosen->RaceSex, chosen->ClassCode));
    // The map stays null when the host does not know the character's last map or the table has no
    // entry for it; the line is then empty.
    const MapEntry* map = nullptr;
    if (const std::optional<int> index = _host.LastMap(chosen->Serial)) map = ZqTables::Map(*index);
    set(_mapText, map ? ZqLang::Data(map->name) : std::string());
    // The label before the sum depends on RaceSex: 0 and 1 take text 10, 2 and 3 take text 11,
    // both joined to the sum with a colon, while 4 and above use text 1285, which has its own
    // place for the value.
    const std::string rizazi = ZqUi::Money(chosen->Rizazi);
    set(_moneyText, chosen->RaceSex > 3
                        ? fill(1285, rizazi)
                        : Format("{0} : {1}", ZqStep3Data::Text(chosen->RaceSex < 2 ? 10 : 11), rizazi));
    set(_goldText, fill(1215, ZqUi::Money(chosen->Gold)));
}

// Returns what the label shows at the moment, or an empty string before the selection page is
// built.
std::string ZqLobby::MoneyShown() const {
    return _moneyText ? _moneyText->Text() : std::string();
}

// Gives the people's name, a space and the class name. RaceOfCode has to yield 0, 1 or 2 here,
// since the result indexes both arrays without a check.
std::string ZqLobby::KindText(uint8_t raceSex, std::string_view classCode) {
    const int race = RaceOfCode(raceSex);
    const std::string people = ZqStep3Data::Text(std::array{1216, 1217, 2}[size_t(race)]);
    // A class of the creation pages has the pages' name; a later one the class table's.
    const auto& codes = ClassCodes[size_t(race)];
    const auto column = std::ranges::find(codes, classCode);
    std::string kind;
    if (column != std::end(codes)) {
        // The single-bodied people list their specialist twice, under the fourth class's name.
        const int index = race == 2 && column - std::begin(codes) == 2 ? 3 : int(column - std::begin(codes));
        // The class names lie two numbers apart from 74: column 1 gives 76. For race 2, column 2
        // counts as 3 and gives 80 instead of 78.
        kind = ZqStep3Data::Text(74 + 2 * index);
    } else if (const std::optional<std::string> name = ZqCharInfo::ClassName(classCode)) {
        kind = ZqLang::Data(*name);
    } else {
        // A code known to neither source is shown as it is, so the line still tells something
        // about the class.
        kind = std::string(classCode);
    }
    return people + " " + kind;
}

// An open box is closed first, so a new message replaces the old one instead of stacking on it.
void ZqLobby::Message(std::string text, BoxType type, std::function<void()> ok, std::function<void()> cancel) {
    CloseBox();
    _boxType = type;
    _box = ZqUiKit::Message(_boxes, _ui, *_root, std::move(text), int32_t(type), std::move(ok), std::move(cancel));
}

// Harmless without a box, which lets Message call it every time.
void ZqLobby::CloseBox() {
    if (_box) _box->Close();
    _box.reset();
}

std::string ZqLobby::BoxText() const {
    return BoxOpen() ? _box->Text : std::string();
}

// Answers the open box from code by the same presses its OK and Cancel stand for; without an open
// box the answer is dropped.
void ZqLobby::AnswerBox(bool ok) {
    if (!BoxOpen()) return;
    // The box may be replaced by what its action opens: keep it while it runs.
    const std::shared_ptr<ZqUiKit::MessageBox> box = _box;
    if (ok) {
        box->PressOk();
    } else {
        box->PressCancel();
    }
}

}  // namespace zq
