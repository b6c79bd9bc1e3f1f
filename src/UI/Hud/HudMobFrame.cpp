/*
 * Fills the target frame's window from the entity and the combat state it is given. The
 * constructor prepares the clipped name, the level lights and an empty icon row; Update then
 * refreshes the texts, gauge and lights on every call but rebuilds the icons only when the
 * target's key changes. The icon elements, their names and their tips are three lists that grow
 * together and are emptied together by Forget, so one index fits all three.
 */
#include "UI/Hud/HudMobFrame.h"

#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

// Group of the main skin that holds the information icons. The frames used are 7 to 13 for the
// grade, 14 for aggressive, 15 to 18 for the element and 19 to 29 for the species.
constexpr int IconGroup = 9;

}  // namespace

HudMobFrame::HudMobFrame(ZqHud& hud, ZqUiWindow& window) : _hud(hud), _window(window) {
    zq::Label& name = window.Text("name", "", 0, std::nullopt, TextAnchor::MiddleCenter);
    TextStyle style = name.Style();
    style.Wrap = false;
    name.SetStyle(style);
    Element& nameRect = window.Rect("name");
    // Skipped when the name or its parent clips already, so that no second clip is put around it.
    if (!nameRect.Clips() && !(nameRect.Parent() && nameRect.Parent()->Clips())) {
        // Long names are cut at the edges of the name's place.
        const Vec4 at = window.RectOf("name");
        Element& clip = ZqUi::NewRect("name_clip", window.Root, at.x, at.y, at.z, at.w);
        clip.SetClips(true);
        nameRect.SetParent(clip);
        // The name now lies inside the clip, so its old place no longer applies: it is stretched
        // over the whole clip, which took that place over.
        nameRect.SetLayout(
            {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Pivot = {0.5f, 0.5f}, .Position = {0, 0}, .SizeDelta = {0, 0}});
    }
    window.Text("subtitle", "", 0, std::nullopt, TextAnchor::MiddleCenter);
    // A layout without this element simply has no lights, and MobLightsShown then stays 0.
    if (const Json* lights = window.El("level_lights")) {
        const float width = window.Size().x;
        for (const Json& light : (*lights)["list"].Items()) {
            const Json& rect = light["rect"];
            const auto at = [&](size_t i) { return i < rect.Size() ? Rel(rect[i], width) : 0.0f; };
            Element& holder = ZqUi::NewRect("level_light", window.Root, at(0), at(1), at(2), at(3));
            const SpritePtr sprite = hud.Ui.Skin.Get(ZqSpriteRef::From(light["sprite"]));
            CanvasImage& image = holder.Show<CanvasImage>(sprite);
            // A light whose sprite is missing keeps its place in the list with its image turned
            // off, so that index i still stands for the same light in Update.
            image.SetEnabled(sprite != nullptr);
            holder.HitTarget = false;
            _lights.emplace_back(holder);
        }
    }
    _iconRow = ZqUi::NewRect("info_icon_row", window.Root, 0, 34, window.Size().x, IconSize);
}

// Blanks are dropped before the text is read, so "w - 20" in a window 200 wide gives 180. A number
// written as a string gives 0, as does a text after "w-" that does not parse.
float HudMobFrame::Rel(const Json& value, float width) {
    if (value.IsNumber()) return value.ToFloat(0);
    if (!value.IsString()) return 0;
    std::string text;
    for (const char c : value.ToStr()) {
        if (c != ' ' && c != '\t') text += c;
    }
    if (text.starts_with("w-")) {
        if (const auto n = ParseFloat(std::string_view(text).substr(2))) return width - *n;
    }
    return 0;
}

// Clearing the key as well makes the next Update rebuild the row, even for the same target: a
// built key contains a colon and so never equals the empty one.
void HudMobFrame::Forget() {
    for (ElementHandle& icon : _icons) {
        if (Element* element = icon.Get()) element->Destroy();
    }
    _icons.clear();
    MobIconsShown.clear();
    MobIconTips.clear();
    _shownKey.clear();
}

void HudMobFrame::Update(const WorldEntity& t, const CombatModel& c) {
    const MonsterEntry* monster = t.Kind == ObjKind::Monster ? ZqTables::Monster(t.RecIndex) : nullptr;
    // An NPC's record is its store; the record index is a monster's.
    const StoreEntry* store = t.Kind == ObjKind::Npc ? ZqTables::Store(t.StoreIndex) : nullptr;
    // A target with no monster record passes level -1.
    const ZqHudRules::MobLook look = ZqHudRules::MobLookOf(t.Kind, monster ? monster->level : -1, c.Level);
    const Color colour = Color::FromBytes(look.Color[0], look.Color[1], look.Color[2], 255);
    _window.Text("name", t.Kind == ObjKind::Npc ? HudNpcNames::NpcTitle(store) : t.Name, 0, colour);
    // HpRate counts in ten-thousandths, so 2500 fills a quarter of the gauge. An NPC's gauge stays
    // empty.
    _window.Gauge("hp_gauge", t.Kind == ObjKind::Npc ? 0.0f : static_cast<float>(t.HpRate) / 10000);
    for (size_t i = 0; i < _lights.size(); ++i) {
        Element* light = _lights[i].Get();
        // The first look.Lights lights are on: with 3 of 5, those at 0, 1 and 2. The state is set
        // only where it differs.
        const bool on = static_cast<int>(i) < look.Lights;
        if (light && light->ActiveSelf() != on) light->SetActive(on);
    }
    MobLightsShown = std::min(look.Lights, static_cast<int>(_lights.size()));
    if (t.Kind == ObjKind::Player) {
        _window.Text("subtitle", ZqStep3Data::Text(RaceOfCode(t.RaceSex)), 0, Color::FromBytes(115, 230, 201, 255));
    } else if (t.Kind == ObjKind::Npc) {
        _window.Text("subtitle", HudNpcNames::NpcPerson(store), 0, Color::FromBytes(193, 193, 193, 255));
    } else {
        _window.Text("subtitle", "", 0, Color::FromBytes(193, 193, 193, 255));
    }
    const int index = monster ? monster->index : -1;
    // The monster's index is part of the key, so an entity that keeps its key but turns into
    // another monster gets new icons too.
    std::string key = std::to_string(t.Key()) + ":" + std::to_string(index);
    if (key == _shownKey) return;
    // Forget clears the key, so the new one must be stored after it; the other way round, the
    // icons would be rebuilt on every call.
    Forget();
    _shownKey = std::move(key);
    RebuildIcons(t, index);
}

// Appends to the icon lists, so Forget must have emptied them. Icons stand in the order they are
// added: grade, species, aggressive, element, then forces.
void HudMobFrame::RebuildIcons(const WorldEntity& t, int monsterIndex) {
    Element& row = *_iconRow.Get();
    row.SetActive(t.Kind == ObjKind::Monster);
    const MonsterEntry* m = t.Kind == ObjKind::Monster && monsterIndex >= 0 ? ZqTables::Monster(t.RecIndex) : nullptr;
    if (!m) return;
    // The bounds here and for the species match the lengths of their tip tables, 7 and 11; a value
    // outside them gets no icon.
    if (m->grade >= 0 && m->grade <= 6) AddIcon(m->grade + 7, ZqStep3Data::Text(GradeTips[m->grade]));
    if (m->species >= 0 && m->species <= 10) AddIcon(m->species + 19, ZqStep3Data::Text(SpeciesTips[m->species]));
    if (m->aggressive == 1) AddIcon(14, ZqStep3Data::Text(AggressiveTip));
    // The element's four tips have consecutive text ids, 65 to 68, so no table is needed.
    if (m->element >= 0 && m->element <= 3) AddIcon(m->element + 15, ZqStep3Data::Text(m->element + 65));
    for (const int force : m->forces) {
        if (force >= 0) AddForce(force);
    }
    // Centres the row: four icons of 18 in a window 200 wide take 72, so they start at 64, 82, 100
    // and 118.
    const float x0 = ZqUi::Round((_window.Size().x - static_cast<float>(_icons.size()) * IconSize) / 2);
    for (size_t i = 0; i < _icons.size(); ++i) {
        if (Element* icon = _icons[i].Get()) ZqUi::Place(*icon, x0 + IconSize * static_cast<float>(i), 0);
    }
}

void HudMobFrame::AddIcon(int frame, std::string tip) {
    Element& rect = ZqUi::NewRect("mob_icon_" + std::to_string(frame), *_iconRow.Get(), 0, 0, IconSize, IconSize);
    const SpritePtr sprite = _hud.Ui.Skin.Get(ZqUiSkin::Main, IconGroup, frame);
    rect.Show<CanvasImage>(sprite).SetEnabled(sprite != nullptr);
    rect.HitTarget = true;
    _icons.emplace_back(rect);
    MobIconsShown.push_back(std::to_string(frame));
    // The tip is passed on here before the next line moves it into the list.
    _hud.Tip(rect, rect, tip);
    MobIconTips.push_back(std::move(tip));
}

// A code that matches no force, or whose icon page has no size, still gets an entry in all three
// lists. Its element is hidden but counts in the row's width, so it leaves a gap.
void HudMobFrame::AddForce(int code) {
    Element& rect = ZqUi::NewRect("mob_force", *_iconRow.Get(), 0, 0, IconSize, IconSize);
    std::string tip;
    SpritePtr icon;
    for (const SfDef& force : ZqStep3Data::SfList(SfDef::ForceType)) {
        if (force.Index != code) continue;
        tip = ZqLang::Data("skill", force.NameEn);
        const int page = ZqStep3Data::SfIconPage(SfDef::ForceType);
        const Vec2 size = _hud.Ui.Skin.Size(ZqUiSkin::Item, 0, page);
        if (size.x > 0) {
            // The page's width decides how an icon number maps to a cell of 64 by 64 pixels; cell
            // (2, 1) is cut from (128, 64).
            const glm::ivec2 cell = ZqStep3Data::IconCell(force.Icon, static_cast<int>(size.x));
            icon = _hud.Ui.Skin.Sub(ZqUiSkin::Item, 0, page, static_cast<float>(cell.x * 64),
                                    static_cast<float>(cell.y * 64), 64, 64);
        }
        break;
    }
    rect.Show<CanvasImage>(icon);
    rect.SetActive(icon != nullptr);
    rect.HitTarget = true;
    _icons.emplace_back(rect);
    MobIconsShown.push_back("f:" + std::to_string(code));
    _hud.Tip(rect, rect, tip);
    MobIconTips.push_back(std::move(tip));
}

}  // namespace zq
