/*
 * Keeps one scene node per ground box in step with the login's loot model, and names the boxes on
 * the HUD. BoxChanged leads to OnBoxChanged, which creates, replaces or removes the node in
 * _views, starts its dressing task and seats it through PlaceBox. Every frame TickGround expires
 * old boxes, switches the others by range and retries seating, then runs Hover and TickGroundNames
 * in that order, because the labels read the _hover and HoverLabel that Hover sets. The
 * ZqGroundItemTag on each node carries the state shared by these steps and the dressing: times,
 * look, pose and cached label.
 */
#include "App/Play/GroundItems.h"

#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Play/GroundLooks.h"
#include "App/Play/PointerInput.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/MoneyLoot/ZqMoneyLoot.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqProf.h"
#include "Game/Tables/ItemDef.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudGroundNames.h"
#include "UI/Hud/ZqHud.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Assets/Ground/ZqGroundVisual.h"
#include "View/Assets/ZqObj.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {

GroundItems::GroundItems(LoginContext& context) : _context(context), _model(&context.Step3) {
    GroundNames.reserve(128);
    // One more than GroundNames, for the label under the pointer that is added last.
    _shown.reserve(129);
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Ground, "ground", [this] { TickGround(); });
    context.Wiring += app.Router.Add(ZoneRank::MoneyLoot, this, &GroundItems::OnMoneyPacket);
    context.Wiring += app.Gate.Add(GateRank::GroundItems, [this] { return GateCheck(); });
    context.Wiring +=
        _model->Loot.BoxChanged.Connect([this](uint16_t box, bool removed) { OnBoxChanged(box, removed); });
}

GroundItems::~GroundItems() {
    // The dressing tasks are the login's, and stop when it retires, before this.
    for (auto& [box, node] : _views)
        ZqObj::Kill(node);
}

// Answers with this gate's share of the loading progress, at most 0.05, and a text while boxes are
// unposed. With 3 of 4 near boxes posed it gives 0.05 * 3 / 4 = 0.0375 and "ground items 3/4";
// with no box near, the full share at once, so an empty field holds nothing up.
GateAnswer GroundItems::GateCheck() const {
    const LocalPlayer* local = _context.Local();
    int counted = 0;
    int posed = 0;
    for (const auto& [box, node] : _views) {
        if (!node || !local) continue;
        const Handle<ZqGroundItemTag> tag = node->Get<ZqGroundItemTag>();
        if (!tag) continue;
        // PlaceBox stores the node's position through this same conversion, so applying it again
        // gives back the coordinates that the player's position uses.
        const Vec3 at = ZqCoords::ServerToLocal(node->LocalPosition());
        if (std::hypot(at.x - local->Pos.x, at.z - local->Pos.z) > GateRange) continue;
        ++counted;
        if (tag->Posed) ++posed;
    }
    if (counted == 0) return {0.05f, {}};
    return {0.05f * float(posed) / float(counted),
            posed < counted ? Format("ground items {0}/{1}", posed, counted) : std::string()};
}

// Returns true for both money operations even when the body can't be read or the box is unknown,
// since the packet is still this handler's; false leaves other operations to the router.
bool GroundItems::OnMoneyPacket(ZqOp op, ByteView body) {
    Step3Model* model = _model;
    if (op == ZqMoneyLootFeed::Box) {
        // Counted only when the pouch was applied to a box, unlike the takes below, which count
        // every answer that could be read.
        if (const auto message = ZqMoneyLootFeed::TryBox(body); message && ZqMoneyLoot::ApplyBox(model, *message))
            ++MoneyBoxes;
        return true;
    }
    if (op == ZqMoneyLootFeed::Take) {
        if (const auto message = model ? ZqMoneyLootFeed::TryTake(body) : std::nullopt) {
            ++MoneyTakes;
            (void)ZqMoneyLoot::OnTake(model, *message);
        }
        return true;
    }
    return false;
}

// Gives an empty handle both for an unknown box and for an entry whose node is gone, so one test
// covers the two.
NodeHandle GroundItems::BoxView(uint16_t box) const {
    const auto found = _views.find(box);
    return found != _views.end() && found->second ? found->second : NodeHandle();
}

// Brings one box's node in line with the model. The model is looked up again rather than trusting
// the flag alone: a box reported as changed but no longer held, or one without a world to stand
// in, loses its node as well.
void GroundItems::OnBoxChanged(uint16_t box, bool removed) {
    const auto scope = ZqProf::S("box");
    ZqWorldView* world = _context.World();
    // The default iterator only fills the place when there is no model; the test below checks
    // _model before comparing it.
    const auto held = _model ? _model->Loot.Ground.find(box) : decltype(_model->Loot.Ground.end()){};
    if (removed || !_model || held == _model->Loot.Ground.end() || !world) {
        if (const auto view = _views.find(box); view != _views.end()) {
            ZqObj::Kill(view->second);
            _views.erase(view);
        }
        return;
    }
    const GroundRef item = held->second;
    NodeHandle node = BoxView(box);
    if (node) {
        // Table, item index and sealed state make up the look. If all three match, the node is
        // kept and merely seated again, without a second dressing; a box that is unsealed gets a
        // new node even though its item is the same.
        const Handle<ZqGroundItemTag> tag = node->Get<ZqGroundItemTag>();
        // Another look on the same box is another object.
        if (!tag || tag->Table != uint8_t(item->Box.Table) || tag->ItemIndex != item->Box.ItemIndex ||
            tag->Sealed != item->Sealed()) {
            ZqObj::Kill(node);
            node = {};
        }
    }
    if (!node) {
        const auto create = ZqProf::S("box.create");
        const ItemDef* def = item->Sealed() ? nullptr : item->Def();
        node = world->CreateGroundItem(item->Sealed() ? "sealed" : def ? def->Name() : "item", box);
        const Handle<ZqGroundItemTag> tag = node->Get<ZqGroundItemTag>();
        // Expiry counts from here, so a node rebuilt for another look starts its time anew.
        tag->Created = _context.App.Clock.Real;
        tag->Table = uint8_t(item->Box.Table);
        tag->ItemIndex = item->Box.ItemIndex;
        tag->Sealed = item->Sealed();
        tag->Fresh = item->Fresh;
        // Entered before the task starts, and before any load has finished, so the box can already
        // be found, placed and removed while it is still being dressed.
        _views[box] = node;
        const auto dress = ZqProf::S("box.dress");
        _context.Tasks.Spawn(DressGroundItem(node, item));
    }
    const auto place = ZqProf::S("box.place");
    PlaceBox(node, *item);
}

// Seats the node on the ground close to the item's height and leans it with the slope. Without
// ground in the window it stays upright at the item's own height, and the tag keeps it marked for
// another try.
void GroundItems::PlaceBox(NodeHandle node, const GroundItem& item) {
    if (!node) return;
    const LocalPlayer* local = _context.Local();
    // When the box came without a height, the player's height is the best guess for which floor it
    // lies on; without a player the item's own value has to do.
    const float reference = item.Box.HasY ? item.Pos.y : local ? local->Pos.y : item.Pos.y;
    float y = item.Pos.y;
    Vec3 normal{0, 1, 0};
    const bool grounded = MapView::GroundNear(item.Pos, reference, y, normal, GroundWindow);
    if (grounded) {
        const float visual = MapView::VisualGroundY(item.Pos, y);
        // The visible ground may only raise the item, and only by more than 0.05, so it isn't
        // buried under the drawn surface: found at 10, a visual height of 10.04 is ignored and
        // 10.2 is taken.
        if (visual > y + 0.05f) y = visual;
    }
    node->SetLocalPosition(ZqCoords::ServerToLocal({item.Pos.x, y, item.Pos.z}));
    const Vec3 up = ZqCoords::ServerToLocal(normal);
    // The clamp keeps rounding from pushing the value outside what acos accepts. A normal with y
    // 0.9 leans about 26 degrees and tilts the item; one with y 0.7 leans about 46, beyond the
    // limit of 35, and the item lies level.
    const bool tilt =
        grounded && std::acos(std::clamp(glm::normalize(normal).y, -1.0f, 1.0f)) < glm::radians(MaxTiltDegrees);
    node->SetLocalRotation(tilt ? FromToRotation(Vec3(0, 1, 0), glm::normalize(up)) : NoRotation);
    if (const Handle<ZqGroundItemTag> tag = node->Get<ZqGroundItemTag>()) {
        tag->Grounded = grounded;
        // Stamped even when no ground was found, which is what spaces the retries in TickGround.
        tag->LastPlace = _context.App.Clock.Real;
    }
}

void GroundItems::TickGround() {
    const LocalPlayer* local = _context.Local();
    ZqWorldView* world = _context.World();
    if (!local || !world) return;
    const float now = _context.App.Clock.Real;
    // Both members are refilled each frame; clearing the vector keeps its memory.
    _expired.clear();
    GroundShown = 0;
    for (auto& [box, node] : _views) {
        if (!node) continue;
        const Handle<ZqGroundItemTag> tag = node->Get<ZqGroundItemTag>();
        // The box under the pointer, as the last frame found it, is spared, so it doesn't vanish
        // while being aimed at; it goes on a later tick once the pointer has left.
        if (tag && now - tag->Created > ExpirySeconds && int(box) != _hover) {
            _expired.push_back(box);
            continue;
        }
        const Vec3 at = ZqCoords::ServerToLocal(node->LocalPosition());
        // Range is a square here but a circle in GateCheck: a box 800 away on both axes is shown,
        // yet at about 1131 it isn't waited for.
        const bool shown = std::abs(at.x - local->Pos.x) < ShowRange && std::abs(at.z - local->Pos.z) < ShowRange;
        node->SetActive(shown);
        if (!shown) continue;
        ++GroundShown;
        const auto held = _model->Loot.Ground.find(box);
        // A box that found no ground, for instance because the map there wasn't ready, is seated
        // again at most every half second until it does.
        if (tag && !tag->Grounded && now - tag->LastPlace > ReplaceSeconds && held != _model->Loot.Ground.end())
            PlaceBox(node, *held->second);
    }
    // Destroyed only after the loop, because OnBoxChanged erases from _views, and an erase during
    // the walk would break its iterator.
    for (const uint16_t box : _expired) {
        ++GroundExpired;
        _model->OnBoxDestroy(box);
    }
    Hover(_context.App.Devices, *world);
    TickGroundNames();
}

// Finds the box under the pointer, moves the tint to it and builds its label. Without a mouse, or
// with the pointer over the HUD, the pick is -1 and the last box gets its own colours back.
void GroundItems::Hover(const InputSystem* devices, ZqWorldView& world) {
    ZqHud* hud = _context.Hud();
    const bool mouse = devices && devices->Mouse().Present;
    const Vec2 at = mouse ? devices->Mouse().Position : Vec2(0);
    const bool overHud = mouse && _context.App.Queries.Any(Query::PointerOverHud);
    const int hover = mouse && !overHud ? world.Picker.PickGroundItem(at.x, at.y) : -1;
    if (hover != _hover) {
        // The old box may have been removed since the last frame, in which case there is no node
        // to turn back to white.
        if (const NodeHandle old = _hover >= 0 ? BoxView(uint16_t(_hover)) : NodeHandle())
            ZqGroundVisual::Tint(old->Get<ZqGroundItemTag>(), Color{1, 1, 1, 1});
        _hover = hover;
    }
    const auto held = _hover >= 0 ? _model->Loot.Ground.find(uint16_t(_hover)) : _model->Loot.Ground.end();
    const NodeHandle view = _hover >= 0 ? BoxView(uint16_t(_hover)) : NodeHandle();
    // Dropped before the early returns below, so that no label outlives its box, camera or HUD.
    HoverLabel.reset();
    if (held == _model->Loot.Ground.end() || !view) return;
    const Handle<ZqGroundItemTag> tag = view->Get<ZqGroundItemTag>();
    // Tinted every frame and not just when the pointer moves to another box, since whether the
    // item may be taken can change while it is pointed at.
    ZqGroundVisual::Tint(tag, _model->Loot.MayTake(held->second.get()) ? TakeTint : RefuseTint);
    const Handle<Camera> camera = world.MainCamera();
    if (!hud || !camera) return;
    const GroundItem& item = *held->second;
    // The label sits at the model's top, or 6 units up when there is no tag to tell. The view's
    // own transform is used, so the point follows a tilted item.
    const auto point = HudGroundNames::GroundLabelPoint(
        camera.Get(), view->TransformPoint(Vec3(0, tag ? tag->Top : 6, 0)), hud->CanvasScale(), hud->SW(), hud->SH());
    if (!point) return;
    GroundNameCand label{.Box = item.Box.BoxIndex,
                         .X = point->x,
                         .Y = point->y,
                         .Name = GroundLabelName(item, RaceOfCode(_model->RaceSex)),
                         .Colour = Color::Parse(GroundLabelHex(item)).value_or(Color::White)};
    label.W = ZqGroundNames::Width(int(Utf16Length(label.Name)));
    HoverLabel = std::move(label);
}

// Fills one label candidate and returns false, with the candidate untouched, if the box isn't
// listed or has no point on the screen. Name and colour are cached in the tag, while position and
// distance are worked out on each call.
bool GroundItems::GroundNameOf(const NodeHandle& node, const GroundItem& item, glm::vec3 self, int race,
                               GroundNameCand& out) {
    ZqHud* hud = _context.Hud();
    ZqWorldView* world = _context.World();
    const bool hovered = int(item.Box.BoxIndex) == _hover;
    if (!hud || !world || !node || !ZqGroundNames::Listed(item.Sealed(), hovered)) return false;
    const Handle<ZqGroundItemTag> tag = node->Get<ZqGroundItemTag>();
    const auto at = HudGroundNames::GroundLabelPoint(world->MainCamera().Get(),
                                                     node->TransformPoint(Vec3(0, tag ? tag->Top : 6, 0)),
                                                     hud->CanvasScale(), hud->SW(), hud->SH());
    if (!at) return false;
    // A label is kept with the pouch or the definition it was made for; another of either makes it again.
    const std::any owner = item.Money ? std::any(item.Money) : std::any(item.Def());
    // any_cast on a pointer gives null for another type, so a label made for an item's definition
    // doesn't match once the box holds money, and the other way round.
    const auto same = [&](const std::any& cached) {
        if (item.Money) {
            const auto* pouch = std::any_cast<std::shared_ptr<ZqMoneyBox>>(&cached);
            return pouch && *pouch == item.Money;
        }
        const auto* def = std::any_cast<const ItemDef*>(&cached);
        return def && *def == item.Def();
    };
    if (!tag || tag->LabelName.empty() || !same(tag->LabelOf)) {
        const std::string name = GroundLabelName(item, race);
        const Color colour = Color::Parse(GroundLabelHex(item)).value_or(Color::White);
        // Without a tag there is nowhere to cache, so the name is made on every call.
        if (!tag) {
            out = {.Box = item.Box.BoxIndex, .Name = name, .Colour = colour};
        } else {
            tag->LabelName = name;
            tag->LabelColour = colour;
            tag->LabelOf = owner;
        }
    }
    const float dx = item.Pos.x - self.x;
    const float dz = item.Pos.z - self.z;
    out.Box = item.Box.BoxIndex;
    // The squared distance on the ground plane is enough for ordering and saves the root.
    out.DistSq = dx * dx + dz * dz;
    out.X = at->x;
    out.Y = at->y;
    if (tag) {
        out.Name = tag->LabelName;
        out.Colour = tag->LabelColour;
    }
    out.W = ZqGroundNames::Width(int(Utf16Length(out.Name)));
    return true;
}

void GroundItems::TickGroundNames() {
    // The candidates of the last frame are written over, so that their names keep their memory.
    size_t named = 0;
    const InputSystem* devices = _context.App.Devices;
    ZqHud* hud = _context.Hud();
    const LocalPlayer* local = _context.Local();
    ZqWorldView* world = _context.World();
    const bool active = devices && ZqGroundNames::Active(devices->Alt(), PointerInput::TextInputFocused());
    if (active && hud && local && world && world->MainCamera()) {
        const int race = RaceOfCode(_model->RaceSex);
        for (const auto& [box, node] : _views) {
            if (!node || !node->IsActive()) continue;
            const auto held = _model->Loot.Ground.find(box);
            if (held == _model->Loot.Ground.end()) continue;
            // The list grows only when every existing entry is in use.
            if (named == GroundNames.size()) GroundNames.emplace_back();
            // The index moves on only after success, so a refused box leaves its entry to the next
            // one.
            if (GroundNameOf(node, *held->second, local->Pos, race, GroundNames[named])) ++named;
        }
        // Cuts off entries left from a frame with more labels, which would otherwise enter the
        // selection as stale boxes.
        GroundNames.resize(named);
        ZqGroundNames::Select(GroundNames, ZqGroundNames::MaxLabels);
        ZqGroundNames::Stack(GroundNames, ZqGroundNames::LineHeight);
    } else {
        GroundNames.clear();
    }
    // The candidates are computed even without a name display; only the handing over is skipped.
    if (!hud || !hud->GroundNames) return;
    // The box under the pointer names itself whether Alt is held or not, after the others.
    if (!HoverLabel) return hud->GroundNames->ShowGroundNames(GroundNames);
    // A separate list takes the extra label, so that GroundNames keeps just the selected ones.
    _shown = GroundNames;
    _shown.push_back(*HoverLabel);
    hud->GroundNames->ShowGroundNames(_shown);
}

}  // namespace zq
