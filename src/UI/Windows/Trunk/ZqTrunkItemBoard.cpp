/*
 * Lays out an item storage board: a grid of slots, a pager, two money rows and four commands. The
 * constructor makes everything under Root, and clicks leave through callbacks such as GoPage,
 * Money and Extend, which are tested at the click and so may be assigned after construction. Page
 * numbers come back in through SetPage, which the owner calls. Button labels are found by the
 * child name "label"; Inset places them first, and Nudge then remembers that place and shifts the
 * label while the button is pressed.
 */
#include "UI/Windows/Trunk/ZqTrunkItemBoard.h"

#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {

namespace {

constexpr int TrunkPack = 25;
constexpr ZqSpriteRef TabCurrent{TrunkPack, 0, 4};
constexpr ZqSpriteRef TabOther{TrunkPack, 0, 5};
constexpr Color TabOn = Color::FromBytes(0xF1, 0xC0, 0xAE, 255);

/// Where a press nudge keeps its label's resting place.
class PressNudge final : public Behaviour {
public:
    explicit PressNudge(Element&) {}
    Element* Label = nullptr;
    Vec2 Home{0};
    // An extra condition for the shift, asked at each press; empty means none.
    std::function<bool()> Can;
    bool IsDown = false;

    void Release() {
        // Release and Exit both lead here, often one after the other, so a label that is not down
        // is left alone.
        if (!IsDown || !Label) return;
        Label->SetPosition(Home);
        IsDown = false;
    }
};

}  // namespace

ZqTrunkItemBoard::ZqTrunkItemBoard(ZqUi& ui, Element& parent, SlotFactory slot)
    : Root(ZqUi::NewRect("items", parent, 0, 0, 228, 395)), _ui(ui) {
    for (int k = 0; k < SlotCount; ++k) {
        // Five columns, 38 apart: k = 7 is column 2 of row 1, at x = 22 + 76 = 98 and y = 79 + 38
        // = 117.
        const float x = 22 + 38.0f * float(k % 5), y = 79 + 38.0f * float(k / 5);
        // The factory may be missing or may return null for a slot. A plain sprite then takes the
        // place, so Slots has no null entries.
        Element* made = slot ? slot(Root, x, y, 32, k) : nullptr;
        Slots[static_cast<size_t>(k)] = made ? made : &ui.Sprite(Root, ZqSpriteRef::Invalid(), x, y, 32, 32);
    }
    Pager = ZqPager::Board(ui, Root, 20, 233, [this](int page) {
        if (GoPage) GoPage(page);
    });
    Pager->Counter->SetTint(Txt);
    Pager->Counter->Owner()->Name = "page";
    // The insets must come before the Nudge calls below: Nudge stores the label's position as its
    // resting place, and a later inset would be undone by the first release.
    Inset(Pager->Prev, 10, 1);
    Inset(Pager->Next, 1, 10);
    Recolor(Pager->Prev, Txt);
    Recolor(Pager->Next, Txt);
    ZqPager* pager = Pager.get();
    // The conditions read the pager at press time, so they follow page changes. With 3 pages, the
    // previous arrow's label does not shift on page 0, nor the next arrow's on page 2.
    Nudge(Pager->Prev, [pager] { return pager->Page > 0; });
    Nudge(Pager->Next, [pager] { return pager->Page < pager->Count - 1; });

    PageNote = &ui.Label(Root, "", 13, 56, 202, 18, TextAnchor::MiddleCenter, Txt);
    PageNote->Owner()->Name = "page_note";
    Rizazi = &ui.Label(Root, "0", 27, 262, 87, 15, TextAnchor::MiddleRight, Txt);
    Rizazi->Owner()->Name = "trunk_rizazi";
    Gold = &ui.Label(Root, "0", 27, 282, 87, 15, TextAnchor::MiddleRight, Txt);
    Gold->Owner()->Name = "trunk_gold";
    Currency = &ui.Label(Root, "", 123, 260, 42, 17, TextAnchor::MiddleCenter, Lbl);
    Currency->Owner()->Name = "cur";
    GoldLabel = &ui.Label(Root, ZqStep3Data::Text(967), 123, 280, 42, 17, TextAnchor::MiddleCenter, Lbl);
    GoldLabel->Owner()->Name = "gold_label";

    constexpr const char* Names[2][2] = {{"deposit_rizazi", "deposit_gold"}, {"withdraw_rizazi", "withdraw_gold"}};
    for (int row = 0; row < 2; ++row) {
        const bool rizazi = row == 0;
        const float y = rizazi ? 259 : 279;
        for (int way = 0; way < 2; ++way) {
            const bool deposit = way == 0;
            const int frame = deposit ? 6 : 8;
            Element& button =
                ZqUiKit::Button(ui, Root, {TrunkPack, 0, frame}, ZqSpriteRef::Invalid(), {TrunkPack, 0, frame + 1},
                                deposit ? 167 : 186, y, 17, 17, {}, Color::White, [this, deposit, rizazi] {
                                    if (Money) Money(deposit, rizazi);
                                });
            // Names is indexed by way and then row, while Deposit and Withdraw are indexed by row:
            // way 1, row 0 is "withdraw_rizazi" and goes to Withdraw[0].
            button.Name = Names[way][row];
            (deposit ? Deposit : Withdraw)[static_cast<size_t>(row)] = &button;
        }
    }
    // Made disabled, so it is a plain sprite with a dimmed label, without a click or a press
    // shift. It still appears in Buttons().
    Access = Command(1866, 12, 309, nullptr, true);
    ChangePw = Command(
        1867, 117, 309,
        [this] {
            if (ChangePassword) ChangePassword();
        },
        false);
    Expand = Command(
        1868, 12, 335,
        [this] {
            if (Extend) Extend();
        },
        false);
    Close = Command(
        1869, 117, 335,
        [this] {
            if (CloseStorage) CloseStorage();
        },
        false);
    Access->Name = "access";
    ChangePw->Name = "change_pw";
    Expand->Name = "expand";
    Close->Name = "close_storage";
}

ZqTrunkItemBoard::~ZqTrunkItemBoard() {
    Root.Destroy();
}

Element* ZqTrunkItemBoard::Command(int text, float x, float y, std::function<void()> click, bool disabled) {
    Element* button = nullptr;
    if (disabled) {
        button = &_ui.Sprite(Root, {1, 1, 15}, x, y, 99, 20);
        // The label is named by hand here because LabelOf, and through it Inset, searches for that
        // name.
        _ui.Label(*button, ZqStep3Data::Text(text), 0, 0, 99, 20, TextAnchor::MiddleCenter, Off).Owner()->Name =
            "label";
    } else {
        button = &ZqUiKit::Button(_ui, Root, {1, 1, 12}, {1, 1, 13}, {1, 1, 14}, x, y, 99, 20, ZqStep3Data::Text(text),
                                  Cmd, std::move(click));
    }
    // Inset comes before Nudge here too, so that the padded position becomes the resting place.
    Inset(button, LabelPad, LabelPad);
    if (!disabled) Nudge(button, nullptr);
    return button;
}

void ZqTrunkItemBoard::SetPage(int page, int count) {
    // An arrow with no page to go to must still show its off sprite. On page 0 of 3 only the
    // previous arrow is compared, as the next one has a page ahead.
    const bool arrowsRight =
        (page > 0 || Pager->Prev->As<CanvasImage>()->GetSprite() == _ui.Skin.Get({1, 6, ZqPager::PrevOff})) &&
        (page < count - 1 || Pager->Next->As<CanvasImage>()->GetSprite() == _ui.Skin.Get({1, 6, ZqPager::NextOff}));
    // The same numbers alone are not enough to skip: if an arrow's off sprite was replaced since,
    // the pager is set again.
    if (page == _shownPage && count == _shownCount && arrowsRight) return;
    Pager->Set(page, count);
    _shownPage = page;
    _shownCount = count;
}

std::array<zq::Label*, 3> ZqTrunkItemBoard::Tabs(ZqUi& ui, Element& frame) {
    std::array<zq::Label*, 3> labels{};
    for (int k = 0; k < 3; ++k) {
        // The third tab is drawn as the current one, and no click is attached here; the caller
        // gets the labels. The tabs start at x = 13, 81 and 149.
        Element& tab = ui.Sprite(frame, k == 2 ? TabCurrent : TabOther, 13 + 68.0f * float(k), 31, 66, 22);
        tab.Name = "tab" + std::to_string(k);
        labels[static_cast<size_t>(k)] =
            &ui.Label(tab, ZqStep3Data::Text(1878 + k), 2, 0, 62, 22, TextAnchor::MiddleCenter, k == 2 ? TabOn : Off);
        labels[static_cast<size_t>(k)]->Owner()->Name = "label";
    }
    return labels;
}

std::vector<Element*> ZqTrunkItemBoard::Buttons() const {
    return {Pager->Prev, Pager->Next, Deposit[0], Deposit[1], Withdraw[0],
            Withdraw[1], Access,      ChangePw,   Expand,     Close};
}

zq::Label* ZqTrunkItemBoard::LabelOf(Element* button) {
    // A null button or one without such a child gives null, which makes Inset, Recolor and Nudge
    // do nothing.
    Element* label = button ? button->Find("label") : nullptr;
    return label ? label->As<zq::Label>() : nullptr;
}

void ZqTrunkItemBoard::Inset(Element* button, float left, float right) {
    zq::Label* label = LabelOf(button);
    if (!label) return;
    const Vec2 size = button->Layout().SizeDelta;
    ZqUi::Place(*label->Owner(), left, 0);
    // The label loses both margins from its width: with 10 left and 1 right it is 11 narrower than
    // the button and starts 10 in.
    label->Owner()->SetSize({size.x - left - right, size.y});
}

void ZqTrunkItemBoard::Recolor(Element* button, Color color) {
    if (zq::Label* label = LabelOf(button)) label->SetTint(color);
}

void ZqTrunkItemBoard::Nudge(Element* button, std::function<bool()> can) {
    zq::Label* label = LabelOf(button);
    if (!label) return;
    PressNudge& nudge = ZqUi::Ensure<PressNudge>(*button);
    nudge.Label = label->Owner();
    // Read once, when the nudge is attached. Code that moves the label later must update this too,
    // or a press puts it back at the old place.
    nudge.Home = label->Owner()->Layout().Position;
    nudge.Can = std::move(can);
    ElementHandlers& on = button->On();
    PressNudge* self = &nudge;
    ChainHandler(on.Press, [self, button](PointerEvent& event) {
        if (event.Button != PointerButton::Left) return;
        const CanvasImage* image = button->As<CanvasImage>();
        // A button whose image tint has an alpha of 0.6 or less counts as dimmed and does not
        // shift.
        if (!image || image->Tint().A <= 0.6f || (self->Can && !self->Can())) return;
        self->IsDown = true;
        // The shift is taken from Home and not from the current position, so repeated presses
        // cannot make the label drift.
        self->Label->SetPosition(self->Home + Vec2(1, -1));
    });
    ChainHandler(on.Release, [self](PointerEvent&) { self->Release(); });
    // A pointer dragged off the button ends the shift as well, without waiting for the release.
    ChainHandler(on.Exit, [self](PointerEvent&) { self->Release(); });
}

bool ZqTrunkItemBoard::Down(const Element* button) {
    // A null button, or one that never got a nudge, such as Access, reads as not down.
    const PressNudge* nudge = button ? button->Get<PressNudge>() : nullptr;
    return nudge && nudge->IsDown;
}

}  // namespace zq
