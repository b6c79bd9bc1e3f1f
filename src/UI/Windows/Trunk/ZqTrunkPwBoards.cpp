/*
 * Builds the forget form and the change form once, hidden, and afterwards only fills, shows and
 * clears them. A Show method wipes the old input, activates its board and puts the focus in the
 * first field. What the player types stays in the input fields, and only the chosen hint is kept
 * as an index beside its label, so the two are written together. The OK handlers test the form
 * again and pass the texts to a hook, and no answer comes back through that call: the owner
 * reports a hint answer later with `ShowAnswer`. `Update` derives the look of the OK buttons from
 * the fields.
 */
#include "UI/Windows/Trunk/ZqTrunkPwBoards.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Engine/Canvas/Label.h"
#include "Game/Exchange/Step4Trunk.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

namespace {

constexpr ZqSpriteRef HeadingStrip{1, 4, 9};
constexpr ZqSpriteRef BottomBarForget{25, 0, 2};
constexpr ZqSpriteRef BottomBarChange{25, 0, 3};
constexpr ZqSpriteRef ChooserUp{1, 9, 0};
constexpr ZqSpriteRef ChooserDown{1, 9, 1};
constexpr Color BoxFill = Color::FromBytes(3, 3, 3, 255);
constexpr Color BoxEdge = Color::FromBytes(0x55, 0x4F, 0x4A, 255);
constexpr size_t PwMax = Step4Trunk::PwMax;
constexpr size_t AnswerMax = Step4Trunk::AnswerMax;

// Both boards fill the same rectangle, so they start inactive and their owner must not leave both
// active at once.
Element& Board(std::string name, Element& parent) {
    Element& board = ZqUi::NewRect(std::move(name), parent, 0, 0, 228, 395);
    board.SetActive(false);
    return board;
}

zq::Label& Text(ZqUi& ui, Element& board, int id, float x, float y, float w, float h, Color color,
                TextAnchor anchor = TextAnchor::UpperLeft) {
    return ui.Label(board, ZqStep3Data::Text(id), x, y, w, h, anchor, color);
}

}  // namespace

// Changes a copy of the label's style and sets it back, so the rest of the look stays as it was
// made.
void ZqTrunkPwBoards::Wrap(zq::Label& label) {
    TextStyle style = label.Style();
    style.Wrap = true;
    label.SetStyle(style);
}

void ZqTrunkPwBoards::Heading(ZqUi& ui, Element& board, float y, int text) {
    Element& strip = ui.Sprite(board, HeadingStrip, 13, y, 202, 17);
    ui.Label(strip, ZqStep3Data::Text(text), 0, 0, 202, 17, TextAnchor::MiddleCenter, Title);
}

void ZqTrunkPwBoards::FramedBox(ZqUi& ui, Element& board, float x, float y, float w, float h) {
    ui.Box(board, x, y, w, h, BoxFill, BoxEdge);
}

// `first` is the first of three consecutive sprites for the button's looks: 4 uses {1, 1, 4}, {1,
// 1, 5} and {1, 1, 6}. The height is fixed at y 363 to 384, inside the bottom bar that the boards
// draw from 360 to 391.
Element& ZqTrunkPwBoards::OkButton(ZqUi& ui, Element& board, float x, float w, int first, int text,
                                   std::function<void()> click) {
    return ZqUiKit::Button(ui, board, {1, 1, first}, {1, 1, first + 1}, {1, 1, first + 2}, x, 363, w, 21,
                           ZqStep3Data::Text(text), Txt, std::move(click));
}

// The button itself has no text. The question is a separate label on it, handed back through
// `question` so that the caller can change it on each click. It starts on question 0, so the
// caller's index has to start there too.
Element& ZqTrunkPwBoards::HintChooser(ZqUi& ui, Element& board, zq::Label*& question, std::function<void()> click) {
    Element& button = ZqUiKit::Button(ui, board, ChooserUp, ZqSpriteRef::Invalid(), ChooserDown, 68, 233, 148, 17, {},
                                      Lbl, std::move(click));
    question = &ui.Label(button, Step4Trunk::HintQuestion(0), 3, 0, 140, 17, TextAnchor::MiddleLeft, Lbl);
    question->Owner()->Name = "hint";
    return button;
}

ZqTrunkPwBoards::ZqTrunkPwBoards(ZqUi& ui, Element& parent)
    : Forget(Board("forget", parent)), Change(Board("change_pw", parent)), _ui(ui) {
    BuildForget();
    BuildChange();
}

// The button handlers hold `this`, so the boards are destroyed together with the object.
ZqTrunkPwBoards::~ZqTrunkPwBoards() {
    Forget.Destroy();
    Change.Destroy();
}

void ZqTrunkPwBoards::BuildForget() {
    Heading(_ui, Forget, 72, 1861);
    Text(_ui, Forget, 1862, 13, 102, 50, 14, Lbl);
    FramedBox(_ui, Forget, 64, 100, 150, 16);
    _fQuestion = &_ui.Label(Forget, "", 67, 100, 145, 16, TextAnchor::MiddleLeft, Lbl);
    _fQuestion->Owner()->Name = "question";
    Text(_ui, Forget, 1852, 13, 126, 50, 14, Lbl);
    _fAnswer = &ZqUiKit::Edit(_ui, Forget, 64, 124, 150, 16, AnswerMax, false, true, Lbl);
    // Submitting the field takes the same path as the OK button.
    _subscriptions += _fAnswer->Submitted.Connect([this](const std::string&) { PressForgetOk(); });
    _fOk = &ZqUiKit::Button(_ui, Forget, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}, 147, 148, 67, 21, ZqStep3Data::Text(861), Txt,
                            [this] { PressForgetOk(); });
    zq::Label& message = Text(_ui, Forget, 1865, 21, 183, 186, 80, Red);
    Wrap(message);
    // Keeps the element and not the label, because the message text is fixed and only its
    // visibility changes.
    _fMessage = message.Owner();
    _fMessage->Name = "message";
    _fMessage->SetActive(false);
    Text(_ui, Forget, 1863, 13, 330, 84, 14, Lbl);
    FramedBox(_ui, Forget, 98, 328, 116, 16);
    _fPassword = &_ui.Label(Forget, "", 101, 328, 111, 16, TextAnchor::MiddleLeft, Lbl);
    _fPassword->Owner()->Name = "password";
    _ui.Sprite(Forget, BottomBarForget, 4, 360, 220, 31);
    OkButton(_ui, Forget, 80, 67, 0, 1864, [this] {
        if (ForgetBack) ForgetBack();
    });
}

// The field starts where the label ends, so a longer translation pushes it right. A text measuring
// 50.2 gives 51 + 19 = 70: the label runs from 15 to 70 and the field from 70 to 150. The limit of
// 135 keeps the field's right edge at 215, level with the heading strip.
InputField& ZqTrunkPwBoards::PasswordRow(int text, float y) {
    zq::Label& label = Text(_ui, Change, text, 15, y, 200, 14, Lbl);
    const float w = std::clamp(std::ceil(label.Measure().x) + 19, 60.0f, 135.0f);
    label.Owner()->SetSize({w - 15, 14});
    return ZqUiKit::Edit(_ui, Change, w, y - 2, 80, 16, PwMax, true, true, Lbl);
}

void ZqTrunkPwBoards::BuildChange() {
    Heading(_ui, Change, 72, 1877);
    _cPrev = &PasswordRow(1876, 100);
    _cPw = &PasswordRow(1840, 131);
    Text(_ui, Change, 1920, 15, 152, 200, 14, Red);
    _cPw2 = &PasswordRow(1841, 173);
    Heading(_ui, Change, 207, 1850);
    Text(_ui, Change, 1851, 15, 235, 60, 14, Lbl);
    _cHintButton = &HintChooser(_ui, Change, _cHint, [this] { NextHint(); });
    Text(_ui, Change, 1852, 15, 259, 60, 14, Lbl);
    _cAnswer = &ZqUiKit::Edit(_ui, Change, 68, 257, 148, 16, AnswerMax, false, true, Lbl);
    Wrap(Text(_ui, Change, 1853, 15, 284, 200, 30, Red));
    _ui.Sprite(Change, BottomBarChange, 4, 360, 220, 31);
    _cOk = &OkButton(_ui, Change, 28, 67, 0, 861, [this] { PressChangeOk(); });
    OkButton(_ui, Change, 120, 80, 4, 1864, [this] {
        if (ChangeBack) ChangeBack();
    });
}

// Clearing comes before the board is shown, so a password recovered earlier does not appear again.
// `ClearForget` leaves the question alone.
void ZqTrunkPwBoards::ShowForget(int hintIndex) {
    _fQuestion->SetText(Step4Trunk::HintQuestion(hintIndex));
    ClearForget();
    Forget.SetActive(true);
    _fAnswer->Activate();
}

// The window calls this on every update in forget mode, so label and message are touched only when
// they differ. A failure wins over a password: with `failed` set the password line is emptied even
// if `password` is given. A null `password` also shows an empty line.
void ZqTrunkPwBoards::ShowAnswer(bool failed, const std::string* password) {
    if (_fMessage->ActiveSelf() != failed) _fMessage->SetActive(failed);
    const std::string_view shown = password && !failed ? std::string_view(*password) : std::string_view();
    if (_fPassword->Text() != shown) _fPassword->SetText(shown);
}

// The empty check is needed here as well as in `Update`, because submitting the field does not go
// through the button.
void ZqTrunkPwBoards::PressForgetOk() {
    if (_fAnswer->Text().empty() || !AnswerOk) return;
    AnswerOk(_fAnswer->Text());
}

void ZqTrunkPwBoards::ClearForget() {
    _fAnswer->SetText("");
    _fPassword->SetText("");
    _fMessage->SetActive(false);
}

void ZqTrunkPwBoards::ShowChange() {
    ClearChange();
    Change.SetActive(true);
    _cPrev->Activate();
}

// The hint index and its label are reset together; otherwise the question on screen would not be
// the one `PressChangeOk` sends.
void ZqTrunkPwBoards::ClearChange() {
    // Typed passwords are not left behind in a board that is closed.
    for (InputField* field : {_cAnswer, _cPw2, _cPw, _cPrev})
        field->SetText("");
    _hint = 0;
    _cHint->SetText(Step4Trunk::HintQuestion(_hint));
}

// Uses the same test as `Update`, so the form is sent only in the state in which OK looks enabled.
// The cast loses nothing, as `_hint` stays within 0 to 7.
void ZqTrunkPwBoards::PressChangeOk() {
    if (!Step4Trunk::ChangeReady(_cPrev->Text(), _cPw->Text(), _cPw2->Text(), _cAnswer->Text()) || !ChangeOk) return;
    ChangeOk(_cPrev->Text(), _cPw->Text(), _cPw2->Text(), static_cast<uint8_t>(_hint), _cAnswer->Text());
}

// Wraps round after the last question: with 8 questions, index 7 gives 8 % 8 = 0.
void ZqTrunkPwBoards::NextHint() {
    _hint = (_hint + 1) % Questions;
    _cHint->SetText(Step4Trunk::HintQuestion(_hint));
}

// Only an active board is tested, so the button of a hidden one keeps its last look until the
// board is shown again.
void ZqTrunkPwBoards::Update() {
    if (Forget.ActiveSelf()) ZqUiKit::SetEnabled(_fOk, !_fAnswer->Text().empty());
    if (Change.ActiveSelf())
        ZqUiKit::SetEnabled(_cOk,
                            Step4Trunk::ChangeReady(_cPrev->Text(), _cPw->Text(), _cPw2->Text(), _cAnswer->Text()));
}

void ZqTrunkPwBoards::SetForgetAnswer(std::string_view answer) {
    _fAnswer->SetText(answer);
}

// Fills the form without sending it. The hint is forced into range, so 9 becomes 7 and -1 becomes
// 0, which keeps the later cast and the question lookup valid.
void ZqTrunkPwBoards::SetChangeInputs(std::string_view previous, std::string_view password, std::string_view repeat,
                                      int hint, std::string_view answer) {
    _cPrev->SetText(previous);
    _cPw->SetText(password);
    _cPw2->SetText(repeat);
    _cAnswer->SetText(answer);
    _hint = std::clamp(hint, 0, Questions - 1);
    _cHint->SetText(Step4Trunk::HintQuestion(_hint));
}

const std::string& ZqTrunkPwBoards::QuestionShown() const {
    return _fQuestion->Text();
}

const std::string& ZqTrunkPwBoards::HintShown() const {
    return _cHint->Text();
}

const std::string& ZqTrunkPwBoards::PasswordShown() const {
    return _fPassword->Text();
}

bool ZqTrunkPwBoards::MessageShown() const {
    return _fMessage->ActiveSelf();
}

// Index 0 is the forget board's answer; 1 to 4 are the change board's previous password, new
// password, repeat and answer. Any other index gives null.
InputField* ZqTrunkPwBoards::Field(int k) const {
    const std::array<InputField*, 5> fields{_fAnswer, _cPrev, _cPw, _cPw2, _cAnswer};
    return k >= 0 && k < 5 ? fields[static_cast<size_t>(k)] : nullptr;
}

}  // namespace zq
