// The touch feature's on-screen buttons and stick: made once the HUD is there, fed every frame with the touches, and
// asked by the in-world input step which touches are theirs.
#include "App/Core/LoginContext.h"
#include "App/Features/CastEntry.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/ReviveFeature.h"
#include "App/Features/TouchFeature.h"
#include "App/Registry/Commands.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/ZqContLists.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Device.h"
#include "UI/CashShop/ZqCashSaleNotice.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Touch/ZqHaptic.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchGestures.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"
#include "UI/Touch/ZqTouchMouse.h"
#include "UI/Touch/ZqTouchTargetRow.h"
#include "UI/Touch/ZqTouchTutorial.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {

namespace {

int PotionCount(const Step3Model& st, int kind) {
    int count = 0;
    st.Items.ForEach([&](const HeldItem& item) {
        if (!item || item->Storage != StorageCode::Bag || item->Slot < 0) return;
        if (ZqItemUse::AutoPotionUsable(item.get()) && ZqItemUse::Data::Potion(item->Index).Kind == kind)
            count += int(item->Amount());
    });
    return count;
}

}  // namespace

void TouchFeature::MakeOverlay() {
    ZqHud* hud = _context.Hud();
    AppContext& app = _context.App;
    if (!hud || !CanvasSystem::Exists() || !app.Devices) return;
    ZqTouchControls::Sources sources;
    sources.LinkPage = [this]() -> std::optional<int> { return _context.Step3.HotBar.LinkPage; };
    sources.SlotIcon = [this](int slot, float& cd, bool& dim) -> SpritePtr {
        const ZqHud* hud = _context.Hud();
        if (!hud || !hud->LinkBar) return nullptr;
        // The clock that the character's cooldowns were started on.
        return hud->LinkBar->LinkSlotIconAt(_context.Step3, slot, _context.Step3.NowMs(), cd, dim);
    };
    sources.Potion = [this](int kind, float& cd, int& count) -> SpritePtr {
        ZqHud* hud = _context.Hud();
        const ItemRef potion = TouchPotion(kind);
        if (!hud || !potion) return nullptr;
        cd = _context.Step3.Abilities.ItemCooldownFraction(potion.get());
        count = PotionCount(_context.Step3, kind);
        return HudIcons::Item(hud->Ui.Skin, potion->Def());
    };
    sources.Weapon = [this]() -> SpritePtr {
        ZqHud* hud = _context.Hud();
        const HeldItem weapon = _context.Step3.Casting.EquippedOf(ServerItemTable::Weapon);
        return hud && weapon ? HudIcons::Item(hud->Ui.Skin, weapon->Def()) : nullptr;
    };
    sources.GameText = [](int id) { return ZqStep3Data::Text(id); };
    sources.Say = [this](const std::string& text) { _context.Say(text); };
    sources.CloseMenu = [this] {
        if (_menu) _menu->Close();
    };
    CanvasSystem& canvases = CanvasSystem::Current();
    // Measured as the phone it is, as the virtual mouse below is made for one.
    const bool phone = app.Settings.Phone || Device::Current().IsPhone;
    _overlay =
        std::make_unique<ZqTouchControls>(canvases, app.Devices->Dpi(), phone, hud->Ui.Font(), std::move(sources));
    _targetRow = std::make_unique<ZqTouchTargetRow>(*_overlay);
    MakeMenu();

    ZqTouchGestures::Requests requests;
    requests.OverGui = [this](Vec2 at) {
        const ZqHud* hud = _context.Hud();
        return hud && hud->Visible() && hud->Over(at);
    };
    requests.InWorld = [this] { return TouchReady(); };
    requests.Attack = [this](bool press) { TouchAttack(press); };
    requests.NextTarget = [this] { TouchNextTarget(); };
    requests.EnemyPlayer = [this] { TouchEnemyPlayer(); };
    requests.Loot = [this] { TouchLoot(); };
    requests.Revive = [this] { TouchRevive(); };
    requests.UsePotion = [this](int kind) { TouchUsePotion(kind); };
    requests.SlotAt = [this](int slot) { TouchSlotAt(slot); };
    requests.SlotPickAt = [this](int slot) { TouchSlotPickAt(slot); };
    requests.DragCastAt = [this](int slot, Vec2 px) { TouchDragCastAt(slot, px); };
    requests.Stick = [this](Vec2 v) { _context.StickTouch = v; };
    requests.HintSlots = [this] { _overlay->HintSlots(); };
    requests.OpenMenu = [this] { _menu->Open(); };
    requests.MenuShown = [this] { return _menu->Shown(); };
    requests.MenuTap = [this](Vec2 px) { _menu->Tap(px); };
    requests.TrackerBar = [this]() -> std::optional<Rect> {
        const ZqQuestWindows* windows = _quest.QuestWindows();
        return windows ? windows->TrackerBarHud() : std::nullopt;
    };
    requests.TrackerToggle = [this] {
        ZqQuestWindows* windows = _quest.QuestWindows();
        if (!windows) return;
        windows->SetTrackerCollapsed(!windows->TrackerCollapsed());
        ZqSound::Play(ClickSound, 1);
    };
    requests.TrackerMove = [this](Vec2 topLeft, bool save) {
        if (ZqQuestWindows* windows = _quest.QuestWindows()) windows->MoveTrackerTouch(topLeft, save);
    };
    requests.HintUi = [this] {
        _context.Say(ZqLang::T(906612, "The interface is locked: Menu -> \"Customize interface\""));
    };
    requests.SlotIcon = [this](int slot) -> SpritePtr {
        const ZqHud* hud = _context.Hud();
        float cd = 0;
        bool dim = false;
        return hud && hud->LinkBar ? hud->LinkBar->LinkSlotIconAt(_context.Step3, slot, 0, cd, dim) : nullptr;
    };
    _gestures = std::make_unique<ZqTouchGestures>(*_overlay, nullptr, std::move(requests));
    _ptrs.reserve(16);
    _context.TouchClaims = [this](Vec2 at) { return _gestures && _gestures->Claims(at); };
    MakeEditorAndTutorial();
    // The status pills, the HUD's event column and the quest tracker keep clear of the top buttons, the event column
    // of the pills below them too; the tracker's head is as tall as its handle.
    hud->Pills->TouchTopRightBottom = [this]() -> std::optional<float> {
        const std::optional<Rect> buttons = _overlay ? _overlay->TopRightHud : std::nullopt;
        return buttons ? std::optional<float>(buttons->Y + buttons->Height) : std::nullopt;
    };
    hud->EventWin->TouchTopRightBottom = [this]() -> std::optional<float> {
        const std::optional<Rect> buttons = _overlay ? _overlay->TopRightHud : std::nullopt;
        if (!buttons) return std::nullopt;
        const ZqHud* screen = _context.Hud();
        const std::optional<float> pills = screen ? screen->Pills->Bottom() : std::nullopt;
        return std::max(buttons->Y + buttons->Height, pills.value_or(0.0f));
    };
    ZqCashSaleNotice::TouchTop = [this](float h) { return _overlay ? _overlay->AboveBottomRightHud(h) : std::nullopt; };
    // The inventory and its bags stand above the attack button, which stays in reach beside them.
    ZqWindows::TouchFloor = [this] { return _overlay ? _overlay->AboveAttackHud() : std::nullopt; };
    _quest.TouchTopLeft = [this] { return _overlay ? _overlay->TopLeftHud : std::nullopt; };
    _quest.TouchHandleSide = [this] { return _overlay ? _overlay->TrackerHandleHud() : 0.0f; };
    // Windows keep their places while the buttons are on: a refused drag is counted and hinted at once.
    ZqUiDrag::LockedDragTried = [this] {
        ++LockedDragTried;
        _overlay->Editor().HintUi();
    };
    // What the buttons bound on the run's interface goes with the login's end, not with this feature a frame
    // later, when the next login may have bound its own.
    _context.Owned.Add(nullptr, [&context = _context] {
        ZqUiDrag::Locked = false;
        ZqUiDrag::LockedDragTried = nullptr;
        ZqCashSaleNotice::TouchTop = nullptr;
        ZqWindows::TouchFloor = nullptr;
        if (ZqHud* screen = context.Hud()) {
            screen->EventWin->TouchTopRightBottom = nullptr;
            screen->Pills->TouchTopRightBottom = nullptr;
        }
    });
    hud->Relayout();
}

void TouchFeature::MakeEditorAndTutorial() {
    _overlay->Editor().Say = [this](std::string text) { _context.Combat.Message(std::move(text)); };
    ZqTouchTutorial::Panel& panel = _overlay->Tutorial().Hud;
    panel.Show = [this](std::string_view title, std::string_view text, std::string_view nextLabel,
                        std::function<void()> next, std::string_view skipLabel, std::function<void()> skip) {
        if (ZqHud* hud = _context.Hud())
            hud->ShowTutorial(title, text, nextLabel, std::move(next), skipLabel, std::move(skip));
    };
    panel.Hide = [this] {
        if (ZqHud* hud = _context.Hud()) hud->HideTutorial();
    };
    panel.Visible = [this] {
        const ZqHud* hud = _context.Hud();
        return !hud || hud->TutorialVisible();
    };
    panel.Click = [] { ZqSound::Play(273002, 1); };
}

void TouchFeature::MakeMenu() {
    ZqTouchQuickMenu::Hooks hooks;
    hooks.Entries = [this] {
        std::vector<ZqTouchQuickMenu::Entry> items = TouchMenuItems();
        ZqHud* hud = _context.Hud();
        const auto icon = [hud](int pack, int group, int frame) -> SpritePtr {
            return hud ? hud->Ui.Skin.Get(pack, group, frame) : nullptr;
        };
        // The overlay's own entries come last: the layout editor and the tutorial from its first step.
        items.push_back(
            {ZqLang::T(906610, "Customize interface"), [this] { _overlay->OpenLayoutEditor(); }, icon(4, 13, 0)});
        items.push_back({ZqLang::T(906617, "Tutorial"), [this] { _overlay->OpenTutorial(); }, icon(4, 4, 6)});
        return items;
    };
    hooks.Title = [] { return ZqStep3Data::Text(MenuTitleText); };
    hooks.Click = [] { ZqSound::Play(ClickSound, 1); };
    hooks.Failed = [this](const std::string& what) { _context.App.Log.Error("touch", "menu entry failed: {0}", what); };
    _menu = std::make_unique<ZqTouchQuickMenu>(*_overlay, std::move(hooks));
}

void TouchFeature::TickTrackerHandle(bool world) {
    const ZqQuestWindows* windows = _quest.QuestWindows();
    const std::optional<Rect> bar =
        world && windows && !_menu->Shown() ? windows->TrackerBarHud() : std::optional<Rect>();
    _overlay->PlaceTrackerHandle(bar, windows && windows->TrackerCollapsed());
}

void TouchFeature::RefreshTargetRow(bool world) {
    const ZqHud* hud = _context.Hud();
    const EntityRef& target = _context.Combat.Target;
    std::vector<ZqTouchTargetRow::Icon> icons;
    std::optional<Rect> frame;
    if (world && hud && target && target->Cont && target->Cont->Count() > 0) {
        if (const std::optional<Vec4> at = hud->Target->TargetFrameRect()) frame = Rect{at->x, at->y, at->z, at->w};
        for (int list = 0; list < 2 && frame; ++list) {
            for (const ZqContLists::Entry& entry : target->Cont->List(list))
                icons.push_back({HudIcons::Sf(hud->Ui.Skin, ZqStep3Data::Sf(entry.Type, entry.Index)), list == 0});
        }
    }
    _targetRow->Refresh(icons, frame);
}

void TouchFeature::TickOverlay() {
    if (!_overlay) MakeOverlay();
    if (!_overlay) return;
    AppContext& app = _context.App;
    const bool world = TouchReady();
    // The virtual mouse is the phone's: made once the platform says the run is one.
    if (!_vmouse && (app.Settings.Phone || Device::Current().IsPhone) && CanvasSystem::Current().Input()) {
        CanvasSystem& canvases = CanvasSystem::Current();
        _vmouse = std::make_unique<ZqTouchMouse>(*canvases.Input(), &canvases.Events(),
                                                 [this] { return _context.App.Clock.Real; });
        _vmouse->Create();
        _gestures->SetMouse(_vmouse.get());
    }
    const InputSystem& devices = *app.Devices;
    // The pointer stays while a finger is on the screen, or while something held on the cursor shows where it is.
    if (_vmouse) _vmouse->Tick(ZqTouchMouse::FingerDown(devices.Touches()) || app.Queries.Any(Query::Holding));
    if (ZqHud* hud = _context.Hud()) _overlay->HudScale = hud->Ui.Scale();
    const Vec2i screen = CanvasSystem::Current().ScreenSize();
    // This platform reports no safe area: it is the window.
    _overlay->UpdateScreen(screen, {0, 0, float(screen.x), float(screen.y)});
    ZqUiDrag::Locked = !_overlay->Editing;
    _overlay->Tutorial().Update(world, _overlay->Editing || _menu->Shown(), app.Clock.Real);
    _overlay->SetShown(world || _overlay->Preview);
    if (!world) _overlay->Editor().End();
    if (!world) _menu->Close();
    // A guild battle brings its fallen back by its own rules, so the touch screen offers no revive there.
    const ZqReviveFlow& revival = _revive.Revival;
    _overlay->SetReviveOffered(world && !_overlay->Editing && revival.State == ZqReviveFlow::Phase::Dead &&
                               !revival.InGuildBattle && app.Events.Has(EventKind::Revive));
    TickTrackerHandle(world);
    _ptrs.clear();
    // The desktop mouse counts as a finger too, unless the virtual mouse speaks for the fingers.
    _gestures->Gather(devices.Touches(), _vmouse ? nullptr : &devices.Mouse(), _ptrs);
    _gestures->Frame(_ptrs, app.Clock.Real);
    if (_vmouse && !_ptrs.empty() && _gestures->HudPointer() == ZqTouchGestures::None &&
        app.Queries.Any(Query::Holding))
        _vmouse->Move(_ptrs.back().Pos);
    if (world) {
        _overlay->Refresh();
    } else if (_overlay->Preview) {
        _overlay->RefreshPreview();
    }
    RefreshTargetRow(world);
}

void TouchFeature::TouchSlotPickAt(int slot) {
    if (!TouchReady() || slot < 0 || slot >= 50) return;
    ZqHud* hud = _context.Hud();
    if (hud && hud->LinkBar) hud->LinkBar->LinkSlotLeftAt(slot);
}

bool TouchFeature::TouchDragCastAt(int slot, Vec2 px) {
    ZqWorldView* world = _context.World();
    if (!TouchReady() || slot < 0 || slot >= Step3HotBar::LinkSlots || !world) return false;
    const uint16_t code = _context.Step3.HotBar.Links[size_t(slot)];
    const auto [kind, index] = Step3HotBar::LinkOf(code);
    // Skills, forces and class skills go to a target; anything else in the slot is simply used.
    if (code == 0xFFFF || kind < 0 || kind > 2) {
        _context.App.Commands.Run(Command::UseLinkSlot, slot);
        return true;
    }
    const SfDef* sf = ZqStep3Data::Sf(kind, index);
    if (!sf) return false;
    const EntityRef entity = world->Picker.PickObject(px.x, px.y);
    if (entity && entity->Dead) return false;
    // Nothing under the finger but the own character: a cast on oneself.
    if (!entity && !AvatarUnder(px)) return false;
    const bool self = !entity || (entity->Kind == ObjKind::Player && entity->Serial == _context.Session.AvatarSerial);
    Note("Touch:dragcast");
    _cast.CastSf(sf, true, entity, self);
    return true;
}

bool TouchFeature::AvatarUnder(Vec2 px) const {
    const ZqWorldView* world = _context.World();
    return world && world->Avatar() && world->Picker.Under(px.x, px.y, world->Avatar().Get());
}

TouchFeature::~TouchFeature() {
    if (_overlay) {
        _context.TouchClaims = nullptr;
        _context.StickTouch = glm::vec2(0);
        _quest.TouchTopLeft = nullptr;
        _quest.TouchHandleSide = nullptr;
    }
}

}  // namespace zq
