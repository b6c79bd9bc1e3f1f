/*
 * Draws name plates over the player's own character and the other visible characters, with guild,
 * title, emblem, badges and, for the own plate, bars and a grade icon. Update gathers the data for
 * a character into a PlateIn, and Place projects it to the screen and fills the elements. Plates
 * are kept by key between updates and remember what they last showed, so unchanged text, sprites
 * and positions are not written again. Update first clears the On mark of each plate, Place sets
 * it, and a last pass hides the unmarked ones and removes those whose entity has left the world.
 */
#include "UI/Hud/HudCharNames.h"

#include <cmath>
#include <optional>
#include <utility>

#include "Base/Console.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Render/Camera.h"
#include "Game/Badges/ZqBadges.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Streamers/ZqStreamers.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudProjection.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

constexpr ZqSpriteRef BarBack{4, 7, 5};
constexpr ZqSpriteRef GradeSheet{4, 7, 3};
// Stands for an absent emblem layer. Update also treats a guild number with this value as no
// guild.
constexpr uint32_t NoEmblem = 0xFFFFFFFF;

// Takes red, green and blue from the lower three bytes, so 0x11AA33 gives 17, 170, 51. A top byte
// is cut off by the casts, and the result is opaque.
Color Hex(uint32_t rgb) {
    return Color::FromBytes(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                            255);
}

Color Bytes4(const std::array<uint8_t, 4>& c) {
    return Color::FromBytes(c[0], c[1], c[2], c[3]);
}

// Callers count y downwards from the top, while element positions count it upwards, hence the
// minus: y 20 is stored as -20. An unchanged position is not written, which spares a standing
// plate needless layout work.
void MoveTo(Element& element, float x, float y) {
    const Vec2 at{ZqUi::Round(x), -ZqUi::Round(y)};
    if (element.Layout().Position != at) element.SetPosition(at);
}

void SizeTo(Element& element, float w, float h) {
    if (element.Layout().SizeDelta != Vec2(w, h)) element.SetSize({w, h});
}

// Accepts a null view and answers false for it, so callers can pass on a failed lookup directly.
bool Active(const CharacterView* view) {
    return view && view->IsEnabled() && view->GetNode().IsActiveInHierarchy();
}

}  // namespace

HudCharNames::HudCharNames(ZqHud& hud) : _hud(hud) {
    Plates.reserve(256);
    _gone.reserve(256);
}

// A maximum below 1 gives 0 and avoids a division by zero. Values outside the range are clamped:
// 150 of 100 gives 1, and -5 of 100 gives 0.
float HudCharNames::Ratio(int value, int max) {
    if (max < 1) return 0;
    return std::clamp(static_cast<float>(value) / static_cast<float>(max), 0.0f, 1.0f);
}

// A rank without a text has a negative text id and gives an empty string, which later leaves the
// title out.
std::string HudCharNames::HonorName(int rank) {
    const int text = ZqCharPlate::HonorText(rank);
    return text < 0 ? std::string() : ZqStep3Data::Text(text);
}

Element& HudCharNames::Layer() {
    // Made on first use, and again if the element behind the handle has been destroyed.
    if (!_layer) _layer = ZqStacking::WorldLayer(*_hud.Root(), "CharNames", ZqStacking::World::CharNames);
    return *_layer.Get();
}

void HudCharNames::Forget() {
    for (auto& [key, plate] : Plates) {
        if (Element* root = plate.Root.Get()) root->Destroy();
    }
    Plates.clear();
}

// Without a camera or a world it returns before touching any plate, so the plates stay as they
// were. Otherwise each plate is unmarked, the visible characters are placed, and the plates left
// unmarked are dealt with at the end.
void HudCharNames::Update(const CombatModel& combat) {
    const HudLogin& login = _hud.Login();
    const Camera* camera = login.WorldCamera();
    if (!camera || !login.World) return;
    Layer();
    for (auto& [key, plate] : Plates)
        plate.On = false;
    const HudProjection cam(*camera, _hud.CanvasScale(), _hud.SH());
    const WorldModel& world = *login.World;
    const LocalPlayer* local = login.Local();
    const int ownRaceSex = local ? local->RaceSex : login.OwnRaceSex();
    const uint64_t ownFlags = world.SelfStateFlag;
    const uint32_t ownSerial = login.AvatarSerial();

    // The own character is handled apart from the entity loop, under the fixed key AvatarNameKey.
    // It alone gets a mode, and with it the bars and the grade icon.
    if (const CharacterView* avatar = login.AvatarView(); Active(avatar)) {
        const std::string name = login.OwnName();
        const std::string guild = login.OwnGuild();
        PlateIn p{.Name = name};
        p.Col = Hex(ZqCharNames::PlayerColor(ownFlags, static_cast<uint8_t>(ownRaceSex), ownFlags,
                                             static_cast<uint8_t>(ownRaceSex)));
        p.Mode = ZqCharPlate::ModeOwn;
        p.Icon = login.OwnGradeIcon();
        p.Streamer = login.Streamers && login.Streamers->HasTitle(ownSerial);
        p.Badges = login.Badges ? login.Badges->BitsOf(ownSerial) : 0;
        // The honour title is looked up only for a guild member. The streamer mark and the badges
        // do not depend on a guild.
        if (!guild.empty()) {
            p.Guild = guild;
            std::tie(p.EmBack, p.EmMark) = login.OwnEmblem();
            _honorLine = HonorName(login.HonorRankOf(nullptr));
            p.Honor = _honorLine;
        }
        p.Hp = Ratio(combat.Hp, combat.MaxHp);
        p.Fp = Ratio(combat.Fp, combat.MaxFp);
        p.Sp = Ratio(combat.Sp, combat.MaxSp);
        p.Dp = Ratio(combat.Dp, combat.MaxDp);
        p.HasDp = combat.MaxDp > 0;
        Place(AvatarNameKey, *avatar, p, cam);
    }

    const WorldEntity* hover = _hud.Hovered();
    // Declared outside the loop, so that the texts outlive the optional they are copied from and
    // still exist when Place runs.
    std::string guildName, honor;
    for (const EntityRef& entity : world.Entities()) {
        const WorldEntity& e = *entity;
        if (e.Kind == ObjKind::Npc) continue;
        const CharacterView* view = login.ViewOf(e);
        const bool drawn = Active(view) && e.StealthLook != StealthLook::Hidden;
        // The view is dereferenced at the end of the loop and may be null here, so this relies on
        // Shows refusing whatever is not drawn.
        if (!ZqCharNames::Shows(e.Kind, drawn, combat.Target.get() == &e, hover == &e, ShowCharNames)) continue;
        PlateIn p{.Name = e.Name};
        const bool player = e.Kind == ObjKind::Player;
        p.Col =
            Hex(player ? ZqCharNames::PlayerColor(e.StateFlag, e.RaceSex, ownFlags, static_cast<uint8_t>(ownRaceSex))
                       : ZqCharNames::KindColor(e.Kind));
        if (player) {
            p.Streamer = login.Streamers && login.Streamers->HasTitle(e.Serial);
            p.Badges = login.Badges ? login.Badges->BitsOf(e.Serial) : 0;
            const uint32_t guild = login.GuildOf(e);
            if (guild != 0 && guild != NoEmblem) {
                // An unknown guild name is asked for, and the plate is drawn without a guild until
                // it arrives. A name that is known but empty also gives no guild line, but is not
                // asked for again.
                if (const std::optional<std::string> known = login.GuildNameOf(guild); !known) {
                    login.WantGuildInfo(guild);
                } else if (!known->empty()) {
                    guildName = *known;
                    p.Guild = guildName;
                    std::tie(p.EmBack, p.EmMark) = login.GuildEmblemOf(guild);
                    honor = HonorName(login.HonorRankOf(&e));
                    p.Honor = honor;
                }
            }
        }
        Place(static_cast<int64_t>(e.Key()), *view, p, cam);
    }

    PlatesShown = 0;
    _gone.clear();
    for (auto& [key, plate] : Plates) {
        if (plate.On) {
            ++PlatesShown;
            continue;
        }
        // A plate that was not placed is hidden rather than destroyed, since its character may
        // only be off the screen and can return with the same key.
        ZqUi::Show(plate.Root, false);
        // The root can vanish together with the layer. Nothing is left to hide then, so the entry
        // is dropped and a later Place makes a new plate.
        if (!plate.Root) {
            _gone.push_back(key);
            continue;
        }
        // This key does not stand for an entity in the world, so the lookup below would say
        // nothing about the avatar.
        if (key == AvatarNameKey) continue;
        // The key holds the kind in its upper 32 bits and the serial in the lower ones:
        // 0x0000000200000005 is kind 2, serial 5.
        const auto kind = static_cast<ObjKind>(static_cast<uint64_t>(key) >> 32);
        if (!world.TryGet(kind, static_cast<uint32_t>(key))) {
            plate.Root.Get()->Destroy();
            _gone.push_back(key);
        }
    }
    // Erased after the loop, because removing entries while iterating over Plates could invalidate
    // the iterator in use.
    for (const int64_t key : _gone)
        Plates.erase(key);
}

// Also replaces a plate that already exists under the key. Resetting the whole entry clears the
// remembered widths and sprite codes too; otherwise Place would take the new, blank elements for
// already filled.
HudCharNames::CharPlate& HudCharNames::NewPlate(int64_t key) {
    CharPlate& cp = Plates[key];
    if (Element* old = cp.Root.Get()) old->Destroy();
    cp = {};
    Element& root = ZqUi::NewRect("char_plate", Layer(), 0, 0, 0, 0);
    root.HitTarget = false;
    cp.Root = root;
    const auto label = [&](std::string_view name) {
        zq::Label& text = _hud.Ui.Label(root, "", 0, 0, 300, 16, TextAnchor::UpperLeft, Color::White, 12);
        text.SetEffects({{GraphicEffect::Outline, Color(0, 0, 0, 1), {1, -1}}});
        text.Owner()->Name = std::string(name);
        return ElementHandle(*text.Owner());
    };
    cp.Honor = label("honor");
    cp.Guild = label("guild");
    cp.Name = label("name");
    // Images start disabled and inactive, so that no blank square appears before Place has given
    // them a sprite.
    const auto image = [&](std::string_view name) {
        Element& rect = ZqUi::NewRect(std::string(name), root, 0, 0, 24, 24);
        rect.Show<CanvasImage>().SetEnabled(false);
        rect.HitTarget = false;
        rect.SetActive(false);
        return ElementHandle(rect);
    };
    cp.Icon = image("grade_icon");
    cp.EmBack = image("emblem_back");
    cp.EmMark = image("emblem_mark");
    return cp;
}

void HudCharNames::SetText(ElementHandle& handle, std::string_view text, Color colour, float& width) {
    Element* element = handle.Get();
    if (!element) return;
    zq::Label& label = *element->As<zq::Label>();
    if (element->ActiveSelf() != !text.empty()) element->SetActive(!text.empty());
    if (label.Text() != text) {
        label.SetText(text);
        // Measuring happens only when the text changes, and the caller keeps the width for the
        // next update. A measured 31.2 is stored as 32, and an empty text as 0, which Place reads
        // as no title.
        width = text.empty() ? 0 : std::ceil(label.Measure().x);
    }
    if (label.Style().Tint != colour) label.SetTint(colour);
}

// Each early return leaves On unset, so Update hides the plate in its last pass. The texts have to
// be set before the layout is computed, because the layout works with the widths that SetText
// stores.
void HudCharNames::Place(int64_t key, const CharacterView& view, const PlateIn& p, const HudProjection& cam) {
    if (p.Name.empty()) return;
    // NameHeight is preferred and Height stands in when it is not positive. A tenth of it is added
    // to the position, so 18 raises the anchor by 1.8 world units.
    const float h = view.NameHeight > 0 ? view.NameHeight : view.Height;
    const std::optional<HudPoint> at = cam.ToHud(view.GetNode().Position() + Vec3(0, h * 0.1f, 0));
    if (!at || !cam.InRange(*at)) return;
    const float sw = _hud.SW(), sh = _hud.SH();
    const float x = at->X, y = at->Y - 20;
    // The margins let a plate slide out of view instead of vanishing at the edge. On a 1920 by
    // 1080 canvas x may run from -200 to 2120 and y from -80 to 1100.
    if (x < -200 || x > sw + 200 || y < -80 || y > sh + 20) return;
    auto found = Plates.find(key);
    // An entry whose root has been destroyed counts as missing and is built anew.
    CharPlate& cp = found != Plates.end() && found->second.Root ? found->second : NewPlate(key);
    MoveTo(*cp.Root.Get(), x, y);

    const std::optional<std::string> title = ZqStreamers::PlateTitle(p.Streamer, !p.Guild.empty(), p.Honor);
    // This is a view into title, so title has to live until SetText has copied the characters into
    // the label.
    const std::string_view second = title ? std::string_view(*title) : std::string_view();
    const bool line = !p.Guild.empty() || !second.empty();
    SetText(cp.Name, p.Name, p.Col, cp.NameW);
    SetText(cp.Guild, p.Guild, Bytes4(ZqCharPlate::GuildColor), cp.GuildW);
    const Color titleColour = p.Streamer ? Hex(ZqStreamers::TitleColor & 0xFFFFFF) : Bytes4(ZqCharPlate::HonorColor);
    SetText(cp.Honor, second, titleColour, cp.HonorW);

    ZqCharPlate::Layout l;
    float barsTop = 0;
    if (p.Mode == ZqCharPlate::ModeNone) {
        // Without a mode only the texts are laid out, and bars left from an earlier use are
        // hidden.
        l = ZqCharPlate::Overhead(cp.NameW, cp.HonorW, cp.GuildW, line);
        PlaceBars(cp, p, {}, false);
    } else {
        const std::array<bool, 3>& on = _hud.Gauges->PlateBarsOn;
        const ZqCharPlate::BarRects r = ZqCharPlate::Bars(0, p.HasDp, on[0], on[1], on[2]);
        // The plate is laid out around the bars, so their rectangles have to be known first. They
        // depend on which gauges are switched on in _hud.Gauges.
        l = ZqCharPlate::Plate(r, cp.NameW, cp.HonorW, cp.GuildW, line);
        PlaceBars(cp, p, r, true);
        barsTop = r.Top;
    }
    // Beneath a window or a widget the plate is not drawn at all, rather than through its board; it is still laid
    // out, so that what it shows is up to date when the window goes.
    ZqUi::Show(cp.Root, !ZqStacking::Covered(_hud.WorldCovers, {x + l.NameX, y + l.NameY, cp.NameW, 16}));
    PlaceBadges(cp, p, l, barsTop);
    MoveTo(*cp.Name.Get(), l.NameX, l.NameY);
    if (line) {
        if (!p.Guild.empty()) MoveTo(*cp.Guild.Get(), l.GuildX, l.LineY);
        if (cp.HonorW > 0) MoveTo(*cp.Honor.Get(), l.HonorX, l.LineY);
    }
    if (p.Mode != ZqCharPlate::ModeNone && p.Icon >= 0) {
        CanvasImage& icon = *cp.Icon.Get()->As<CanvasImage>();
        if (cp.IconCell != p.Icon) {
            // The sheet has eight cells of 24 by 24 in a row. Icon 11 is in column 3 of row 1, so
            // its cell starts at 72, 24. The cell is cut out again only when the icon number
            // changes.
            const SpritePtr cell =
                _hud.Ui.Skin.Sub(GradeSheet.Pack, GradeSheet.Group, GradeSheet.Frame,
                                 static_cast<float>(p.Icon % 8 * 24), static_cast<float>(p.Icon / 8 * 24), 24, 24);
            icon.SetSprite(cell);
            icon.SetEnabled(cell != nullptr);
            cp.IconCell = p.Icon;
        }
        MoveTo(*cp.Icon.Get(), l.IconX, l.IconY);
        ZqUi::Show(cp.Icon, true);
    } else {
        ZqUi::Show(cp.Icon, false);
    }
    // The layout can answer a position that is not finite; then there is no place for the emblem
    // and both of its layers are hidden.
    const bool emblem = !p.Guild.empty() && p.EmBack != NoEmblem && std::isfinite(l.EmblemX);
    if (emblem) {
        if (cp.EmBackCode != p.EmBack) {
            _hud.Login().EmblemLayer(*cp.EmBack.Get()->As<CanvasImage>(), 0, p.EmBack);
            cp.EmBackCode = p.EmBack;
        }
        // A guild may have a background without a mark. The mark's image is then left as it was
        // and merely hidden below.
        if (cp.EmMarkCode != p.EmMark && p.EmMark != NoEmblem) {
            _hud.Login().EmblemLayer(*cp.EmMark.Get()->As<CanvasImage>(), 1, p.EmMark);
            cp.EmMarkCode = p.EmMark;
        }
        MoveTo(*cp.EmBack.Get(), l.EmblemX, l.EmblemY);
        MoveTo(*cp.EmMark.Get(), l.EmblemX, l.EmblemY);
        ZqUi::Show(cp.EmBack, true);
        ZqUi::Show(cp.EmMark, p.EmMark != NoEmblem);
    } else {
        ZqUi::Show(cp.EmBack, false);
        ZqUi::Show(cp.EmMark, false);
    }
    // Reached only when the plate has been laid out, so Update neither hides it nor looks its
    // entity up. A plate hidden beneath a window is marked as well and counts in PlatesShown.
    cp.On = true;
}

// The bar elements are made the first time they are wanted, so plates without a mode never carry
// them. Later calls move, size and fill the existing ones.
void HudCharNames::PlaceBars(CharPlate& cp, const PlateIn& p, const ZqCharPlate::BarRects& r, bool on) {
    if (!on) {
        ZqUi::Show(cp.Bars, false);
        return;
    }
    if (!cp.Bars) {
        Element& bars = ZqUi::NewRect("bars", *cp.Root.Get(), 0, 0, 0, 0);
        bars.HitTarget = false;
        cp.Bars = bars;
        const Color ink = Color::FromBytes(1, 1, 1, 255);
        cp.DpBox = *_hud.Ui.Box(bars, 0, 0, 102, 6, ink).Owner();
        cp.DpBg = *_hud.Ui.Box(bars, 1, 1, 100, 4, Color::FromBytes(86, 86, 86, 255)).Owner();
        cp.DpFill = *_hud.Ui.Box(bars, 1, 1, 100, 4, Color::White).Owner();
        cp.Group = *_hud.Ui.Box(bars, 0, 0, 102, 1, ink).Owner();
        for (size_t i = 0; i < 3; ++i) {
            cp.Bg[i] = _hud.Ui.Sprite(bars, BarBack, 0, 0, 100, 3);
            // The three bars use consecutive frames from 6 on, in the order of amounts below: Hp,
            // Fp, Sp.
            Element& fill = _hud.Ui.Sprite(bars, BarBack.WithFrame(6 + static_cast<int>(i)), 0, 0, 100, 3);
            // The fill keeps the full width of the bar and is cut off by its amount, so its
            // picture is not squeezed as the value drops.
            fill.As<CanvasImage>()->SetKind(ImageKind::Filled);
            cp.Fill[i] = fill;
        }
    }
    ZqUi::Show(cp.Bars, true);
    MoveTo(*cp.Bars.Get(), r.Left, r.Top);
    if (cp.BarsMode != p.Mode) {
        for (size_t i = 0; i < 3; ++i) {
            ZqUiKit::Set(_hud.Ui, cp.Bg[i].Get(), BarBack);
            ZqUiKit::Set(_hud.Ui, cp.Fill[i].Get(), BarBack.WithFrame(6 + static_cast<int>(i)));
        }
        cp.BarsMode = p.Mode;
    }
    for (const ElementHandle* part : {&cp.DpBox, &cp.DpBg, &cp.DpFill})
        ZqUi::Show(*part, r.Dp);
    if (r.Dp) {
        const float dp = std::clamp(p.Dp, 0.0f, 1.0f);
        Element& fill = *cp.DpFill.Get();
        MoveTo(fill, r.DpBg.X, r.DpBg.Y);
        // The Dp bar is a plain box, so its width itself follows the value: 100 wide at 0.25 gives
        // 25.
        SizeTo(fill, ZqUi::Round(r.DpBg.W * dp), r.DpBg.H);
        const Color colour = Bytes4(ZqCharPlate::DpColor(p.Dp));
        CanvasImage& image = *fill.As<CanvasImage>();
        if (image.Tint() != colour) image.SetTint(colour);
    }
    ZqUi::Show(cp.Group, r.Group);
    if (r.Group) {
        MoveTo(*cp.Group.Get(), r.GroupBox.X, r.GroupBox.Y);
        SizeTo(*cp.Group.Get(), r.GroupBox.W, r.GroupBox.H);
    }
    const float amounts[] = {p.Hp, p.Fp, p.Sp};
    for (size_t i = 0; i < 3; ++i) {
        const ZqCharPlate::Rect& bar = r.Bar[i];
        // A width of zero means that this bar is not to be shown, so its position and fill need no
        // update either.
        const bool shown = bar.W > 0;
        ZqUi::Show(cp.Bg[i], shown);
        ZqUi::Show(cp.Fill[i], shown);
        if (!shown) continue;
        for (const ElementHandle* part : {&cp.Bg[i], &cp.Fill[i]}) {
            MoveTo(*part->Get(), bar.X, bar.Y);
            SizeTo(*part->Get(), bar.W, bar.H);
        }
        CanvasImage& fill = *cp.Fill[i].Get()->As<CanvasImage>();
        const ImageFill want{.Method = FillMethod::Horizontal, .Amount = std::clamp(amounts[i], 0.0f, 1.0f)};
        if (!(fill.Fill() == want)) fill.SetFill(want);
    }
}

// Answers null for an index outside the image list, including the -1 that PlaceBadges passes for
// an empty place.
SpritePtr HudCharNames::BadgeSprite(int index) {
    if (index < 0 || static_cast<size_t>(index) >= ZqBadges::Images.size()) return nullptr;
    const std::string_view name = ZqBadges::Images[static_cast<size_t>(index)];
    SpritePtr sprite = _hud.Ui.Skin.Get(name, 0, 0);
    // The exchange runs only when the image is missing and sets the mark as it reads it. The
    // warning therefore appears once for each badge, although this is called for each plate on
    // each update.
    if (!sprite && !std::exchange(_badgeMissingSaid[static_cast<size_t>(index)], true)) {
        Console::Warning("[badge] image {0} missing", name);
    }
    return sprite;
}

// Shows at most two badges. It needs the finished layout, since the row is placed by the grade
// icon, or by the name if the icon has no finite position.
void HudCharNames::PlaceBadges(CharPlate& cp, const PlateIn& p, const ZqCharPlate::Layout& l, float barsTop) {
    const int n = ZqBadges::CountOf(p.Badges);
    const float x = std::isfinite(l.IconX) ? l.IconX : l.NameX;
    const float y = l.Line ? l.LineY : l.NameY;
    const glm::vec2 origin = ZqBadges::Origin(p.Mode != ZqCharPlate::ModeNone, x, barsTop, y, n);
    for (int i = 0; i < 2; ++i) {
        const int b = i < n ? ZqBadges::Nth(p.Badges, i) : -1;
        const SpritePtr sprite = BadgeSprite(b);
        ElementHandle& badge = cp.Badge[static_cast<size_t>(i)];
        if (!sprite) {
            ZqUi::Show(badge, false);
            continue;
        }
        // The element is made when a badge is first shown in this place and is then reused for
        // other badges.
        if (!badge) {
            Element& rect = ZqUi::NewRect("badge" + std::to_string(i), *cp.Root.Get(), 0, 0, 60, 25);
            rect.Show<CanvasImage>().SetPreserveAspect(true);
            rect.HitTarget = false;
            badge = rect;
        }
        // The sprite is set only when another badge takes this place, while the position is
        // checked each time because the texts can change width.
        if (cp.BadgeIdx[static_cast<size_t>(i)] != b) {
            badge.Get()->As<CanvasImage>()->SetSprite(sprite);
            cp.BadgeIdx[static_cast<size_t>(i)] = b;
        }
        // Each badge is 60 wide with a gap of 2, so with an origin at 10 the second one starts at
        // 72.
        MoveTo(*badge.Get(), origin.x + 62 * static_cast<float>(i), origin.y);
        ZqUi::Show(badge, true);
    }
}

}  // namespace zq
