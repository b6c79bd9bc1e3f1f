/*
 * Places a title over each NPC in view, once per update, and looks up the title and person texts
 * of a store entry. `UpdateNpcNames` first gathers the NPCs on the screen, then places their
 * titles from the nearest to the farthest, and last hides or drops the plates that were not used.
 * The plates in `_npcNames` carry labels and measured widths from one update to the next, while
 * the other lists are refilled each time. `Forget` destroys the labels and clears the text views
 * that point into them.
 */
#include "UI/Hud/HudNpcNames.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "UI/Common/HudProjection.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

bool Blank(std::string_view text) {
    return Trim(text).empty();
}

}  // namespace

HudNpcNames::HudNpcNames(ZqHud& hud) : _hud(hud) {}

std::string HudNpcNames::NpcTitle(const StoreEntry* store) {
    if (store && !Blank(store->name)) {
        const std::string translated = ZqLang::Data(store->name);
        return Blank(translated) ? store->name : translated;
    }
    return ZqLang::T(900018, "Unknown NPC");
}

std::string HudNpcNames::NpcPerson(const StoreEntry* store) {
    if (!store || Blank(store->person)) return {};
    const std::string translated = ZqLang::Data(store->person);
    return std::string(Trim(Blank(translated) ? store->person : translated));
}

void HudNpcNames::Forget() {
    for (auto& [key, plate] : _npcNames) {
        if (Element* text = plate.Text.Get()) text->Destroy();
    }
    _npcNames.clear();
    NpcNamesShown = 0;
    NpcNamesShownText.clear();
    NpcNamesCoveredText.clear();
}

void HudNpcNames::UpdateNpcNames() {
    // Emptied before the early return, so that without a camera or a world the count is 0 and the
    // lists hold nothing.
    NpcNamesShownText.clear();
    NpcNamesCoveredText.clear();
    NpcNamesShown = 0;
    const HudLogin& login = _hud.Login();
    const Camera* camera = login.WorldCamera ? login.WorldCamera() : nullptr;
    const WorldModel* world = login.World;
    if (!camera || !world) return;
    if (!_npcNameLayer) _npcNameLayer = ZqStacking::WorldLayer(*_hud.Root(), "NpcNames", ZqStacking::World::NpcNames);
    Element& layer = *_npcNameLayer.Get();
    const std::string lang = ZqLang::Code();
    const HudProjection projection(*camera, _hud.CanvasScale(), _hud.SH());
    const float sw = _hud.SW(), sh = _hud.SH();
    // A plate must earn its flag again in this update; the last pass hides those that did not.
    for (auto& [key, plate] : _npcNames)
        plate.On = false;

    // The titles in view, nearest first: a nearer NPC's title keeps its place over its head, and one that would cross
    // it stands above it instead, so that in a crowded square no two titles are drawn over each other.
    _placing.clear();
    for (const auto& held : world->Entities()) {
        const WorldEntity& e = *held;
        if (e.Kind != ObjKind::Npc) continue;
        const CharacterView* view = login.ViewOf ? login.ViewOf(e) : nullptr;
        if (!view || !view->GetNode().IsActiveInHierarchy()) continue;
        // The anchor is a tenth of the view's height above its node, and the title's top goes 20
        // units higher on the screen, where y runs down.
        const std::optional<HudPoint> at =
            projection.ToHud(view->GetNode().Position() + Vec3(0, view->Height * 0.1f, 0));
        if (!at || !projection.InRange(*at)) continue;
        const float x = at->X, y = at->Y - 20;
        // The margins let a title slide over the edge instead of vanishing while part of it shows:
        // on a screen 1000 wide, an x of 1150 is kept and 1250 is not. A title just below the
        // screen may still be lifted into it.
        if (x < -200 || y < -40 || x > sw + 200 || y > sh + 20) continue;
        // `_placing` keeps a pointer to this plate. Later insertions into an `unordered_map` do
        // not move its elements, and plates are erased only after the placing is done.
        NamePlate& plate = _npcNames[e.Key()];
        if (!plate.Text) {
            // A store's title is shown as it stands.
            zq::Label& text = _hud.Ui.Label(layer, "", 0, 0, 300, 16, TextAnchor::UpperCenter, NpcNameColor, 12);
            text.SetEffects({{GraphicEffect::Outline, Color::Black, {1, -1}}});
            text.Owner()->Name = "npc_name";
            plate.Text = *text.Owner();
            plate.Lang.reset();
        }
        // An empty `Lang` differs from any code, so a new label is filled here too. The width is
        // measured along with the text, and the two must change together.
        if (plate.Lang != lang) {
            zq::Label& label = *plate.Text.Get()->As<zq::Label>();
            label.SetText(NpcTitle(ZqTables::Store(e.StoreIndex)));
            plate.Width = label.Measure().x;
            plate.Lang = lang;
        }
        _placing.push_back({&plate, x, y, at->Depth});
    }
    // Equal depths are ordered by x, so that the result does not hang on the order in which the
    // world lists its NPCs.
    std::ranges::sort(_placing, [](const Placing& a, const Placing& b) {
        return a.Depth != b.Depth ? a.Depth < b.Depth : a.X < b.X;
    });
    _placed.clear();
    for (Placing& one : _placing) {
        NamePlate& plate = *one.Plate;
        // A title 100 units wide at x 400 gets a box from 347 to 453, which is its words and the
        // gap on both sides.
        Rect box{one.X - plate.Width / 2 - PlateGap, one.Y, plate.Width + 2 * PlateGap, PlateH};
        // Each move goes above one title placed before, so that the rise ends after as many moves as there are.
        for (size_t moves = 0; moves <= _placed.size(); ++moves) {
            // The comparisons are strict, so boxes that only share an edge do not cross. The move
            // below relies on it: set above a title at y 200, the box spans 183 to 200 and is
            // clear of that one.
            const auto crossed = std::ranges::find_if(_placed, [&box](const Rect& other) {
                return box.X < other.X + other.Width && other.X < box.X + box.Width && box.Y < other.Y + other.Height &&
                       other.Y < box.Y + box.Height;
            });
            if (crossed == _placed.end()) break;
            box.Y = crossed->Y - PlateH;
        }
        Element& rect = *plate.Text.Get();
        // Beneath a window or a widget the title is not drawn at all, rather than through its board.
        if (ZqStacking::Covered(_hud.WorldCovers, {one.X - plate.Width / 2, box.Y, plate.Width, 16})) {
            NpcNamesCoveredText.push_back(rect.As<zq::Label>()->Text());
            continue;
        }
        _placed.push_back(box);
        // The label is 300 units wide with its text centred, so its left edge lies 150 before the
        // NPC's x.
        ZqUi::Place(rect, ZqUi::Round(one.X - 150), ZqUi::Round(box.Y));
        if (!rect.ActiveSelf()) rect.SetActive(true);
        plate.On = true;
        ++NpcNamesShown;
        NpcNamesShownText.push_back(rect.As<zq::Label>()->Text());
    }

    _npcNameGone.clear();
    for (auto& [key, plate] : _npcNames) {
        if (plate.On) continue;
        Element* text = plate.Text.Get();
        if (text && text->ActiveSelf()) text->SetActive(false);
        // The key holds the kind in its upper 32 bits and the serial in the lower ones:
        // 0x0000000200000005 is kind 2, serial 5. An NPC that is still in the world keeps its
        // hidden label, which saves filling it again when it comes back into view.
        const auto kind = static_cast<ObjKind>(key >> 32);
        const auto serial = static_cast<uint32_t>(key & 0xFFFFFFFF);
        if (text && world->TryGet(kind, serial)) continue;
        if (text) text->Destroy();
        _npcNameGone.push_back(key);
    }
    // Erased after the loop, since erasing inside it would invalidate the iterator that the loop
    // stands on.
    for (const uint64_t key : _npcNameGone)
        _npcNames.erase(key);
}

}  // namespace zq
