/*
 * Leads the player from the lobby's select page through three pages to a create request, and back.
 * `ClickCreate` opens the first page; the OK and Cancel handlers check `Current` before they act,
 * and `ShowCreation` opens a page and refreshes it. The choices stay in `Race`, `Gender`,
 * `ClassIndex` and `Parts` across the pages, and their setters write both these and the widgets,
 * so the `Build` methods must have run before. `CreateOk` sends the request for `Slot`, and
 * `CreateFinished` reads the outcome from the session.
 */
#include <algorithm>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Records/LobbyRecords.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Lobby/ZqLobby.h"

// Character creation: the choices of the race, class, and name and looks pages, and the create request.
namespace zq {

namespace {

constexpr int NoFreeSlot = 1957;
constexpr int BadName = 1952;
// The first of six texts in a row, one for each part: part 0 takes 1170, part 5 takes 1175.
constexpr int PartNames = 1170;
constexpr int RaceGroup = 3;
constexpr int ClassGroup = 4;
constexpr float ArtW = 740;
constexpr float ArtH = 482;
constexpr float RaceTextW = 520;
constexpr float RaceTextH = 50;
/// Each people's few words on the race page, in the UI's own texts.
constexpr int RaceTextIds[] = {900230, 900231, 900232};
constexpr std::string_view RaceTextsEn[] = {
    "The Zivoror of Hearthvale: steady folk of the green vale, at home with blade and shield and with the arts of "
    "their own people.",
    "The Rivo of Moonpetal Grove: quick and light of foot, at home with the bow and with force, which they use to "
    "harm and to heal.",
    "The Davadezi of Emberstone Canyon: one-bodied folk of stone and fire, strong of hand, who build and fight with "
    "their devices."};

/// Labels that must keep to their rect: a longer translation, or a larger face on the phone, shrinks instead of
/// running into the gauges beside them or past the panel's edge.
void KeepWithin(Label& label, bool wrap = false) {
    TextStyle style = label.Style();
    style.BestFit = true;
    style.MinSize = 9;
    style.Wrap = wrap;
    label.SetStyle(style);
}

/// The refusal, and on the next line why, so that the player knows what to change.
std::string Refusal(std::string_view why) {
    return ZqStep3Data::Text(BadName) + "\n" + std::string(why);
}

/// What is wrong with a typed name that the code page can carry; empty for a name that may be sent.
std::string NameProblem(std::string_view name) {
    switch (ZqText::CharNameFault(name)) {
        case ZqText::NameFault::None: return {};
        case ZqText::NameFault::Empty: return Refusal(ZqLang::T(900219, "Type a name for the character."));
        case ZqText::NameFault::Length: return Refusal(ZqLang::T(900220, "A name has 2 to 16 characters."));
        case ZqText::NameFault::Sign:
            return Refusal(ZqLang::T(900221, "A name holds only letters and digits: no spaces or signs."));
        case ZqText::NameFault::Mixed:
            return Refusal(ZqLang::T(900222, "A name uses Latin or Cyrillic letters, not both."));
        case ZqText::NameFault::NoLetter: return Refusal(ZqLang::T(900223, "A name needs at least one letter."));
    }
    // Reached by a fault that the switch does not name. The plain refusal keeps the result from
    // being empty, which would mean a good name.
    return ZqStep3Data::Text(BadName);
}

bool AnyFree(const ZqSession& session) {
    return std::ranges::any_of(session.Characters, [](const auto& slot) { return !slot.has_value(); });
}

}  // namespace

// Packs the six parts into 24 bits, four bits each. The order is not that of `Parts`: parts 2 to 5
// fill the low 16 bits, and parts 0 and 1 stand above them. Parts {1, 2, 3, 4, 0, 1} give
// 0x211043.
uint32_t ZqLobby::BaseShape() const {
    const auto nibble = [this](int part, int shift) { return uint32_t(Parts[size_t(part)] & 0xF) << shift; };
    return nibble(2, 0) | nibble(3, 4) | nibble(4, 8) | nibble(5, 12) | nibble(0, 16) | nibble(1, 20);
}

std::string ZqLobby::EnterCreationTrack() const {
    return _tracks.FindTrack("c_02_0", 1, 3, Slot, true, "_01");
}

void ZqLobby::ClickCreate() {
    ZqSession* session = _host.CurrentSession();
    if (Current != Page::Select || !session || session->State != SessionState::CharSelect) return;
    // A taken slot does not stop the player as long as another is free, since `CreateOk` moves to
    // the first free one.
    if (session->Characters[size_t(Slot)] && !AnyFree(*session))
        return Message(ZqStep3Data::Text(NoFreeSlot), BoxType::Notice);
    ShowCreation(Page::Race);
    _tracks.Play(EnterCreationTrack(), false, false);
}

void ZqLobby::ChooseRace(int race) {
    Race = std::clamp(race, 0, 2);
    // The third race has one body, so a gender chosen for another race must not stay behind.
    if (Race > 1) Gender = 0;
    Element& art = *_raceArt;
    CanvasImage& image = *art.As<CanvasImage>();
    const SpritePtr picture = _ui.Skin.Get(Login, RaceGroup, 13 + Race);
    image.SetSprite(picture);
    image.SetEnabled(picture != nullptr);
    // The art stays hidden when the skin has no picture for the race. The fade starts from zero
    // again on each choice, also when the same race is pressed twice.
    art.SetActive(Current == Page::Race && picture);
    _raceArtT = 0;
    art.SetAlpha(0);
    _raceText->SetText(ZqLang::T(RaceTextIds[Race], RaceTextsEn[Race]));
}

std::string ZqLobby::RaceDescription() const {
    return _raceText ? _raceText->Text() : std::string();
}

void ZqLobby::FadeRaceArt(float dt) {
    if (!_raceArt || !_raceArt->IsActive()) return;
    _raceArtT += dt;
    _raceArt->SetAlpha(std::clamp(_raceArtT, 0.0f, 1.0f));
}

float ZqLobby::RaceArtAlpha() const {
    return _raceArt ? _raceArt->Alpha() : 0;
}

void ZqLobby::RaceOk() {
    if (Current != Page::Race) return;
    _previewYaw = 0;
    ShowCreation(Page::Attribute);
    _tracks.Play("c_03_01", false, false);
}

void ZqLobby::RaceCancel() {
    if (Current != Page::Race) return;
    Go(Page::Select);
    _tracks.Play(EnterCreationTrack(), true, false);
}

void ZqLobby::ChooseClass(int button) {
    // Turns a button's number into a class. For race 2, button 2 becomes class 3; this also
    // catches a class 2 left over from another race when `ShowCreation` passes `ClassIndex` back
    // in.
    ClassIndex = Race == 2 && button == 2 ? 3 : std::clamp(button, 0, 3);
    for (int k = 0; k < 4; ++k) {
        Element& shown = *_classButtons[size_t(k)];
        // The single-bodied race has three classes: its third button takes the fourth column.
        shown.SetActive(!(Race == 2 && k == 2));
        // Three buttons at 51, 89 and 127 keep the spacing of 38 and stay about centred on the
        // page; the hidden third button shares the fourth's place.
        const float x = Race == 2 ? std::array{51.f, 89.f, 127.f, 127.f}[size_t(k)] : 33 + 38 * float(k);
        ZqUi::Place(shown, x, 52);
        ZqUiKit::Set(_ui, &shown, {Login, ClassGroup, (k == ClassIndex ? 16 : 14) + 3 * k});
    }
    _className->SetText(ZqStep3Data::Text(74 + 2 * ClassIndex));
    _classText->SetText(ZqStep3Data::Text(75 + 2 * ClassIndex));
    _combat->SetText(ZqStep3Data::Text(std::array{1184, 1191, 1192}[size_t(Race)]));
    // The game's data may say how strong each class is in each row; without it the gauges stay empty.
    const auto stats = ClassStats().find(ClassCode());
    for (size_t gauge = 0; gauge < _gauges.size(); ++gauge) {
        const float amount = stats == ClassStats().end() ? 0 : stats->second[gauge];
        _gauges[gauge]->SetFill({.Method = FillMethod::Horizontal, .Amount = amount});
    }
}

const ZqLobby::StatTable& ZqLobby::ClassStats() {
    if (_classStats) return *_classStats;
    // The table exists before the file is read, so a read that yields no classes leaves an empty
    // table, and the next call returns that instead of reading again.
    _classStats.emplace();
    // From the game folder of this run, as the map table is.
    const DataFileOptions where{.Folder = ZqTables::DataDir()};
    ReadDataFile(
        CreationFile,
        [this](const Json& root) {
            for (const auto& [code, values] : root["classes"].Members()) {
                // A new row starts at zero, so a list shorter than twelve leaves the last gauges
                // empty, and values past the twelfth are ignored. The file counts from 0 to 10: 7
                // becomes 0.7, and 12 is held at 1.
                std::array<float, 12>& row = (*_classStats)[code];
                const std::span<const Json> items = values.Items();
                for (size_t at = 0; at < row.size() && at < items.size(); ++at)
                    row[at] = std::clamp(items[at].ToFloat() / 10, 0.0f, 1.0f);
            }
        },
        where);
    return *_classStats;
}

float ZqLobby::GaugeFill(int gauge) const {
    return gauge >= 0 && gauge < int(_gauges.size()) ? _gauges[size_t(gauge)]->Fill().Amount : 0;
}

void ZqLobby::AttributeOk() {
    if (Current != Page::Attribute) return;
    _previewYaw = 0;
    ShowCreation(Page::Create);
    // The race may have changed since the label was last written, so the gender is set again: race
    // 2 gets its dash, the others their text.
    SetGender(Gender);
    _tracks.Play("c_06_01", false, false);
}

void ZqLobby::AttributeCancel() {
    if (Current != Page::Attribute) return;
    ShowCreation(Page::Race);
    _tracks.Play("c_03_01", true, false);
}

void ZqLobby::SetGender(int gender) {
    if (Race == 2) {
        Gender = 0;
        _genderText->SetText("-");
        return;
    }
    // Wraps both ways for a step of one: -1 becomes 1 and 2 becomes 0. Adding 2 first matters, as
    // -1 % 2 is -1 in C++.
    Gender = (gender + 2) % 2;
    _genderText->SetText(ZqStep3Data::Text(Gender == 0 ? 13 : 14));
}

void ZqLobby::SetPart(int part, int value) {
    if (part < 0 || part >= int(Parts.size())) return;
    // Five looks to a part, wrapping at both ends: -1 becomes 4 and 5 becomes 0. The stored value
    // counts from 0, the shown one from 1.
    Parts[size_t(part)] = (value % 5 + 5) % 5;
    _partTexts[size_t(part)]->SetText(Format("{0} {1}", ZqStep3Data::Text(PartNames + part), Parts[size_t(part)] + 1));
}

void ZqLobby::SetName(std::string name) {
    if (_name) _name->SetText(std::move(name));
}

void ZqLobby::CreateOk() {
    ZqSession* session = _host.CurrentSession();
    if (Current != Page::Create || !session || session->State != SessionState::CharSelect) return;
    const std::string name(Trim(_name->Text()));
    if (!ZqText::IsValidCharName(name)) {
        // The code page is tested first, since `NameProblem` explains names that it can carry; any
        // other name gets the message about the allowed letters.
        return Message(ZqChat::Encodable(name) ? NameProblem(name)
                                               : ZqLang::T(900212,
                                                           "Only Latin or Cyrillic letters and digits can be "
                                                           "used in a character name."),
                       BoxType::Notice);
    }
    int slot = Slot;
    // If the chosen slot is taken, the first empty one is used. The search can still fail here,
    // because the session's slots may have changed since `ClickCreate` looked at them.
    if (session->Characters[size_t(slot)]) {
        const auto free = std::ranges::find_if(session->Characters, [](const auto& c) { return !c.has_value(); });
        if (free == session->Characters.end()) return Message(ZqStep3Data::Text(NoFreeSlot), BoxType::Notice);
        slot = int(free - session->Characters.begin());
    }
    // `CreateFinished` looks for the new character in `Slot`, so the slot really asked for is
    // stored before the request goes out.
    Slot = slot;
    _createPending = true;
    session->CreateCharacter(slot, name, RaceSex(), ClassCode(), BaseShape());
}

void ZqLobby::CreateCancel() {
    if (Current != Page::Create) return;
    ShowCreation(Page::Attribute);
    _tracks.Play("c_06_01", true, false);
}

void ZqLobby::CreateFinished(const ZqSession& session) {
    _createPending = false;
    // Success is judged by the slot being filled; the result code just picks the words of the
    // refusal. After a refusal nothing here leaves the page or clears the typed name, so the
    // player can correct it.
    if (!session.Characters[size_t(Slot)]) {
        return Message(session.LastResultCode == _add_char_result_zone::NameTaken
                           ? Refusal(ZqLang::T(900224, "That name is already taken."))
                           : ZqStep3Data::Text(BadName),
                       BoxType::Notice);
    }
    Go(Page::Select);
    _tracks.Play(_tracks.FindTrack("c_04_0", 1, 3, Slot, false), false, false);
}

void ZqLobby::TourNext() {
    if (Current == Page::Race) return RaceOk();
    if (Current == Page::Attribute) AttributeOk();
}

void ZqLobby::TourBack() {
    if (Current == Page::Race) return RaceCancel();
    if (Current == Page::Attribute) return AttributeCancel();
    if (Current == Page::Create) CreateCancel();
}

void ZqLobby::ShowCreation(Page page) {
    // `Go` comes first because `ChooseRace` shows the art only while `Current` is the race page.
    // The choosers then redraw the page from the kept choices, while the name starts empty each
    // time.
    Go(page);
    if (page == Page::Race) ChooseRace(Race);
    if (page == Page::Attribute) ChooseClass(ClassIndex);
    if (page == Page::Create) {
        _name->SetText("");
        if (!ZqPlatformPaths::IsMobile()) _name->Activate();
    }
}

void ZqLobby::BuildRace() {
    // The art stands behind every other panel of the lobby.
    Element& art = _ui.Sprite(*_root, {Login, RaceGroup, 13}, 0, 0, ArtW, ArtH);
    art.Name = "race_art";
    art.SetSiblingIndex(0);
    art.SetActive(false);
    _raceArt = ElementHandle(art);

    Element& top = Panel("CGUISelectRace top", 0, 0, 464, 135);
    _raceTop = ElementHandle(top);
    Spr(top, Login, RaceGroup, 0, 4, 0, 456, 109);
    Anim(Spr(top, Login, 5, 0, 207, 20, 50, 50), 2, 3, 5);
    const int names[] = {1216, 1217, 2};
    for (int r = 0; r < 3; ++r) {
        Btn(
            top, RaceGroup, 1, 2, 3, 6 + 155 * float(r), 96, 143, 38, names[r], Blue(), [this, r] { ChooseRace(r); },
            ChooseSound)
            .Name = Format("Race {0}", r);
    }
    // The chosen people's description, between the picture and the bottom panel.
    Element& about = Panel("CGUISelectRace text", 0, 0, RaceTextW, RaceTextH);
    _raceAbout = ElementHandle(about);
    _ui.Box(about, 0, 0, RaceTextW, RaceTextH, Color{0.05f, 0.07f, 0.18f, 0.78f}, ZqUiKit::Hex("#6A6E72"));
    _raceText = &Text(about, "", 10, 5, RaceTextW - 20, RaceTextH - 10, TextAnchor::MiddleCenter, Light());
    KeepWithin(*_raceText, true);

    Element& bottom = Panel("CGUISelectRace bottom", 0, 0, 520, 73);
    _raceBottom = ElementHandle(bottom);
    Spr(bottom, Login, RaceGroup, 4, 26, 0, 467, 72);
    Btn(bottom, RaceGroup, 5, 6, 7, 0, 18, 220, 36, 1218, Blue(), [this] { RaceOk(); }, ConfirmSound).Name = "OK";
    Btn(
        bottom, RaceGroup, 9, 10, 11, 305, 18, 220, 36, 1219, Blue(), [this] { RaceCancel(); }, BackSound)
        .Name = "Cancel";
}

void ZqLobby::BuildAttribute() {
    Element& page = Panel("CGUISelectAttribute", 0, 0, 211, 466);
    _attribute = ElementHandle(page);
    Spr(page, Login, ClassGroup, 13, 0, 0, 211, 466, 192 / 255.f);
    Spr(page, Login, ClassGroup, 0, 32, 4, 146, 26);
    KeepWithin(Text(page, ZqStep3Data::Text(1167), 32, 11, 146, 14, TextAnchor::UpperCenter, Grey()));
    KeepWithin(Text(page, ZqStep3Data::Text(1176), 87, 35, 80, 14, TextAnchor::UpperLeft, Color::White));
    for (int k = 0; k < 4; ++k) {
        // Each class has three pictures in a row: the two given here and the chosen look that
        // `ChooseClass` sets, so class 1 has 17, 18 and 19. The -1 stands for no hover look.
        Element& button = Btn(
            page, ClassGroup, 14 + 3 * k, -1, 15 + 3 * k, 33 + 38 * float(k), 52, 32, 32, 0, Color::White,
            [this, k] { ChooseClass(k); }, ChooseSound);
        button.Name = Format("Class {0}", k);
        // Without a hover look, leaving the button would only put back the plain look over the chosen one.
        ZqUiMouse::Of(button).Exit = nullptr;
        _classButtons[size_t(k)] = &button;
    }
    const Color info = ZqUiKit::Hex("#B4DAE1");
    _className = &Text(page, "", 0, 98, 211, 14, TextAnchor::UpperCenter, info);
    KeepWithin(*_className);
    // A description is a sentence or two: it wraps inside the panel's frame, above the first heading.
    _classText = &Text(page, "", 10, 114, 191, 30, TextAnchor::UpperCenter, info);
    _classText->Owner()->Name = "Description";
    KeepWithin(*_classText, true);
    const Color heading = ZqUiKit::Hex("#F4D8C0");
    Text(page, ZqStep3Data::Text(1177), 75, 146, 120, 14, TextAnchor::UpperLeft, heading);
    Text(page, ZqStep3Data::Text(1178), 62, 229, 140, 14, TextAnchor::UpperLeft, heading);
    Text(page, ZqStep3Data::Text(1179), 60, 348, 140, 14, TextAnchor::UpperLeft, heading);
    // Rows fill `_gauges` in the order they are built: attack 0 to 2, defence 3 to 8, force 9 to
    // 11. The twelve values of a class in the data file are taken in this same order, so moving a
    // row shifts which value each gauge shows.
    size_t gauge = 0;
    const auto row = [&](int text, float labelY, float gaugeY, int fill) -> Label& {
        Label& label = Text(page, ZqStep3Data::Text(text), 16, labelY, 70, 14, TextAnchor::UpperLeft, Grey());
        KeepWithin(label);
        Spr(page, Login, ClassGroup, 26, 90, gaugeY, 106, 8);
        Element& bar = Spr(page, Login, ClassGroup, fill, 91, gaugeY + 1, 104, 6);
        CanvasImage& image = *bar.As<CanvasImage>();
        image.SetKind(ImageKind::Filled);
        image.SetFill({.Method = FillMethod::Horizontal, .Amount = 0});
        _gauges[gauge++] = &image;
        return label;
    };
    const int attack[] = {1180, 1181, 1182};
    for (int j = 0; j < 3; ++j)
        row(attack[j], 168 + 15 * float(j), 174 + 14 * float(j), 27 + j);
    const int defence[] = {1183, 867, 1184, 1185, 1186, 1187};
    for (int j = 0; j < 6; ++j) {
        Label& label = row(defence[j], 247 + 14 * float(j), 252 + 14 * float(j), 30);
        label.Owner()->Name = Format("combat_{0}", j);
        // `ChooseClass` rewrites this label for the chosen race; the text given at first, 1184, is
        // that of race 0.
        if (j == 2) _combat = &label;
    }
    const int force[] = {1188, 1189, 1190};
    for (int j = 0; j < 3; ++j)
        row(force[j], 367 + 15 * float(j), 372 + 14 * float(j), 30);
    Spr(page, Login, ClassGroup, 1, 81, 428, 50, 37);
    Btn(page, ClassGroup, 2, 3, 4, 16, 432, 89, 31, 861, Grey(), [this] { AttributeOk(); }, ConfirmSound).Name = "OK";
    Btn(
        page, ClassGroup, 5, 6, 7, 106, 432, 89, 31, 862, Grey(), [this] { AttributeCancel(); }, BackSound)
        .Name = "Cancel";
}

// Lays out an arrow, a label and an arrow, and returns the label empty. The spinner keeps no
// value: `step` gets -1 or 1, and the caller's setter wraps the value and writes the text. With x
// 53 and a text width of 29, the right arrow stands at 103.
Label& ZqLobby::Spinner(Element& parent, float x, float y, float textWidth, std::function<void(int)> step) {
    Btn(parent, ClassGroup, 9, -1, 10, x, y, 21, 17, 0, Color::White, [step] { step(-1); }, ChooseSound).Name = "Left";
    Label& text = Text(parent, "", x + 21, y + 2, textWidth, 12, TextAnchor::MiddleCenter, Grey(), 12);
    Btn(
        parent, ClassGroup, 11, -1, 12, x + 21 + textWidth, y, 21, 17, 0, Color::White, [step] { step(1); },
        ChooseSound)
        .Name = "Right";
    return text;
}

void ZqLobby::BuildCreate() {
    Element& page = Panel("CGUICreateCharacter", 0, 0, 178, 326);
    _create = ElementHandle(page);
    Spr(page, Login, ClassGroup, 8, 0, 0, 178, 326, 192 / 255.f);
    Spr(page, Login, ClassGroup, 0, 16, 4, 146, 26);
    Text(page, ZqStep3Data::Text(1167), 16, 11, 146, 14, TextAnchor::UpperCenter, ZqUiKit::Hex("#D3D3D3"));
    Text(page, ZqStep3Data::Text(1168), 0, 38, 178, 14, TextAnchor::UpperCenter, Color::White);
    _genderText = &Spinner(page, 53, 52, 29, [this](int d) { SetGender(Gender + d); });
    for (int k = 0; k < 6; ++k) {
        _partTexts[size_t(k)] =
            &Spinner(page, 31, 94 + 22 * float(k), 71, [this, k](int d) { SetPart(k, Parts[size_t(k)] + d); });
    }
    Text(page, ZqStep3Data::Text(1169), 0, 241, 178, 14, TextAnchor::UpperCenter, Color::White);
    _name = &ZqUiKit::Edit(_ui, page, 38, 257, 102, 12, 16, false, true);
    _name->GetElement().Name = "Name";
    Spr(page, Login, ClassGroup, 1, 65, 289, 50, 37);
    Btn(page, ClassGroup, 2, 3, 4, 0, 295, 89, 31, 861, Grey(), [this] { CreateOk(); }, ConfirmSound).Name = "OK";
    Btn(page, ClassGroup, 5, 6, 7, 89, 295, 89, 31, 862, Grey(), [this] { CreateCancel(); }, BackSound).Name = "Cancel";
    // The spinner labels start empty, so the setters are run with the present values once all the
    // labels they write to exist.
    for (int k = 0; k < 6; ++k)
        SetPart(k, Parts[size_t(k)]);
    SetGender(Gender);
}

void ZqLobby::BuildTurnPanel() {
    Element& turn = Panel("CGUIRotateCharacter", 0, 0, 520, 73);
    _turnPanel = ElementHandle(turn);
    Spr(turn, Login, RaceGroup, 4, 26, 0, 467, 72);
    const int texts[] = {1193, 1194};
    for (int side = 0; side < 2; ++side) {
        Element& button = Btn(turn, RaceGroup, side == 0 ? 5 : 9, side == 0 ? 6 : 10, side == 0 ? 7 : 11,
                              side == 0 ? 0.f : 305.f, 18, 220, 36, texts[side], Grey(), nullptr, PressSound);
        button.Name = side == 0 ? "Turn left" : "Turn right";
        // The turn starts on the press, after the button's own look and sound.
        ZqUiMouse& mouse = ZqUiMouse::Of(button);
        // The old handler is moved into the new one before it is replaced, and is tested because
        // it may be empty. Side 0 gives `PressTurn(1)`, side 1 gives `PressTurn(2)`.
        mouse.Down = [this, side, down = std::move(mouse.Down)](PointerEvent& event) {
            if (down) down(event);
            PressTurn(side + 1);
        };
    }
}

// Needs all the pages built, as it places their panels without a check. The class and name panels
// keep 30 units from the right edge and leave a fifth and two fifths of the spare height above
// them.
void ZqLobby::LayoutCreation(float sw, float sh) {
    ZqUi::Place(*_raceTop, ZqUi::Round((sw - 464) / 2), 10);
    ZqUi::Place(*_raceBottom, ZqUi::Round((sw - 520) / 2), ZqUi::Round(sh - 83));
    ZqUi::Place(*_attribute, ZqUi::Round(sw - 211 - 30), ZqUi::Round((sh - 466) * 0.2f));
    ZqUi::Place(*_create, ZqUi::Round(sw - 178 - 30), ZqUi::Round((sh - 326) * 0.4f));
    ZqUi::Place(*_turnPanel, ZqUi::Round((sw - 520) / 2), ZqUi::Round(sh - 73 - 10));
    // The art shrinks to the room between the race panels, down to three tenths of its size.
    const float f = sh - 83 - 144 - 70 >= ArtH ? 1 : std::max((sh - 297) / ArtH, 0.3f);
    // At a height of 779 or more the art keeps its size. At 720 the factor is 423 / 482, which
    // gives 649 by 423; at 400 the floor of 0.3 applies and gives 222 by 145.
    const Vec2 size{ZqUi::Round(ArtW * f), ZqUi::Round(ArtH * f)};
    _raceArt->SetSize(size);
    // The description hangs 6 units below the art, so this value moves both. On a low screen the
    // limit takes over: at 401 the art ends at 273, but the text is placed at 262 instead of 279,
    // to stay clear of the bottom panel.
    const float artY = ZqUi::Round((sh - size.y) / 2);
    ZqUi::Place(*_raceArt, ZqUi::Round((sw - size.x) / 2), artY);
    // Below the picture and clear of the bottom panel, which starts 83 units above the screen's bottom.
    ZqUi::Place(*_raceAbout, ZqUi::Round((sw - RaceTextW) / 2),
                std::min(artY + size.y + 6, ZqUi::Round(sh - 83 - RaceTextH - 6)));
}

}  // namespace zq
