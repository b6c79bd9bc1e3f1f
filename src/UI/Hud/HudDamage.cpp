/*
 * Turns the combat model's due damage popups into elements on one world layer, then moves and
 * fades them on each Update. Update asks DamageFont for the digit sheet and takes one of two
 * paths: AddNumber and DrawNumbers with the sheet, PopupsText without it. Both paths take popups
 * through the same _shown set and _due list, and both project a stored world point through the
 * HUD's camera again on every call. The sheet and its tried flag are static, so they outlast a
 * single HudDamage until they are released.
 */
#include "UI/Hud/HudDamage.h"

#include <cmath>
#include <numbers>

#include "Base/Console.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Render/Camera.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqDigitSheet.h"
#include "Game/Services/ZqFs.h"
#include "UI/Common/HudProjection.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

Rect UvRect(const ZqDigitSheet::Uv& uv) {
    return Rect{uv[0], uv[1], uv[2], uv[3]};
}

Vec3 PositionOf(const CharacterView& view) {
    return view.GetNode().Position();
}

}  // namespace

HudDamage::HudDamage(ZqHud& hud) : _hud(hud) {}

// The tried flag is set before anything can fail, so an empty root, a missing file, a failed
// decode or an exception all leave _font null, and later calls return that null without touching
// the disk. The root of the first call therefore decides the result until the flag is reset.
TexturePtr HudDamage::DamageFont(const Path& clientRoot) {
    if (_fontTried) return _font;
    _fontTried = true;
    if (clientRoot.empty()) return nullptr;
    try {
        const Path file = clientRoot / "Effect" / "effectfont.dds";
        if (!ZqFs::Exists(file)) return nullptr;
        // Counted before the read, so a read that throws or a sheet that does not decode counts
        // too.
        ++FontReads;
        const Bytes bytes = ZqFs::ReadAllBytes(file);
        const std::optional<ZqDigitSheet::Pixels> sheet = ZqDigitSheet::Decode(bytes);
        if (!sheet) return nullptr;
        Image image(sheet->Width, sheet->Height);
        // The file runs from the top row down; the texture's first row is its bottom.
        for (int y = 0; y < sheet->Height; ++y) {
            for (int x = 0; x < sheet->Width; ++x) {
                // Four bytes per pixel with no padding between rows: in a sheet 256 wide, pixel
                // (3, 2) starts at (2 * 256 + 3) * 4 = 2060. The casts come before the
                // multiplication, so the product is not computed in int.
                const size_t at =
                    (static_cast<size_t>(y) * static_cast<size_t>(sheet->Width) + static_cast<size_t>(x)) * 4;
                // In a sheet 64 high, file row 0 lands in image row 63 and file row 63 in image
                // row 0.
                image.At(x, sheet->Height - 1 - y) = {sheet->Rgba[at], sheet->Rgba[at + 1], sheet->Rgba[at + 2],
                                                      sheet->Rgba[at + 3]};
            }
        }
        TexturePtr texture = Texture::FromImage("effectfont", image, true, false);
        texture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
        _font = std::move(texture);
    } catch (const std::exception& error) {
        Console::Warning("[zq] effectfont: {0}", error.what());
        _font = nullptr;
    }
    return _font;
}

void HudDamage::ReleaseFont() {
    // The texture belonged to the renderer that is going; a later HUD, on a renderer of its own, reads the sheet
    // again rather than falling back to plain text for the rest of the process.
    _font = nullptr;
    _fontTried = false;
}

// The handles may point to elements that are already gone, so each is checked. The cells are
// children of their number's root, so only the root is destroyed. _shown is emptied as well, and
// the next take starts with no record of earlier popups.
void HudDamage::Forget() {
    for (Num& num : Nums) {
        if (Element* root = num.Root.Get()) root->Destroy();
    }
    for (TextPop& pop : Texts) {
        if (Element* text = pop.Text.Get()) text->Destroy();
    }
    Nums.clear();
    Texts.clear();
    _shown.clear();
}

// Returns null when the login has no such callback or the entity is no longer found. Both callers
// then skip the popup, which has already been taken from the queue.
const CharacterView* HudDamage::ViewOf(const CombatModel& combat, const DamagePopup& popup) const {
    const HudLogin& login = _hud.Login();
    if (popup.OnSelf) return login.AvatarView ? login.AvatarView() : nullptr;
    const EntityRef entity = combat.World().FindCombat(popup.Kind, popup.Serial);
    return entity && login.ViewOf ? login.ViewOf(*entity) : nullptr;
}

// The time is in seconds and is the clock for births and ages alike. New numbers are added before
// DrawNumbers runs, because AddNumber leaves them at the layer's corner with provisional sizes.
void HudDamage::Update(CombatModel& combat, double now) {
    const TexturePtr font = DamageFont(_hud.ClientRoot);
    if (!font) {
        PopupsText(combat, now);
        return;
    }
    _due.clear();
    combat.Popups.TakeDuePopups(_shown, static_cast<float>(now), &_due);
    for (const DamagePopup& popup : _due) {
        const CharacterView* view = ViewOf(combat, popup);
        if (!view) continue;
        // The spread is scaled by 0.1 below: for a view of Height 18 the number starts 1.55 to
        // 2.05 above the position, and up to 0.25 to either side on the other two axes.
        const Vec3 spread{_random.Range(-2.5f, 2.5f), view->Height + _random.Range(-2.5f, 2.5f),
                          _random.Range(-2.5f, 2.5f)};
        AddNumber(font, popup.Text, popup.Style, PositionOf(*view) + 0.1f * spread, popup.OnSelf, now);
    }
    DrawNumbers(now);
}

Element& HudDamage::Layer() {
    if (!_layer) _layer = ZqStacking::WorldLayer(*_hud.Root(), "Damage", ZqStacking::World::Damage);
    return *_layer.Get();
}

void HudDamage::AddNumber(const TexturePtr& font, const DamageText& text, int style, Vec3 world, bool self,
                          double now) {
    Element& root = ZqUi::NewRect("Dmg", Layer(), 0, 0, 10, 10);
    Num num{.Root = root, .Born = now, .World = world, .Self = self};
    std::vector<ZqDigitSheet::Uv> cells;
    // A miss or a block is one ready picture instead of digits. Fixed makes DrawNumbers use the
    // wider cell of 90 and leave out the swelling.
    if (text.Kind == DamageKind::Miss || text.Kind == DamageKind::Block) {
        num.Fixed = true;
        cells.push_back(text.Kind == DamageKind::Miss ? ZqDigitSheet::MissUv : ZqDigitSheet::BlockUv);
    } else {
        // The value is raised to at least 0 because a minus sign would give '-' - '0' = -3 as a
        // digit. 1250 gives the cells 1, 2, 5, 0.
        for (const char digit : std::to_string(std::max(text.Value, 0)))
            cells.push_back(ZqDigitSheet::DigitUv(digit - '0', style));
    }
    for (const ZqDigitSheet::Uv& uv : cells) {
        Element& cell = ZqUi::NewRect("c", root, 0, 0, 20, 32);
        RawImage& image = cell.Show<RawImage>(font);
        image.SetUvRect(UvRect(uv));
        cell.HitTarget = false;
        num.Cells.emplace_back(cell);
    }
    num.Len = static_cast<int>(cells.size());
    root.HitTarget = false;
    Nums.push_back(std::move(num));
}

void HudDamage::DrawNumbers(double now) {
    const Camera* camera = _hud.Login().WorldCamera ? _hud.Login().WorldCamera() : nullptr;
    const float k = _hud.CanvasScale(), sh = _hud.SH();
    // Sizes are based on a height of 768: at 1152, u is 1.5 and a digit is 30 by 48. The lower
    // bound keeps the sizes above zero when the height is zero.
    const float u = std::max(sh / 768, 0.01f);
    // Runs backwards because an erase shifts only the entries after it, which have been handled
    // already.
    for (size_t i = Nums.size(); i-- > 0;) {
        Num& num = Nums[i];
        const auto age = static_cast<float>(now - num.Born);
        Element* root = num.Root.Get();
        if (age > NumberLife || !root) {
            if (root) root->Destroy();
            Nums.erase(Nums.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::optional<HudPoint> at;
        // The point rises 2 world units a second, 1.8 over the whole life. Without a camera the
        // number stays hidden but still ages.
        if (camera) at = HudProjection(*camera, k, sh).ToHud(num.World + Vec3(0, 2 * age, 0));
        // Half a sine wave over the first 0.45 s: scale 1 at birth, 1.8 at 0.225 s, and 1 again at
        // 0.45 s.
        const float pop =
            !num.Fixed && age < 0.45f ? 1 + 0.8f * std::sin(age / 0.45f * std::numbers::pi_v<float>) : 1.0f;
        const float w = u * (num.Fixed ? 90.0f : 20.0f) * pop, h = u * 32 * pop;
        // Behind the camera, or beneath a window or a widget, the number is not drawn.
        const bool front = at && at->Depth > 0 &&
                           !ZqStacking::Covered(_hud.WorldCovers, {at->X - w * static_cast<float>(num.Len) / 2,
                                                                   at->Y - h / 2, w * static_cast<float>(num.Len), h});
        if (root->ActiveSelf() != front) root->SetActive(front);
        if (!front) continue;
        ZqUi::Place(*root, at->X - w * static_cast<float>(num.Len) / 2, at->Y - h / 2);
        // Full until 0.45 s, then a straight fall to 0 at 0.9 s; at 0.675 s it is 0.5.
        const float alpha = std::clamp((NumberLife - age) / 0.45f, 0.0f, 1.0f);
        for (size_t c = 0; c < num.Cells.size(); ++c) {
            Element* cell = num.Cells[c].Get();
            if (!cell) continue;
            cell->SetSize({w, h});
            ZqUi::Place(*cell, w * static_cast<float>(c), 0);
            cell->As<RawImage>()->SetTint({1, 1, 1, alpha});
        }
    }
}

void HudDamage::PopupsText(CombatModel& combat, double now) {
    _due.clear();
    combat.Popups.TakeDuePopups(_shown, static_cast<float>(now), &_due);
    for (const DamagePopup& popup : _due) {
        const CharacterView* view = ViewOf(combat, popup);
        if (!view) continue;
        zq::Label& text = _hud.Ui.Label(Layer(), popup.Text.Text, 0, 0, 200, 40, TextAnchor::MiddleCenter);
        Element& rect = *text.Owner();
        rect.Name = "Dmg";
        TextStyle style = text.Style();
        style.Bold = true;
        style.Size = popup.Text.Kind == DamageKind::Critical ? 24.0f : 18.0f;
        // An own hit is tested first, so a critical on the player is large but red, not gold.
        style.Tint = popup.OnSelf ? Color(1, 0.35f, 0.35f, 1)
                     : popup.Text.Kind == DamageKind::Miss || popup.Text.Kind == DamageKind::Block
                         ? Color(0.8f, 0.85f, 0.95f, 1)
                     : popup.Text.Kind == DamageKind::Critical ? Color(1, 0.75f, 0.2f, 1)
                                                               : Color::White;
        text.SetStyle(style);
        // The style is set before the label is measured below, since bold and size change the
        // width that the cover test uses.
        text.SetEffects({{GraphicEffect::Outline, Color(0, 0, 0, 0.8f), {1, -1}}});
        Texts.push_back(
            {rect, now, PositionOf(*view) + Vec3(0, (view->Height + 2) * 0.1f, 0), popup.OnSelf, text.Measure()});
    }
    const Camera* camera = _hud.Login().WorldCamera ? _hud.Login().WorldCamera() : nullptr;
    for (size_t i = Texts.size(); i-- > 0;) {
        TextPop& pop = Texts[i];
        const auto age = static_cast<float>(now - pop.Born);
        Element* rect = pop.Text.Get();
        if (age > TextLife || !rect) {
            if (rect) rect->Destroy();
            Texts.erase(Texts.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::optional<HudPoint> at;
        if (camera)
            at = HudProjection(*camera, _hud.CanvasScale(), _hud.SH()).ToHud(pop.World + Vec3(0, 0.8f * age, 0));
        // Own hits stand 30 to the left of the point, others 30 to the right. The 0 for a missing
        // point is not used, as front is false then.
        const float x = at ? at->X + (pop.Self ? -30.0f : 30.0f) : 0;
        const bool front = at && at->Depth > 0 &&
                           !ZqStacking::Covered(_hud.WorldCovers,
                                                {x - pop.Size.x / 2, at->Y - pop.Size.y / 2, pop.Size.x, pop.Size.y});
        if (rect->ActiveSelf() != front) rect->SetActive(front);
        if (!front) continue;
        // The pivot is the centre, so the position is the point itself.
        ZqUi::Place(*rect, x - 100, at->Y - 20);
        zq::Label& label = *rect->As<zq::Label>();
        // The colour chosen at creation is kept and only alpha changes: 1 until 0.8 s, then
        // falling to 0.5 at 1.2 s, when the label is removed.
        Color tint = label.Style().Tint;
        tint.A = std::clamp(2 - 1.25f * age, 0.0f, 1.0f);
        label.SetTint(tint);
    }
}

}  // namespace zq
