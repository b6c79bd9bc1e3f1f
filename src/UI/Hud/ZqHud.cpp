#include "UI/Hud/ZqHud.h"

#include <algorithm>
#include <cmath>

#include "Base/Console.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Render/Camera.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/HudProjection.h"
#include "UI/Common/ZqTooltip.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudDamage.h"
#include "UI/Hud/HudEffectQueue.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudFallen.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudGroundNames.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/HudLoading.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Touch/ZqTouchExpStrip.h"
#include "UI/Windows/Tutorial/ZqTutorialWindow.h"

namespace zq {
namespace {

/// Every picture that an element shows, on the device now.
void UploadShown(Element& element) {
    const auto* image = dynamic_cast<const CanvasImage*>(element.GetGraphic());
    if (image && image->GetSprite() && image->GetSprite()->Picture) image->GetSprite()->Picture->Upload();
    for (size_t child = 0; child < element.ChildCount(); ++child) {
        if (Element& next = element.Child(child); next.ActiveSelf()) UploadShown(next);
    }
}

// The talics are the resources from index 20 on.
constexpr int32_t FirstTalic = 20;
/// Screen units between the chat and the hot bar.
constexpr float ChatGap = 4;

bool AnchoredTopLeft(const Element& child) {
    const RectLayout& layout = child.Layout();
    return layout.AnchorMin == Vec2(0, 1) && layout.AnchorMax == Vec2(0, 1);
}

}  // namespace

ZqHud::ZqHud(ZqUiSkin& skin, std::string_view fontFace) : Ui(skin, "ZQ UI", SortOrder, fontFace) {
    Element& root = ZqUi::NewRect("HUD", Ui.Screen, 0, 0, 0, 0);
    root.SetLayout(
        {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Pivot = {0.5f, 0.5f}, .Position = {0, 0}, .SizeDelta = {0, 0}});
    root.SetActive(false);
    _root = root;
    Build();
}

ZqHud::~ZqHud() {
    // The sheet's texture goes with the renderer, which outlives the HUD by only a moment.
    HudDamage::ReleaseFont();
}

void ZqHud::Build() {
    // The order of making is the order of drawing: later widgets lie above earlier ones. The notices, event
    // window, effect queue, NPC dialog, play windows and tooltip join this list in their turn.
    Gauges = std::make_unique<HudGauges>(*this);
    LinkBar = std::make_unique<HudLinkBar>(*this);
    Target = std::make_unique<HudTargetFrame>(*this);
    Radar = std::make_unique<HudRadar>(*this);
    Effects = std::make_unique<HudEffectQueue>(*this);
    EventWin = std::make_unique<HudEvents>(*this);
    Notices = std::make_unique<HudNotices>(*this);
    Pills = std::make_unique<HudPills>(*this);
    NpcNames = std::make_unique<HudNpcNames>(*this);
    War = std::make_unique<HudWar>(*this);
    Chat = std::make_unique<HudChat>(*this);
    System = std::make_unique<HudSystemLog>(*this);
    CharNames = std::make_unique<HudCharNames>(*this);
    Damage = std::make_unique<HudDamage>(*this);
    Loading = std::make_unique<HudLoading>(*this);
    // The ground labels lie behind everything; the pop-ups come to the front when they open.
    GroundNames = std::make_unique<HudGroundNames>(Ui, *Root());
    Menus = std::make_unique<HudMenus>(*this);
    NpcDialog = std::make_unique<HudNpcDialog>(*this);
    Fallen = std::make_unique<HudFallen>(*this);
    GameMenu = std::make_unique<ZqGameMenu>(*this, Ui, Gauges->Bar->Root, Gauges->Bar->Rect("btn_game_system"));
    Tooltip = std::make_unique<ZqTooltip>(Ui, *Root());
    // No tooltip while the play windows hold an object on the cursor; the login's binding knows whether they do.
    Tooltip->Holding = [this] { return _login.Ask.Holding && _login.Ask.Holding(); };
    Tooltip->TalicIcon = [this](int talic) {
        return HudIcons::Item(Ui.Skin, ZqStep3Data::ItemOf(ServerItemTable::Resource, FirstTalic + talic));
    };
    Layout();
    ShowWidgets(false);
}

void ZqHud::ShowWidgets(bool on) {
    // Without a login there is nothing to show; the root stays for the windows that open under it.
    Gauges->Gauge->SetVisible(on);
    Gauges->Bar->SetVisible(on && !TouchActive);
    if (TouchExp) TouchExp->Root.SetActive(on && TouchActive);
    LinkBar->Show(on);
    Chat->Strip->SetVisible(on);
    Radar->Radar->SetVisible(on);
    Effects->Queue->SetVisible(on);
    if (!on) {
        GameMenu->Close();
        Radar->CloseMinimap();
        Chat->SetChatOpen(false);
        Target->Forget();
    }
}

int ZqHud::Bind(HudLogin login) {
    // The old login's entries answer to its models, which go with it.
    if (_login.Events) _login.Events->Clear();
    // What was asked or offered belongs to the old session: a yes must not act in the next one.
    Menus->CloseAll();
    NpcDialog->Forget();
    _login = std::move(login);
    ShowWidgets(_login.Combat != nullptr);
    Target->Forget();
    Radar->Forget();
    Effects->Forget();
    EventWin->Forget();
    Pills->Hide();
    NpcNames->Forget();
    War->Forget();
    Notices->Forget();
    Chat->Forget();
    System->Forget();
    CharNames->Forget();
    Damage->Forget();
    Fallen->Hide();
    return ++_ticket;
}

std::unique_ptr<ZqUiWindow> ZqHud::Win(std::string_view cls, float w, float h, bool automaticSprites) {
    return std::make_unique<ZqUiWindow>(Ui, std::string(cls), *Root(), Vec2(w, h), automaticSprites);
}

void ZqHud::Frame(float dt, double now) {
    Chat->CaretToEndAfterFocus();
    if (!Root()) return;
    if (_login.LoadingFacts) {
        Safe("loading", [&] { Loading->Update(_login.LoadingFacts(), dt, static_cast<uint32_t>(now * 1000)); });
    }
    const bool inWorld = InWorld();
    SetVisible(inWorld && !HideUi);
    if ((!inWorld || HideUi) && Tooltip->TipOwner()) HideAnyTip();
    if (_wasInWorld && !inWorld) Safe("menus", [this] { Menus->CloseAll(); });
    _wasInWorld = inWorld;
    if (!inWorld) return;
    if (std::abs(SW() - _lastW) > 0.5f || std::abs(SH() - _lastH) > 0.5f) Safe("layout", [this] { Layout(); });

    // Every widget of the frame reads the same models, in this order.
    CombatModel& combat = *_login.Combat;
    Safe("gauges", [&] {
        Gauges->Update(combat, dt);
        if (TouchActive && TouchExp) TouchExp->Set(combat.ExpRate);
    });
    if (_login.Step3) Safe("link", [&] { LinkBar->Update(*_login.Step3, _login.Step3->NowMs()); });
    Safe("target", [&] { Target->Update(combat); });
    Safe("radar", [&] { Radar->UpdateRadar(combat); });
    Safe("bigmap", [&] { Radar->UpdateBigMap(); });
    Safe("chat", [&] { Chat->Update(combat); });
    Safe("system", [&] { System->Update(combat, now); });
    Safe("notices", [&] { Notices->UpdateNotices(&combat, static_cast<int64_t>(now * 1000), dt); });
    Safe("events", [&] { EventWin->UpdateEvents(_login.Step3, _login.Step4, static_cast<int64_t>(now * 1000)); });
    if (_login.Step3) Safe("queue", [&] { Effects->UpdateQueue(*_login.Step3); });
    Safe("pills", [&] { Pills->Tick(); });
    Safe("war", [&] { War->UpdateWarHud(static_cast<float>(now)); });
    ZqStacking::Covers(*Root(), WorldCovers);
    Safe("npcnames", [&] { NpcNames->UpdateNpcNames(); });
    Safe("charnames", [&] { CharNames->Update(combat); });
    Safe("popups", [&] { Damage->Update(combat, now); });
    // Whatever put itself first or behind the others, the world's layers stay beneath it.
    ZqStacking::KeepWorldBelow(*Root());
    Safe("npc", [&] { NpcDialog->Update(); });
    // Under the touch scheme the overlay offers its own revive button.
    Safe("fallen", [&] { Fallen->Update(_login.Fallen && !TouchActive ? _login.Fallen() : std::nullopt); });
    const std::optional<Vec2> pointer = PointerAt ? PointerAt() : std::nullopt;
    Safe("gamemenu", [&] { GameMenu->Tick(pointer); });
    // A window that is not in focus keeps its tooltip however the mouse passes over it.
    const bool focused = !Focused || Focused();
    Safe("tip", [&] { Tooltip->Frame(now, focused ? pointer : std::nullopt); });
}

void ZqHud::ShowTutorial(std::string_view title, std::string_view text, std::string_view nextLabel,
                         std::function<void()> next, std::string_view skipLabel, std::function<void()> skip) {
    if (!_tut) _tut = ZqTutorialWindow::Create(Ui, *Root());
    ZqTutorialWindow::Show(*_tut, SW(), SH(), title, text, nextLabel, std::move(next), skipLabel, std::move(skip));
}

void ZqHud::HideTutorial() {
    if (_tut) _tut->SetVisible(false);
}

bool ZqHud::TutorialVisible() const {
    return _tut && _tut->Visible();
}

void ZqHud::Failed(std::string_view widget, std::string_view what) {
    if (!_failed.emplace(widget).second) return;
    if (Log) Log->Error("hud", "{0}: {1}", widget, what);
    Console::Error("hud {0}: {1}", widget, what);
}

float ZqHud::BarScale() const {
    return ZqHudRules::BarScale(SW());
}

void ZqHud::Layout() {
    _lastW = SW();
    _lastH = SH();
    Gauges->Layout();
    Chat->Layout();
    // On a narrow screen the centred hot bar would cover the chat line and the open chat window.
    LinkBar->Layout(SH() - ZqHudRules::BarH * BarScale(), BarScale(),
                    std::max(Chat->StripRight(), HudChat::WindowW) + ChatGap);
    const ZqUiWindow& link = *LinkBar->Link;
    Chat->FitLines(Vec4(link.Pos(), link.Size() * link.Root.Layout().Scale));
    Target->Layout();
    Radar->Layout();
    Effects->Layout();
    EventWin->LayoutEvents();
    System->Layout();
    if (TouchActive) LayoutTouch();
    ClampWindows();
}

void ZqHud::LayoutTouch() {
    Gauges->LayoutTouch();
    if (!TouchExp) TouchExp = std::make_unique<ZqTouchExpStrip>(Ui, *Root());
    TouchExp->Layout(SW(), SH());
    TouchExp->Root.SetActive(Gauges->Gauge->Visible());
}

void ZqHud::ClampWindows() {
    Element* root = Root();
    if (!root) return;
    const float sw = SW(), sh = SH();
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        Element& child = root->Child(i);
        if (!AnchoredTopLeft(child)) continue;
        const RectLayout& layout = child.Layout();
        const float w = layout.SizeDelta.x * layout.Scale.x, h = layout.SizeDelta.y * layout.Scale.y;
        if (w <= 0 || h <= 0) continue;
        const float x = layout.Position.x, y = layout.Position.y;
        const float nx = std::clamp(x, 0.0f, std::max(0.0f, sw - w));
        const float down = y > 0 ? 0 : std::min(std::max(0.0f, sh - h), -y);
        if (std::abs(nx - x) > 0.5f || std::abs(down + y) > 0.5f)
            child.SetPosition({ZqUi::Round(nx), -ZqUi::Round(down)});
    }
}

void ZqHud::PlaceCornerWidgets() {
    // Not a whole layout: that would also put every play window back at its default place.
    Safe("layout", [this] {
        Radar->Layout();
        Effects->Layout();
    });
}

float ZqHud::BarsTop() const {
    const float bar = SH() - ZqHudRules::BarH * BarScale();
    if (!LinkBar || !LinkBar->Link || !LinkBar->Link->Visible()) return bar;
    return std::min(bar, LinkBar->Link->Pos().y);
}

std::optional<Vec4> ZqHud::BarRect(std::string_view id) const {
    return Gauges ? Gauges->BarRect(id) : std::nullopt;
}

bool ZqHud::Over(Vec2 screen) const {
    if (!CanvasSystem::Exists()) return false;
    for (const ElementHandle& hit : CanvasSystem::Current().Events().RaycastAll(screen)) {
        if (const Element* element = hit.Get(); element && &element->GetCanvas() == &Ui.Canvas) return true;
    }
    return false;
}

void ZqHud::SetUiHd(bool on) {
    Ui.Skin.UseHd = on && Ui.Skin.HdAvailable();
}

void ZqHud::EnsurePacks() {
    // Only what is shown: the HUD's packs hold the atlases of closed windows too, some 20 MB on the device that the
    // first frames never read.
    if (Element* root = Root()) UploadShown(*root);
}

void ZqHud::ShowTip(const void* owner, std::string_view key, std::string_view text, const Element& near,
                    SpritePtr icon) {
    Tooltip->Show(owner, key, text, near, std::move(icon));
}

void ZqHud::HideTip(const void* owner, std::string_view key) {
    Tooltip->Hide(owner, key);
}

void ZqHud::HideAnyTip() {
    Tooltip->HideAny();
}

std::string_view ZqHud::TipKey() const {
    const auto& owner = Tooltip->TipOwner();
    return owner ? std::string_view(owner->Key) : std::string_view();
}

void ZqHud::Tip(Element& rt, Element& img, std::string text) {
    img.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(rt);
    const std::string key = "mobicon" + std::to_string(ElementHandle(rt).Id());
    Element* near = &rt;
    mouse.Enter = [this, key, near, text = std::move(text)](PointerEvent&) {
        if (!text.empty()) ShowTip(key, text, *near);
    };
    mouse.Exit = [this, key](PointerEvent&) { HideTip(key); };
}

void ZqHud::ToggleChatWindow() {
    Chat->ToggleChatWindow();
}

bool ZqHud::ChatWindowOpen() const {
    return Chat->ChatOpen;
}

bool ZqHud::ChatFocused() const {
    return Chat->ChatFocused();
}

void ZqHud::FocusChat() {
    Chat->FocusChat();
}

void ZqHud::FocusChatByEnter() {
    Chat->FocusChatByEnter();
}

void ZqHud::BlurChat() {
    Chat->BlurChat();
}

void ZqHud::SetInput(std::string_view text) {
    Chat->SetInput(text);
}

std::optional<Vec4> ZqHud::ExpFillRect() const {
    return Gauges->ExpFillRect();
}

float ZqHud::ExpFillWidth(float rate) {
    return ZqHudRules::ExpFillWidth(rate);
}

const std::string& ZqHud::LoadingShown() const {
    return Loading->LoadingShown;
}

bool ZqHud::OldLoadingVisible() const {
    return Loading->Visible();
}

bool ZqHud::Visible() const {
    const Element* root = Root();
    return root && root->ActiveSelf();
}

void ZqHud::SetVisible(bool shown) {
    Element* root = Root();
    if (root && root->ActiveSelf() != shown) root->SetActive(shown);
}

float ZqHud::CanvasScale() const {
    const float scale = Ui.Canvas.Scale();
    return scale > 0 ? scale : 1;
}

}  // namespace zq
