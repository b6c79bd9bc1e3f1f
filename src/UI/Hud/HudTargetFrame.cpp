/*
 * Keeps two windows in step with the combat model's target. The top window is shown for any target
 * and filled by `MobFrame`, which works on that same window; the small plate is used only when the
 * target is neither a monster nor an NPC. `Update` runs those two stages in turn, and the second
 * projects a point over the character's head from the world onto the HUD through the login's view
 * and camera hooks.
 */
#include "UI/Hud/HudTargetFrame.h"

#include "Game/Combat/CombatModel.h"
#include "UI/Common/HudProjection.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

constexpr Color PlateName = Color::FromBytes(253, 63, 130, 255);

}  // namespace

HudTargetFrame::HudTargetFrame(ZqHud& hud) : _hud(hud) {
    Mob = hud.Win("CGUISelectedMobInfoWin", W, H);
    ZqStacking::MarkWidget(Mob->Root);
    Mob->Gauge("hp_gauge", 1);
    Mob->Text("name", "");
    Mob->Text("subtitle", "");
    // The frame is built on the window itself, so `Mob` has to exist before this line.
    MobFrame = std::make_unique<HudMobFrame>(hud, *Mob);
    Mob->SetVisible(false);

    CharWin = hud.Win("CGUISelectedCharWin", 100, 8);
    ZqStacking::MarkWidget(CharWin->Root);
    CharWin->Gauge("hp_gauge", 1);
    zq::Label& name = CharWin->Text("name", "", 0, std::nullopt, TextAnchor::MiddleCenter);
    Element& rect = *name.Owner();
    ZqUi::Place(rect, 0, 15);
    rect.SetSize({100, 14});
    name.SetEffects({{GraphicEffect::Outline, Color(0, 0, 0, 0.8f), {1, -1}}});
    CharWin->SetVisible(false);
}

void HudTargetFrame::Forget() {
    Mob->SetVisible(false);
    CharWin->SetVisible(false);
    MobFrame->Forget();
}

void HudTargetFrame::Layout() {
    // Centred by its own width: on a screen 1024 units wide, x is (1024 - 232) / 2 = 396.
    Mob->SetPos({ZqUi::Round((_hud.SW() - W) / 2), 33});
}

std::optional<Vec4> HudTargetFrame::TargetFrameRect() const {
    if (!Mob->Visible()) return std::nullopt;
    const Vec2 at = Mob->Pos();
    return Vec4(at.x, at.y, W, H);
}

void HudTargetFrame::Update(CombatModel& combat) {
    const EntityRef target = combat.Target;
    Mob->SetVisible(target != nullptr);
    if (!target) {
        CharWin->SetVisible(false);
        return;
    }
    MobFrame->Update(*target, combat);
    const bool player = target->Kind != ObjKind::Monster && target->Kind != ObjKind::Npc;
    if (!player) {
        CharWin->SetVisible(false);
        return;
    }
    const HudLogin& login = _hud.Login();
    const CharacterView* character = login.ViewOf ? login.ViewOf(*target) : nullptr;
    const Camera* camera = login.WorldCamera ? login.WorldCamera() : nullptr;
    // Without a character view or a camera the plate keeps its last visibility and place; only a
    // projection made in this call changes them.
    bool shown = CharWin->Visible();
    if (character && camera) {
        // The offset grows with the character: a `Height` of 17 lifts the point by (17 + 3) * 0.1
        // = 2 world units.
        const Vec3 head = character->GetNode().Position() + Vec3(0, (character->Height + 3) * 0.1f, 0);
        const std::optional<HudPoint> at = HudProjection(*camera, _hud.CanvasScale(), _hud.SH()).ToHud(head);
        // A depth of zero or less is not in front of the camera, so the plate is hidden instead of
        // being drawn at a meaningless place.
        shown = at && at->Depth > 0;
        // Half the plate's width of 100 is taken off to centre it over the point.
        if (shown) CharWin->SetPos({at->X - 50, at->Y - 20});
    }
    CharWin->SetVisible(shown);
    // `HpRate` counts in 1/10000, so 7500 fills 0.75 of the bar; the cast comes first to avoid an
    // integer division.
    CharWin->Gauge("hp_gauge", static_cast<float>(target->HpRate) / 10000);
    CharWin->Show("hp_gauge", true);
    if (CharWin->El("bar_bg")) CharWin->Show("bar_bg", true);
    CharWin->Text("name", target->Name, 0, PlateName);
}

}  // namespace zq
