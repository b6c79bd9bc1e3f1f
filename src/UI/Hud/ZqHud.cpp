#include "UI/Hud/ZqHud.h"

#include <cmath>

#include "Base/Console.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Render/Camera.h"
#include "Game/Character/Step3Model.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Presentation/ZqHudRules.h"
#include "UI/Common/HudProjection.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudDamage.h"
#include "UI/Hud/HudEffectQueue.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudGroundNames.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/HudLoading.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/HudWar.h"

namespace zq {
namespace {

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
    Layout();
    ShowWidgets(false);
}

void ZqHud::ShowWidgets(bool on) {
    // Without a login there is nothing to show; the root stays for the windows that open under it.
    Gauges->Gauge->SetVisible(on);
    Gauges->Bar->SetVisible(on && !TouchActive);
    LinkBar->Show(on);
    Chat->Strip->SetVisible(on);
    Radar->Radar->SetVisible(on);
    Effects->Queue->SetVisible(on);
    if (!on) {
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
    _login = std::move(login);
    ShowWidgets(_login.Combat != nullptr);
    Target->Forget();
    Radar->Forget();
    Effects->Forget();
    EventWin->Forget();
    Pills->Hide();
    NpcNames->Forget();
    War->Forget();
    Chat->Forget();
    System->Forget();
    CharNames->Forget();
    Damage->Forget();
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
    if (_wasInWorld && !inWorld) Safe("menus", [this] { Menus->CloseAll(); });
    _wasInWorld = inWorld;
    if (!inWorld) return;
    if (std::abs(SW() - _lastW) > 0.5f || std::abs(SH() - _lastH) > 0.5f) Safe("layout", [this] { Layout(); });

    // Every widget of the frame reads the same models.
    CombatModel& combat = *_login.Combat;
    Safe("gauges", [&] { Gauges->Update(combat, dt); });
    Safe("target", [&] { Target->Update(combat); });
    Safe("radar", [&] { Radar->UpdateRadar(combat); });
    Safe("bigmap", [&] { Radar->UpdateBigMap(); });
    if (_login.Step3) Safe("queue", [&] { Effects->UpdateQueue(*_login.Step3); });
    if (_login.Step3) Safe("link", [&] { LinkBar->Update(*_login.Step3, _login.Step3->NowMs()); });
    Safe("pills", [&] { Pills->Tick(); });
    Safe("npcnames", [&] { NpcNames->UpdateNpcNames(); });
    Safe("war", [&] { War->UpdateWarHud(static_cast<float>(now)); });
    Safe("notices", [&] { Notices->UpdateNotices(&combat, static_cast<int64_t>(now * 1000), dt); });
    Safe("events", [&] { EventWin->UpdateEvents(_login.Step3, _login.Step4, static_cast<int64_t>(now * 1000)); });
    Safe("chat", [&] { Chat->Update(combat); });
    Safe("system", [&] { System->Update(combat, now); });
    Safe("charnames", [&] { CharNames->Update(combat); });
    Safe("popups", [&] { Damage->Update(combat, now); });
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
    LinkBar->Layout(SH() - ZqHudRules::BarH * BarScale(), BarScale());
    Target->Layout();
    Radar->Layout();
    Effects->Layout();
    EventWin->LayoutEvents();
    Chat->Layout();
    System->Layout();
    if (TouchActive) Gauges->LayoutTouch();
    ClampWindows();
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
    for (const std::string_view pack : HudPacks)
        Ui.Skin.Ensure(pack);
}

void ZqHud::ShowTip(std::string_view key, std::string_view text, const Element& near, SpritePtr picture) {
    Element* root = Root();
    if (!root) return;
    if (!_tip) {
        Element& box = ZqUi::NewRect("tooltip", *root, 0, 0, 10, 10);
        box.Show<CanvasImage>(nullptr, Color{0.08f, 0.09f, 0.13f, 0.92f});
        Element& icon = ZqUi::NewRect("picture", box, 6, 6, 32, 32);
        icon.Show<CanvasImage>(nullptr);
        // Names of effects and items come from the data; they are shown as they stand.
        Ui.Label(box, "", 6, 6, 240, 60);
        _tip = box;
    }
    Element& box = *_tip.Get();
    Element& icon = box.Child(0);
    zq::Label& label = *box.Child(1).As<zq::Label>();
    icon.SetActive(picture != nullptr);
    icon.As<CanvasImage>()->SetSprite(picture);
    const float textX = picture ? 44.0f : 6.0f;
    label.SetText(text);
    const Vec2 size = label.Measure();
    box.Child(1).SetSize(size + Vec2(2, 2));
    ZqUi::Place(box.Child(1), textX, 6);
    const Vec2 boxSize(textX + size.x + 8, std::max(size.y, picture ? 32.0f : 0.0f) + 12);
    box.SetSize(boxSize);
    // Beside the element, on the side of the screen where it fits.
    const RectLayout& place = near.Layout();
    Vec2 at(0);
    for (const Element* e = &near; e && e != root; e = e->Parent())
        at += Vec2(e->Layout().Position.x, -e->Layout().Position.y);
    float x = at.x + place.SizeDelta.x + 6;
    if (x + boxSize.x > SW()) x = at.x - boxSize.x - 6;
    const float y = std::clamp(at.y, 0.0f, std::max(0.0f, SH() - boxSize.y));
    ZqUi::Place(box, ZqUi::Round(std::max(0.0f, x)), ZqUi::Round(y));
    box.SetAsLastSibling();
    box.SetActive(true);
    _tipKey = key;
}

void ZqHud::HideTip(std::string_view key) {
    if (_tipKey != key) return;
    if (Element* box = _tip.Get()) box->SetActive(false);
    _tipKey.clear();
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
