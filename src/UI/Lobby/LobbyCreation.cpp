#include <algorithm>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Session/ZqSession.h"
#include "UI/Lobby/ZqLobby.h"

// Character creation: the choices of the race, class, and name and looks pages, and the create request.
namespace zq {

namespace {

constexpr int NoFreeSlot = 1957;
constexpr int BadName = 1952;
constexpr int PartNames = 1170;
const Color Chosen{1, 0.85f, 0.4f, 1};
const Color Plain{0.91f, 0.91f, 0.91f, 1};

bool AnyFree(const ZqSession& session) {
    return std::ranges::any_of(session.Characters, [](const auto& slot) { return !slot.has_value(); });
}

void Tint(Element* button, bool chosen) {
    if (!button) return;
    if (Element* text = button->Find("Text")) text->As<Label>()->SetTint(chosen ? Chosen : Plain);
}

}  // namespace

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
    if (session->Characters[size_t(Slot)] && !AnyFree(*session))
        return Message(ZqStep3Data::Text(NoFreeSlot), BoxType::Notice);
    ShowCreation(Page::Race);
    _tracks.Play(EnterCreationTrack(), false, false);
}

void ZqLobby::ChooseRace(int race) {
    Race = std::clamp(race, 0, 2);
    if (Race > 1) Gender = 0;
    for (int r = 0; r < 3; ++r)
        Tint(_raceButtons[size_t(r)], r == Race);
}

void ZqLobby::RaceOk() {
    if (Current != Page::Race) return;
    ShowCreation(Page::Attribute);
    _tracks.Play("c_03_01", false, false);
}

void ZqLobby::RaceCancel() {
    if (Current != Page::Race) return;
    Go(Page::Select);
    _tracks.Play(EnterCreationTrack(), true, false);
}

void ZqLobby::ChooseClass(int button) {
    ClassIndex = Race == 2 && button == 2 ? 3 : std::clamp(button, 0, 3);
    for (int k = 0; k < 4; ++k) {
        Element* shown = _classButtons[size_t(k)];
        if (!shown) continue;
        // The single-bodied race has three classes: its third button takes the fourth column.
        shown->SetActive(!(Race == 2 && k == 2));
        const float x = Race == 2 ? std::array{-100.f, 0.f, 100.f, 100.f}[size_t(k)] : -150.f + 100 * float(k);
        shown->SetPosition({x, 80});
        Tint(shown, k == ClassIndex);
        const int column = Race == 2 && k == 2 ? 3 : k;
        if (Element* text = shown->Find("Text")) text->As<Label>()->SetText(ZqStep3Data::Text(74 + 2 * column));
    }
    _className->SetText(ZqStep3Data::Text(74 + 2 * ClassIndex));
    _classText->SetText(ZqStep3Data::Text(75 + 2 * ClassIndex));
}

void ZqLobby::AttributeOk() {
    if (Current != Page::Attribute) return;
    _previewYaw = 0;
    ShowCreation(Page::Create);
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
    Gender = (gender + 2) % 2;
    _genderText->SetText(ZqStep3Data::Text(Gender == 0 ? 13 : 14));
}

void ZqLobby::SetPart(int part, int value) {
    if (part < 0 || part >= int(Parts.size())) return;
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
        return Message(
            ZqChat::Encodable(name)
                ? ZqStep3Data::Text(BadName)
                : ZqLang::T(900212, "Only Latin or Cyrillic letters and digits can be used in a character name."),
            BoxType::Notice);
    }
    int slot = Slot;
    if (session->Characters[size_t(slot)]) {
        const auto free = std::ranges::find_if(session->Characters, [](const auto& c) { return !c.has_value(); });
        if (free == session->Characters.end()) return Message(ZqStep3Data::Text(NoFreeSlot), BoxType::Notice);
        slot = int(free - session->Characters.begin());
    }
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
    if (!session.Characters[size_t(Slot)]) return Message(ZqStep3Data::Text(BadName), BoxType::Notice);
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
    Go(page);
    if (page == Page::Race) ChooseRace(Race);
    if (page == Page::Attribute) ChooseClass(ClassIndex);
    if (page == Page::Create) {
        _name->SetText("");
        _name->Activate();
    }
}

void ZqLobby::BuildCreation() {
    Element& race = Panel("CGUISelectRace", 520, 150);
    _race = ElementHandle(race);
    Text(race, ZqStep3Data::Text(1167), 0, 50, 480, 24, 18);
    for (int r = 0; r < 3; ++r) {
        const int texts[] = {1216, 1217, 2};
        _raceButtons[size_t(r)] =
            &Button(race, ZqStep3Data::Text(texts[r]), -160 + 160 * float(r), 5, 143, 38, [this, r] { ChooseRace(r); });
    }
    Button(race, ZqStep3Data::Text(1218), -120, -50, 200, 36, [this] { RaceOk(); });
    Button(race, ZqStep3Data::Text(1219), 120, -50, 200, 36, [this] { RaceCancel(); });

    Element& attribute = Panel("CGUISelectAttribute", 430, 300);
    _attribute = ElementHandle(attribute);
    Text(attribute, ZqStep3Data::Text(1176), 0, 125, 300, 24, 18);
    for (int k = 0; k < 4; ++k)
        _classButtons[size_t(k)] =
            &Button(attribute, "", -150 + 100 * float(k), 80, 96, 40, [this, k] { ChooseClass(k); });
    _className = &Text(attribute, "", 0, 30, 390, 24, 16);
    _classText = &Text(attribute, "", 0, -25, 390, 70, 14);
    Button(attribute, ZqStep3Data::Text(861), -80, -120, 140, 36, [this] { AttributeOk(); });
    Button(attribute, ZqStep3Data::Text(862), 80, -120, 140, 36, [this] { AttributeCancel(); });

    Element& create = Panel("CGUICreateCharacter", 340, 420);
    _create = ElementHandle(create);
    Text(create, ZqStep3Data::Text(1168), 0, 185, 300, 24, 18);
    const auto spinner = [&](float y, std::function<void(int)> step) -> Label& {
        Button(create, "<", -120, y, 34, 26, [step] { step(-1); });
        Button(create, ">", 120, y, 34, 26, [step] { step(1); });
        return Text(create, "", 0, y, 190, 26, 15);
    };
    _genderText = &spinner(145, [this](int d) { SetGender(Gender + d); });
    for (int k = 0; k < 6; ++k)
        _partTexts[size_t(k)] = &spinner(105 - 36 * float(k), [this, k](int d) { SetPart(k, Parts[size_t(k)] + d); });
    Text(create, ZqStep3Data::Text(1169), 0, -120, 300, 22, 15);
    _name = &Field(create, "Name", 0, -150, 220, false);
    _name->Limit = 16;
    _subscriptions += _name->Submitted.Connect([this](const std::string&) { CreateOk(); });
    Button(create, ZqStep3Data::Text(861), -80, -190, 140, 34, [this] { CreateOk(); });
    Button(create, ZqStep3Data::Text(862), 80, -190, 140, 34, [this] { CreateCancel(); });
    for (int k = 0; k < 6; ++k)
        SetPart(k, Parts[size_t(k)]);
    SetGender(Gender);
    BuildTurnPanel();
}

}  // namespace zq
