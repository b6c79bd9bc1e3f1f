/*
 * Builds the HUD's short-lived pop-ups as elements under the HUD's root and hands the player's
 * choice to the callback that came with the request. Opening one closes the earlier one of its
 * kind first, so a confirmation box, a character or object menu and a map-move list can stand at
 * once, but not two of the same kind. The box and the list are held by handles that are tested
 * before use, the menu by an owning pointer. For the box and the list, the pop-up is gone before
 * its callback runs, because that callback may open the next one.
 */
#include "UI/Hud/HudMenus.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldEntity.h"
#include "UI/Common/HudProjection.h"
#include "UI/Common/ZqPopupMenu.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

constexpr Color BoxFill = Color::FromBytes(34, 38, 40, 208);
constexpr Color QuestionText = Color::FromBytes(227, 224, 217, 255);
constexpr Color MapMoveFill = Color::FromBytes(34, 38, 40, 204);
constexpr Color MapMoveText = Color::FromBytes(199, 189, 182, 255);
constexpr ZqSpriteRef MsgButtonSprite{1, 1, 0};
constexpr ZqSpriteRef MapMoveRow{1, 0, 6};

}  // namespace

HudMenus::HudMenus(ZqHud& hud) : _hud(hud) {}

// The buttons and rows hold this object in their callbacks, so they must not outlive it.
HudMenus::~HudMenus() {
    CloseAll();
}

// The box is as wide as its text plus 30, held between 200 and 330: a text 120 wide gives 150 and
// so 200, one 400 wide gives 330 and wraps. CloseConfirm has to come before the new action is
// stored, since it clears _confirmYes.
void HudMenus::Confirm(std::string_view text, std::function<void()> yes) {
    CloseConfirm();
    Element& root = *_hud.Root();
    ZqUi& ui = _hud.Ui;
    _confirmYes = std::move(yes);
    // A throwaway label measures the text, because the box's size must be known before the box is
    // made.
    zq::Label& probe = ui.Label(root, text, 0, 0, 300, 20, TextAnchor::MiddleCenter, std::nullopt, 12);
    const Vec2 preferred = probe.Measure();
    probe.Owner()->Destroy();
    const float w = std::max(std::min(preferred.x, 300.0f) + 30, 200.0f);
    const float h = std::max(100.0f, ui.Font() ? ui.Font()->LineHeight(12) + 51 : 100.0f) + 15;
    Element& box = PopupPanel(root, "Messagebox", ZqUi::Round((_hud.SW() - w) / 2), ZqUi::Round((_hud.SH() - h) / 2), w,
                              h, BoxFill);
    zq::Label& question = ui.Label(box, text, 15, 15, w - 30, h - 51, TextAnchor::MiddleCenter, QuestionText, 12);
    TextStyle style = question.Style();
    style.Wrap = true;
    question.SetStyle(style);
    const auto button = [&](float x, int textId, std::function<void()> click) {
        PopupRow(ui, box, textId == YesText ? "yes" : "no", MsgButtonSprite, 1, x, h - 28, 67, 21,
                 ZqStep3Data::Text(textId), ZqPopupLook::ButtonText, ZqPopupLook::ButtonText, std::move(click));
    };
    // The buttons are 67 wide, so these offsets leave 7 between them and 7 to the right edge.
    button(w - 148, YesText, [this] { ConfirmKey(true); });
    button(w - 74, NoText, [this] { ConfirmKey(false); });
    box.SetAsLastSibling();
    _msgBox = box;
}

// CloseConfirm clears the member, so the action is moved out first. A second call finds no action
// and does nothing; a false answer drops the action unrun.
void HudMenus::ConfirmKey(bool ok) {
    // The answer may open the next question, so this box is gone before it runs.
    std::function<void()> yes = std::move(_confirmYes);
    CloseConfirm();
    if (ok && yes) yes();
}

void HudMenus::CloseConfirm() {
    if (Element* box = _msgBox.Get()) box->Destroy();
    _msgBox = {};
    _confirmYes = nullptr;
}

// Gives the HUD point beside an entity where its menu opens. Without an entity, a camera or a
// view, or when the point is not in front of the camera, the middle of the screen serves instead.
Vec2 HudMenus::Anchor(const WorldEntity* e) const {
    const HudLogin& login = _hud.Login();
    const Vec2 centre{_hud.SW() / 2, _hud.SH() / 2};
    const Camera* camera = login.WorldCamera ? login.WorldCamera() : nullptr;
    const CharacterView* view = e && login.ViewOf ? login.ViewOf(*e) : nullptr;
    if (!camera || !view) return centre;
    const HudProjection projection(*camera, _hud.CanvasScale(), _hud.SH());
    const auto at = projection.ToHud(view->GetNode().Position() + Vec3(0, view->Height * 0.1f, 0));
    if (!at || at->Depth <= 0) return centre;
    return {at->X + 50, at->Y};
}

// Expects the earlier menu to be closed already, as both callers do, because ObjMenuItems is not
// cleared here. The entries are consumed: their texts and actions move into the rows.
void HudMenus::OpenMenu(const WorldEntity* e, std::vector<std::pair<std::string, std::function<void()>>> entries) {
    std::vector<ZqPopupMenu::Entry> rows;
    rows.reserve(entries.size());
    for (auto& [text, action] : entries)
        rows.push_back({.Text = std::move(text), .Action = std::move(action)});
    const Vec2 at = ZqPopupMenu::Place(Anchor(e), rows.size(), _hud.SW(), _hud.SH());
    // Other players' names are shown as they stand: the menu's labels are plain.
    _charMenu = std::make_unique<ZqPopupMenu>(_hud.Ui, *_hud.Root(), e ? e->Name : std::string(), std::move(rows), at,
                                              [this] { CloseCharMenu(); });
    MenuRect = {at.x, at.y, ZqPopupMenu::Width, ZqPopupMenu::Height(_charMenu->Entries().size())};
}

void HudMenus::OpenObjectMenu(const WorldEntity* e, std::vector<ObjectMenuItem> items) {
    CloseCharMenu();
    if (!e || items.empty()) return;
    std::vector<std::pair<std::string, std::function<void()>>> entries;
    for (const ObjectMenuItem& item : items)
        entries.emplace_back(ZqStep3Data::Text(item.Text), item.Action);
    OpenMenu(e, std::move(entries));
    // Stored after the rows have copied the actions. A non-empty list is how PressObjectMenu tells
    // an object menu from a character menu, which leaves it empty.
    ObjMenuItems = std::move(items);
}

void HudMenus::OpenCharMenu(const WorldEntity* e) {
    CloseCharMenu();
    if (!e) return;
    // The actions hold the player's serial, never the entity, which may leave the world while the menu is open.
    const uint32_t serial = e->Serial;
    const std::string name = e->Name;
    ZqHud* hud = &_hud;
    const auto act = [hud, serial](CharMenuAction action) {
        return [hud, serial, action] {
            if (const auto& ask = hud->Login().Ask.CharMenu) ask(action, serial);
        };
    };
    std::vector<std::pair<std::string, std::function<void()>>> entries;
    entries.emplace_back(ZqStep3Data::Text(CharTexts[0]), [hud, name] {
        hud->SetInput("/" + name + " ");
        hud->FocusChat();
    });
    constexpr CharMenuAction actions[] = {CharMenuAction::Trade, CharMenuAction::Party, CharMenuAction::Guild,
                                          CharMenuAction::Buddy, CharMenuAction::Follow};
    // CharTexts[0] is the whisper entry above, so action i takes text i + 1: Trade, at 0, gets
    // 1157 and Follow, at 4, gets 1161.
    for (size_t i = 0; i < std::size(actions); ++i)
        entries.emplace_back(ZqStep3Data::Text(CharTexts[i + 1]), act(actions[i]));
    if (const auto& extra = _hud.Login().Ask.CharMenuExtra)
        for (auto& entry : extra(*e))
            entries.push_back(std::move(entry));
    OpenMenu(e, std::move(entries));
}

void HudMenus::CloseCharMenu() {
    _charMenu.reset();
    ObjMenuItems.clear();
    MenuRect = Vec4(0);
}

// A negative index is refused before the cast, which would turn it into a huge one.
bool HudMenus::PressObjectMenu(int i) {
    if (!_charMenu || ObjMenuItems.empty() || i < 0) return false;
    return _charMenu->Press(static_cast<size_t>(i));
}

Element* HudMenus::MenuRoot() const {
    return _charMenu ? _charMenu->Root() : nullptr;
}

bool HudMenus::CharMenuOpen() const {
    return _charMenu != nullptr;
}

void HudMenus::ShowMapMove(std::vector<MapMoveItem> items, std::function<void(int)> choose) {
    CloseMapMove();
    // A player who walked into a portal has left the conversation: its dialog would lie under the list.
    if (_hud.NpcDialog) _hud.NpcDialog->CloseDialog();
    _mapMoveItems = std::move(items);
    _mapMoveChoose = std::move(choose);
    // At most 14 destinations get a row, though all stay in _mapMoveItems. Three rows give a
    // height of 183: the last starts at 132 and ends at 153, which leaves 30 below it.
    const size_t n = std::min(MapMoveRows, _mapMoveItems.size());
    const float w = 234, h = static_cast<float>(n) * 31 + 90;
    ZqUi& ui = _hud.Ui;
    Element& list = PopupPanel(*_hud.Root(), "MapMove", ZqUi::Round((_hud.SW() - w) / 2),
                               ZqUi::Round((_hud.SH() - h) / 2), w, h, MapMoveFill);
    ui.Label(list, ZqStep3Data::Text(MapMoveTitle), 0, 7, w, 16, TextAnchor::MiddleCenter, MapMoveText, 12);
    zq::Label& hint =
        ui.Label(list, ZqStep3Data::Text(MapMoveHint), 10, 30, 214, 30, TextAnchor::MiddleCenter, MapMoveText, 12);
    TextStyle style = hint.Style();
    style.Wrap = true;
    hint.SetStyle(style);
    for (size_t i = 0; i < n; ++i) {
        const int number = _mapMoveItems[i].Number;
        PopupRow(ui, list, "item" + std::to_string(i), MapMoveRow, 7, 12, 70 + 31 * static_cast<float>(i), 210, 21,
                 _mapMoveItems[i].Label, ZqPopupLook::ButtonText, ZqPopupLook::ButtonText,
                 [this, number] { ChooseMapMove(number); });
    }
    list.SetAsLastSibling();
    _mapMove = list;
}

// Leaves the items and the callback in place. ChooseMapMove depends on that, as it closes the list
// before it reads the callback; CloseAll drops the callback itself.
void HudMenus::CloseMapMove() {
    if (Element* list = _mapMove.Get()) list->Destroy();
    _mapMove = {};
}

bool HudMenus::ChooseMapMove(int number) {
    if (!_mapMove) return false;
    CloseMapMove();
    // Runs a copy, because the callback may call ShowMapMove or CloseAll, which would replace the
    // member while it is still running.
    if (const std::function<void(int)> choose = _mapMoveChoose) choose(number);
    return true;
}

void HudMenus::CloseAll() {
    CloseConfirm();
    CloseCharMenu();
    CloseMapMove();
    _mapMoveChoose = nullptr;
}

}  // namespace zq
