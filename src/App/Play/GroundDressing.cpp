/*
 * Gives a ground box its looks in a coroutine: a loaded model, a generated shape or a flat icon,
 * chosen from the item's definition or the raw box. DressGroundItem takes the modelled path, or
 * hands over to DressGroundLegacy when Ground3D is off, which falls back to DressIcon. Loading
 * suspends the task and the box can be gone when it resumes, so root is tested again after each
 * load. A finished dressing leaves its model name, its source and the tintable renderers in the
 * box's tag.
 */
#include <string>

#include "App/Core/LoginContext.h"
#include "App/Play/GroundItems.h"
#include "App/Play/GroundLooks.h"
#include "Engine/Render/Renderer.h"
#include "Game/Character/Step3Model.h"
#include "Game/Services/ZqProf.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqSpriteRef.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Assets/Ground/ZqGroundModels.h"
#include "View/Assets/Ground/ZqGroundVisual.h"
#include "View/Assets/Ground/ZqLootMeshes.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// What a sealed box shows when it lies flat: the bag's empty slot.
constexpr ZqSpriteRef SealedIcon{6, 0, 9};

/// Every renderer that the pointer's tint reaches: all under the root, hidden ones too, but the shadow.
void CollectTintable(const NodeHandle& root, ZqGroundItemTag& tag) {
    // The list is rebuilt from nothing, so collecting twice leaves no duplicates.
    tag.Tintable.clear();
    for (const Handle<Renderer>& renderer : root->GetAllInChildren<Renderer>(Search::All)) {
        if (renderer->GetNode().Name != ZqGroundVisual::ContactShadowName) tag.Tintable.push_back(renderer);
    }
}

}  // namespace

// Gives null when the HUD or the definition is absent, so callers must cope with having no
// picture.
SpritePtr GroundItems::ItemIcon(const ItemDef* def) const {
    ZqHud* hud = _context.Hud();
    return hud && def ? HudIcons::Item(hud->Ui.Skin, def) : nullptr;
}

Task<> GroundItems::DressGroundItem(NodeHandle root, GroundRef item) {
    const Handle<ZqGroundItemTag> tag = root ? root->Get<ZqGroundItemTag>() : Handle<ZqGroundItemTag>();
    ZqWorldView* world = _context.World();
    if (!tag || !world) co_return;
    if (!Ground3D) {
        co_await DressGroundLegacy(root, item, tag);
        co_return;
    }
    const bool sealed = item->Sealed();
    // A sealed box is treated as having no definition, so that neither its model nor its glint
    // gives away what is inside.
    const ItemDef* def = sealed ? nullptr : item->Def();
    // A definition already carries the client's table number, while the number in the box has to
    // be translated by ClientTable first.
    const int table = def ? int(def->Table) : int(ZqStep3Data::ClientTable(item->Box.Table));
    GroundModelChoice choice;
    {
        const auto scope = ZqProf::S("box.resolve");
        choice = sealed ? ZqGroundModels::Sealed()
                        : ZqGroundModels::Resolve(table, def ? def->Index : item->Box.ItemIndex, def ? def->Code : 0,
                                                  def ? std::optional(def->NameEn) : std::nullopt,
                                                  ZqGroundModels::PartOf(table));
    }
    const float yaw = ZqGroundModels::Yaw(item->Box.BoxIndex, uint32_t(item->Box.Table), item->Box.ItemIndex);
    const Color glow = GroundGlint(def, sealed);
    tag->Glow = glow;
    tag->Source = choice.Source;
    // Written before the load, so the tag names the intended model while the task waits; the
    // procedural branch overwrites it if the load yields nothing.
    tag->Model = choice.Glb ? *choice.Glb : choice.Model;
    NodeHandle model;
    if (choice.Glb) {
        model = co_await ZqGroundVisual::Glb(&world->Cache, root, tag, choice, yaw, glow);
        // The box may have been removed or replaced during the wait, and then there is nothing
        // left to dress.
        if (!root) co_return;
        if (model) ++GroundEquip;
    }
    // Reached in two cases: the choice named no model file, or the file gave no model. Only the
    // second is marked "fallback" below.
    if (!model) {
        Color tint = choice.Tint;
        // The colour is taken from the item's icon only in this branch, so a box that got its
        // loaded model never pays for it.
        if (choice.TintFromIcon) {
            const auto scope = ZqProf::S("box.icon");
            tint = ZqLootMeshes::IconColour(ItemIcon(def));
        }
        const auto scope = ZqProf::S("box.procedural");
        ZqGroundVisual::Procedural(root, tag, choice.Model, choice.Size, tint, glow, yaw);
        tag->Model = choice.Model;
        if (choice.Glb) tag->Source = "fallback";
        ++GroundProcedural;
    }
    // Collecting has to come last, since the renderers exist only once the model or shape is in
    // place.
    if (root && tag) CollectTintable(root, *tag);
}

Task<> GroundItems::DressGroundLegacy(NodeHandle root, GroundRef item, Handle<ZqGroundItemTag> tag) {
    ZqWorldView* world = _context.World();
    if (!root || !tag || !world) co_return;
    const int table = int(item->Box.Table);
    // Only an equipment part has a model of its own to lay down; everything else shows its icon.
    const std::string glb =
        !item->Sealed() && table < 8 ? std::string(ZqTables::PartGlb(table, item->Box.ItemIndex)) : std::string();
    // An empty name skips the load, so the icon is put down without waiting.
    const NodeHandle model = glb.empty() ? NodeHandle() : co_await ZqGroundVisual::LoadPosed(&world->Cache, root, glb);
    if (!root) co_return;
    if (model) {
        // The loaded model hangs under a pose node, and it is this parent that gets turned, both
        // by PoseModel and by the fallback below.
        const NodeHandle pose = model->Parent();
        ZqCharacterPbr::Attach(model, glb);
        for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All))
            renderer->Shadows = ShadowCasting::Off;
        try {
            ZqGroundVisual::PoseModel(root, tag, pose, model, std::string("flat"), 0, glb);
        } catch (const std::exception&) {
            // A model without usable bounds still lies down, turned flat as it is.
            pose->SetLocalRotation(AngleAxis(90, Axis::Right));
            // GateCheck counts posed boxes, so the flag is set here too; otherwise this box would
            // hold back the loading share.
            tag->Posed = true;
        }
        tag->Model = glb;
        tag->Source = "equip";
    } else {
        DressIcon(root, *item, tag);
    }
    CollectTintable(root, *tag);
}

void GroundItems::DressIcon(NodeHandle root, const GroundItem& item, Handle<ZqGroundItemTag> tag) {
    ZqHud* hud = _context.Hud();
    // A sealed box shows the fixed sealed icon and never its item's own, for which a missing HUD
    // leaves no sprite either.
    const SpritePtr sprite = item.Sealed() ? (hud ? hud->Ui.Skin.Get(SealedIcon) : nullptr) : ItemIcon(item.Def());
    const NodeHandle icon = root->CreateChild("ground icon");
    icon->SetLayer(root->Layer());
    const Handle<SpriteRenderer> renderer = icon->Add<SpriteRenderer>();
    // With no sprite the renderer stays without a picture, but the node, the pick bounds and the
    // tag are still set up, so the box can be pointed at and counts as posed.
    if (sprite) renderer->SetPicture(sprite->Picture, sprite->Area, sprite->PixelsPerUnit, Vec2(0.5f));
    renderer->SortingOrder = 1;
    renderer->Shadows = ShadowCasting::Off;
    // Dividing by the sprite's width brings every icon to the width IconSize: a sprite 2 units
    // wide is scaled by IconSize / 2. The floor of 0.01 keeps a sprite without width from dividing
    // by zero.
    const float scale =
        sprite ? ZqGroundVisual::IconSize / std::max(0.01f, sprite->Size().x) : ZqGroundVisual::IconSize;
    // The quarter turn about the right axis lays the upright sprite flat, and the lift keeps it
    // off the ground's surface.
    icon->SetLocalPose({0, ZqGroundVisual::IconLift, 0}, AngleAxis(90, Axis::Right), Vec3(scale));
    ZqGroundVisual::FitPick(root, tag,
                            Bounds{{0, ZqGroundVisual::IconLift, 0}, {IconHalf, IconPickHalfHeight, IconHalf}});
    tag->Model = "icon";
    tag->Posed = true;
    tag->Bottom = ZqGroundVisual::IconLift;
    tag->Source = "icon";
    ZqGroundVisual::AddContactShadow(root, IconShadowSide, IconShadowSide, IconShadowAlpha);
    ++GroundIcons;
}

}  // namespace zq
