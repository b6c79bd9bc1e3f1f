/*
 * Shows a unit's two weapons and a leave button, and turns presses and drags into calls of the
 * request hooks. State comes back through Refresh, which redraws the weapons when the values
 * differ from the last ones shown. A press therefore marks nothing by itself: the selection frame
 * moves when the owner refreshes with the new part. The place is worked out again from screen
 * size, offset and gap at every showing, drag and refresh.
 */
#include "UI/Windows/Units/ZqUnitBoard.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr float ButtonSize = 38;
constexpr float SelectionSize = 40;
constexpr float FirstButtonX = 14, ButtonStep = 44, ButtonY = 4;
constexpr float LeaveX = 115;
// Each is one unit left of its button (14 and 14 + 44 = 58), so that the frame of 40 rings a
// button of 38 evenly.
constexpr std::array<float, 2> SelectionX{13, 57};
constexpr float SelectionY = -3;

ZqSpriteRef Frame(int frame) {
    return {ZqUnitBoard::Pack, ZqUnitBoard::Group, frame};
}

/// An image that plays the click sound on a press and acts on a click.
Element& Press(ZqUi& ui, Element& parent, int frame, float x, float y, std::function<void()> click) {
    Element& button = ui.Sprite(parent, Frame(frame), x, y, ButtonSize, ButtonSize);
    button.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(button);
    mouse.Down = [](PointerEvent&) { ZqSound::Play(ZqUiKit::ClickSound, 1); };
    mouse.Left = [click = std::move(click)](PointerEvent&) {
        if (click) click();
    };
    return button;
}

}  // namespace

ZqUnitBoard::ZqUnitBoard(ZqUi& ui, Element& parent, Requests requests, Vec2 offset)
    : Offset(offset), _ui(ui), _requests(std::move(requests)) {
    _window = std::make_unique<ZqUiWindow>(ui, "CGUIUnitControlBoard", parent, Vec2{W, H}, false);
    Element& root = _window->Root;
    Element& back = ui.Sprite(root, Frame(Background), 0, 0, W, H);
    back.HitTarget = true;
    ZqDragPoint& drag = ZqUi::Ensure<ZqDragPoint>(back);
    drag.Begin = [this](Vec2) { _dragStart = Offset; };
    // `moved` is added to the offset saved at the start of the drag, not to the current one. Its y
    // is negated because the offset counts downward: from (0, 0), a move of (10, 5) gives (10,
    // -5), which is higher on the screen.
    drag.Moved = [this](Vec2 moved) {
        Offset = _dragStart + Vec2{moved.x, -moved.y};
        Place(_ui.SW(), _ui.SH());
        if (_requests.Moved) _requests.Moved(Offset);
    };
    // The frame lies under the buttons, so that it rings the chosen one without hiding its round counter.
    Element& selection = ui.Sprite(root, Frame(Selection), SelectionX[0], 3, SelectionSize, SelectionSize);
    selection.HitTarget = false;
    _selection = ElementHandle(&selection);
    for (int k = 0; k < 2; ++k) {
        // Button 0 stands for part 3 and button 1 for part 4, the numbers that SelectWeapon and
        // Shown use.
        const int part = 3 + k;
        Element& button =
            Press(ui, root, WeaponFrame(k, true), FirstButtonX + ButtonStep * float(k), ButtonY, [this, part] {
                if (_requests.SelectWeapon) _requests.SelectWeapon(part);
            });
        button.Name = k == 0 ? "arm_weapon" : "shoulder_weapon";
        _weapon[size_t(k)] = ElementHandle(&button);
        zq::Label& rounds = ui.Label(button, "", 0, 27, 36, 9, TextAnchor::LowerRight, Color::White, 9);
        rounds.Owner()->Name = "rounds";
        _rounds[size_t(k)] = ElementHandle(rounds.Owner());
    }
    Element& leave = Press(ui, root, Leave, LeaveX, ButtonY, [this] {
        if (_requests.Leave) _requests.Leave();
    });
    leave.Name = "leave";
    _leave = ElementHandle(&leave);
    _window->SetVisible(false);
}

ZqUnitBoard::~ZqUnitBoard() {
    if (_window) _window->Root.Destroy();
}

void ZqUnitBoard::Show(bool on) {
    if (on) Place(_ui.SW(), _ui.SH());
    _window->SetVisible(on);
    // Forgetting the last values makes the next Refresh redraw even if nothing changed in between.
    if (!on) _shown.reset();
}

bool ZqUnitBoard::Visible() const {
    return _window->Visible();
}

void ZqUnitBoard::Refresh(const Shown& shown) {
    // Comes before the comparison, since the screen size or BottomGap may change while the rounds
    // stay the same.
    Place(_ui.SW(), _ui.SH());
    // An empty `_shown` never equals a value, so the first refresh always draws.
    if (_shown == shown) return;
    _shown = shown;
    ++Refreshes;
    for (int k = 0; k < 2; ++k) {
        const std::optional<uint16_t>& rounds = shown.Rounds[size_t(k)];
        // Having no rounds picks the empty frame: weapon 0 goes from frame 3 to 4, weapon 1 from 5
        // to 6. A present count of 0 keeps the filled frame, though both read "0".
        ZqUiKit::Set(_ui, _weapon[size_t(k)].Get(), Frame(WeaponFrame(k, rounds.has_value())));
        _rounds[size_t(k)].Get()->As<zq::Label>()->SetText(rounds ? std::to_string(*rounds) : "0");
    }
    // Any part other than 4 puts the frame on the arm weapon.
    ZqUi::Place(*_selection.Get(), SelectionX[shown.WeaponPart == 4 ? 1 : 0], SelectionY);
}

std::string ZqUnitBoard::RoundsText(int k) const {
    const Element* rounds = _rounds[size_t(k)].Get();
    return rounds ? std::string(rounds->As<zq::Label>()->Text()) : std::string();
}

void ZqUnitBoard::Place(float sw, float sh) {
    const Vec2 at = Pos(sw, sh, Offset, BottomGap);
    if (_window->Pos() != at) _window->SetPos(at);
}

Vec2 ZqUnitBoard::Pos(float sw, float sh, Vec2 offset, float bottomGap) {
    // The inner max keeps the upper bound from falling below 0 on a screen narrower than the
    // board, as clamp needs ordered bounds. At a width of 1024 the board rests at 1024 - 167 =
    // 857, which is also the limit, so a positive x offset moves it no further. The offset itself
    // is not clamped here.
    const float x = std::clamp(sw - W + offset.x, 0.0f, std::max(0.0f, sw - W));
    const float y = std::clamp(sh - H - bottomGap + offset.y, 0.0f, std::max(0.0f, sh - H));
    return {x, y};
}

}  // namespace zq
