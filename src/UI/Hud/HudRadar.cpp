/*
 * Draws the radar's ground with a second, orthographic camera into a texture, and lays the
 * compass, view cone and dots over it. UpdateRadar works out one range and one angle and uses them
 * for both the camera and the dots, so that the two agree. UpdateBigMap does its work while the
 * big map window is open, and changes the title and picture when the map index differs from the
 * last one. The name in BigMapPicture records which picture is held from the skin, and
 * ReleasePicture gives it back on a map change or on closing. Folding the radar changes its width,
 * so the corner widgets are placed again at once.
 */
#include "UI/Hud/HudRadar.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqMiniMaps.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapInfo.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr Color NameColour{0.78f, 0.74f, 0.71f, 1};
constexpr std::string_view Collapsed = "collapsed_icon";

/// The map's name in the player's language, else its code; empty for a map the tables lack.
std::string MapNameOf(const MapEntry* entry) {
    if (!entry) return {};
    return !entry->name.empty() ? ZqLang::Data(entry->name) : entry->code;
}

}  // namespace

HudRadar::HudRadar(ZqHud& hud) : _hud(hud) {
    BuildRadar();
}

HudRadar::~HudRadar() {
    // The camera's object and its picture go with the HUD.
    if (Node* camera = _miniCam.Get()) camera->Destroy();
    _miniRt.reset();
}

void HudRadar::BuildRadar() {
    Radar = _hud.Win("CGUIRadarWindow", W, H);
    ZqStacking::MarkWidget(Radar->Root);
    Radar->Show(Collapsed, false);

    Element& area = Radar->Rect("radar_area");
    Element& map = ZqUi::NewRect("map", area, 2, 2, ZqRadarRules::PictureSide, ZqRadarRules::PictureSide);
    map.Show<RawImage>(nullptr, Color(1, 1, 1, 0.45f));
    map.HitTarget = false;
    // Placed before its siblings, so that the dots added to this area later lie over the picture.
    map.SetAsFirstSibling();
    _miniMap = map;

    // Both turn about the picture's centre.
    const float half = ZqRadarRules::PictureSide / 2;
    for (const auto& [id, alpha] : {std::pair{"compass_disk", 0.9f}, std::pair{"view_cone", 0.53f}}) {
        CanvasImage& image = Radar->Sprite(id);
        image.SetTint(Color(1, 1, 1, alpha));
        Element& rect = *image.Owner();
        const Vec2 at = rect.Layout().Position;
        // Moving the pivot to the centre would shift the sprite, so its position moves by half the
        // picture, to the right and down; down is negative here.
        rect.SetPivot({0.5f, 0.5f});
        rect.SetPosition(at + Vec2(half, -half));
    }

    Radar->Button("zoom_in", [this] { ZoomIn(); });
    Radar->Button("zoom_out", [this] { ZoomOut(); });
    Radar->Button("map_button", [this] { ToggleMinimap(); });
    Radar->Button("close_button", [this] { ToggleRadar(); });
    Radar->Button(Collapsed, [this] { ToggleRadar(); });
    Radar->Show(Collapsed, false);
    Radar->Text("map_name", "", 0, NameColour, TextAnchor::MiddleCenter);
    BuildBigMap();
}

void HudRadar::BuildBigMap() {
    BigMap = _hud.Win("CGUIMiniMapWindow", BigW, BigH, false);
    ZqUi& ui = _hud.Ui;
    Element& root = BigMap->Root;
    Element& box = ZqUi::NewRect("box", root, 0, 0, BigW, BigH);
    box.Show<CanvasImage>(nullptr, Color::FromBytes(34, 38, 40, 216));
    box.HitTarget = true;
    Element& outline = ZqUi::NewRect("outline", box, 0, 0, BigW, BigH);
    outline.Show<CanvasImage>(nullptr, Color::FromBytes(106, 110, 114, 255));
    outline.HitTarget = false;
    // One unit smaller on each side, 400 by 425, so the outline behind it shows as a thin frame.
    Element& inner = ZqUi::NewRect("inner", outline, 1, 1, BigW - 2, BigH - 2);
    inner.Show<CanvasImage>(nullptr, Color::FromBytes(34, 38, 40, 255));

    Element& title = ui.Sprite(root, {ZqUiSkin::Main, 5, 0}, 1, 1, BigArea, 18);
    title.HitTarget = true;
    BigMap->DragBy(title);
    // The map's name, filled in when a map's picture is taken; the buttons keep the bar's right end.
    zq::Label& name = ui.Label(title, "", 8, 0, BigArea - 70, 18, TextAnchor::MiddleLeft, NameColour, 12);
    name.Owner()->HitTarget = false;
    _bmTitle = *name.Owner();

    Vec2 closeSize = ui.Skin.Size(ZqUiSkin::Common, 0, 15);
    // A skin without this sprite gives no usable size; the fallback keeps the button pressable,
    // and the pin's place is reckoned from it as well.
    if (closeSize.x <= 0 || closeSize.y <= 0) closeSize = {24, 14};
    // With a width of 24 this gives 401 - 24 - 2 = 375, and a pin 14 wide then stands at 375 - 14
    // - 5 = 356.
    const float closeX = 401 - closeSize.x - 2;
    ZqUiKit::Button(ui, root, {ZqUiSkin::Common, 0, 15}, {ZqUiSkin::Common, 0, 16}, {ZqUiSkin::Common, 0, 17}, closeX,
                    3, closeSize.x, closeSize.y, {}, Color::White, [this] { CloseMinimap(); })
        .Name = "close_button";
    Vec2 pinSize = ui.Skin.Size(ZqUiSkin::Main, 5, 28);
    if (pinSize.x <= 0 || pinSize.y <= 0) pinSize = {14, 14};
    ZqUiKit::Button(ui, root, {ZqUiSkin::Main, 5, 28}, {ZqUiSkin::Main, 5, 29}, {ZqUiSkin::Main, 5, 30},
                    closeX - pinSize.x - 5, 3, pinSize.x, pinSize.y, {}, Color::White, [] {});

    Element& area = ZqUi::NewRect("map_area", root, 1, 26, BigArea, BigArea);
    // Clipping cuts the arrow off at the picture's edge when the avatar stands close to it.
    area.SetClips(true);
    _bmArea = area;
    Element& picture = ZqUi::NewRect("picture", area, 0, 0, BigArea, BigArea);
    picture.Show<CanvasImage>(nullptr);
    picture.HitTarget = false;
    picture.SetActive(false);
    _bmPicture = picture;
    Element& arrow = ui.Sprite(area, {ZqUiSkin::Main, 5, 1}, 0, 0, 19, 19);
    // With the pivot at its centre the arrow turns on the spot, and its position is the avatar's
    // own point.
    arrow.SetPivot({0.5f, 0.5f});
    arrow.SetActive(false);
    _bmArrow = arrow;
    BigMap->SetVisible(false);
}

void HudRadar::Layout() {
    // HudPill keeps its own copies of these widths, 146 and 30, to stand beside the radar, so the
    // two must change together. On a screen 1280 wide the radar starts at 1134, or at 1250 when
    // folded.
    Radar->SetPos({_hud.SW() - (_radarCollapsed ? CollapsedSide : W), 0});
    BigMap->SetPos({ZqUi::Round((_hud.SW() - BigW) / 2), ZqUi::Round((_hud.SH() - BigH) / 2)});
}

void HudRadar::Forget() {
    // An open window closes with its sound and gives its picture back.
    CloseMinimap();
    // Makes the next SetMapName fit and write the name again, even if it is the same.
    _mapNameShown.reset();
    // The dots are hidden, not destroyed, and Dot hands them out again later.
    for (ElementHandle& dot : _blips) {
        if (Element* rect = dot.Get()) rect->SetActive(false);
    }
    DotsShown = 0;
}

void HudRadar::ToggleRadar() {
    _radarCollapsed = !_radarCollapsed;
    // The collapsed icon is shown exactly when all the other parts are hidden.
    for (const std::string& id : Radar->Ids())
        Radar->Show(id, id == Collapsed ? _radarCollapsed : !_radarCollapsed);
    if (_radarCollapsed) Radar->Sprite(Collapsed);
    Radar->SetSize(_radarCollapsed ? Vec2(CollapsedSide) : Vec2(W, H));
    // Only a resize lays the HUD out again, so the corner is kept here and now.
    _hud.PlaceCornerWidgets();
}

void HudRadar::ToggleMinimap() {
    if (MinimapOpen()) {
        CloseMinimap();
    } else {
        OpenMinimap();
    }
}

void HudRadar::OpenMinimap() {
    // Must come before UpdateBigMap, which returns at once while the window is hidden.
    BigMap->SetVisible(true);
    BigMap->Root.SetAsLastSibling();
    ZqSound::Play(ZqUiKit::OpenSound);
    // No longer matches the current map, so the update below takes the title and picture even if
    // the map is the one last shown.
    _bmMap = -1;
    UpdateBigMap();
}

void HudRadar::CloseMinimap() {
    // Closing a closed window plays no sound, so Forget can call this freely.
    if (!MinimapOpen()) return;
    BigMap->SetVisible(false);
    ZqSound::Play(273001);
    ReleasePicture();
    _bmMap = -1;
}

void HudRadar::ReleasePicture() {
    if (Element* picture = _bmPicture.Get()) {
        // The element lets go of the sprite before the skin is told to release the picture behind
        // it.
        picture->As<CanvasImage>()->SetSprite(nullptr);
        picture->SetActive(false);
    }
    if (BigMapPicture) _hud.Ui.Skin.Release(*BigMapPicture);
    // Clearing the name keeps a second call from releasing the same picture twice.
    BigMapPicture.reset();
}

// UpdateRadar calls this at every update, so the costly fit runs just when the name or the label's
// width has changed. A null name counts as an empty one.
void HudRadar::SetMapName(const std::string* name) {
    const std::string text = name ? *name : std::string();
    zq::Label& label = Radar->Text("map_name", text, 0, NameColour, TextAnchor::MiddleCenter);
    Element& rect = *label.Owner();
    const float w = rect.Layout().SizeDelta.x;
    const float larger = std::max(std::abs(w), std::abs(_mapNameW));
    // Compares with a relative tolerance: at a width of 140 a difference up to 0.00014 passes as
    // equal. A label resized from elsewhere fails the test and is fitted again.
    const bool sameWidth = std::abs(w - _mapNameW) <= std::max(larger * 1e-6f, 8 * std::numeric_limits<float>::min());
    if (_mapNameShown == text && sameWidth) return;
    _mapNameShown = text;
    TextStyle style = label.Style();
    // Wrapping, truncation and best fit would each alter the measured width, so they are off
    // before the sizes are tried.
    style.Wrap = false;
    style.TruncateWidth = false;
    style.BestFit = false;
    // The rules choose the size and place; this callback tells them how wide the name is at a
    // given size, using a temporary label that never joins the canvas.
    const ZqRadarRules::NameFit fit = ZqRadarRules::FitMapName([&](int size) {
        TextStyle sized = style;
        sized.Size = static_cast<float>(size);
        return zq::Label(text, sized).Measure().x;
    });
    style.Size = static_cast<float>(fit.Size);
    label.SetStyle(style);
    const RectLayout& layout = rect.Layout();
    rect.SetPosition({fit.X, layout.Position.y});
    rect.SetSize({fit.W, layout.SizeDelta.y});
    ZqTextFit::Init(rect, static_cast<float>(fit.Size));
    rect.SetAsLastSibling();
    MapNameFontSize = static_cast<float>(fit.Size);
    // Kept for the width test of the next call.
    _mapNameW = fit.W;
}

// Returns the dot at this index, first making as many as are lacking, so the pool grows to the
// largest number ever needed at once.
Element& HudRadar::Dot(size_t index) {
    while (_blips.size() <= index) {
        Element& dot = ZqUi::NewRect("blip", Radar->Rect("radar_area"), 0, 0, 3, 3);
        dot.Show<CanvasImage>(nullptr, Color::White);
        dot.HitTarget = false;
        _blips.emplace_back(dot);
    }
    return *_blips[index].Get();
}

std::pair<NodeHandle, TexturePtr> HudRadar::CreateCamera(Scene& scene) {
    TexturePtr target = Texture::CreateTarget("Radar", PictureSide, PictureSide);
    const NodeHandle node = scene.Create("Radar Camera");
    const Handle<Camera> camera = node->Add<Camera>();
    camera->Orthographic = true;
    camera->Target = target;
    // Fully transparent, so spots where the camera draws nothing stay clear in the radar's
    // picture.
    camera->Background = Color(0, 0, 0, 0);
    // Grass is too fine to show from this high, and the characters have their dots.
    camera->Layers = CameraLayers & ~(LayerMask(1) << ZqEnvironment::GrassLayer);
    // UpdateRadar holds the camera 300 above the avatar, so these planes take in what lies from
    // 299 above the avatar to 300 below.
    camera->Near = 1;
    camera->Far = 600;
    camera->Aspect = 1;
    // A small map from above shows the ground's own colours: no light, sky, shadows, effects or scene copies.
    camera->FlatColors = true;
    // Fences, flowers and stones would be a pixel or two each, and cost as much as the ground.
    camera->LeastShare = 4.0f / PictureSide;
    camera->RenderShadows = false;
    camera->AllowHdr = false;
    camera->AllowSceneCopies = false;
    return {node, std::move(target)};
}

void HudRadar::EnsureCamera(Scene& scene) {
    // A camera that is still there is kept; a new one brings a new texture, which the map element
    // must then be given.
    if (_miniCam) return;
    std::tie(_miniCam, _miniRt) = CreateCamera(scene);
    if (Element* map = _miniMap.Get()) map->As<RawImage>()->SetPicture(_miniRt);
}

void HudRadar::UpdateRadar(const CombatModel& combat) {
    const HudLogin& login = _hud.Login();
    const Camera* world = login.WorldCamera ? login.WorldCamera() : nullptr;
    const LocalPlayer* avatar = login.Local ? login.Local() : nullptr;
    // Nothing is touched on this path: the name, the dots and the camera stay as the last full
    // update left them.
    if (_radarCollapsed || !world || !avatar) return;
    const LocalPlayer& local = *avatar;

    const std::string name = MapNameOf(login.MapIndex ? ZqTables::Map(login.MapIndex()) : nullptr);
    SetMapName(&name);
    Radar->Digits("coords", ZqRadarRules::CoordsText(local.Pos));

    const float cameraYaw = login.CameraYaw ? login.CameraYaw() : 0;
    // The compass, the camera's turn and the dots must all use this same angle, or the dots drift
    // off the ground they stand on. A camera yaw of 90 gives 270, and an avatar yaw of 30 then
    // turns the view cone to 60.
    const float a = cameraYaw + 180;
    Radar->Rect("compass_disk").SetRotation(a);
    Radar->Rect("view_cone").SetRotation(cameraYaw - local.Yaw);

    const float r = Range();
    EnsureCamera(world->GetScene());
    if (Node* node = _miniCam.Get()) {
        Camera& camera = *node->Get<Camera>();
        // Half the range, scaled by a tenth: a range of 600 gives 30. The dots below use the
        // unscaled range.
        camera.OrthographicSize = r * 0.5f * 0.1f;
        // Every character's view lies beside the avatar's.
        const CharacterView* avatarView = login.AvatarView ? login.AvatarView() : nullptr;
        // Leaving out the shared parent removes all the characters from the picture at once.
        // Without an avatar view the earlier setting stands.
        if (avatarView) camera.LeftOut = avatarView->GetNode().Parent();
        node->SetPosition(ZqCoords::ToVantor(local.Pos.x, local.Pos.y, local.Pos.z) + Vec3(0, 300, 0));
        // Looks straight down, turned by the compass angle.
        node->SetRotation(Euler(90, a, 0));
    }

    size_t used = 0;
    if (const WorldModel* worldModel = login.World) {
        for (const auto& held : worldModel->Entities()) {
            const WorldEntity& e = *held;
            if (e.Dead || e.StealthLook == StealthLook::Hidden) continue;
            // Takes the offset from the avatar, not a map position; no result means that the
            // entity gets no dot.
            const std::optional<glm::vec2> at = ZqRadarRules::DotAt(e.Pos.x - local.Pos.x, e.Pos.z - local.Pos.z, r, a);
            if (!at) continue;
            const bool mate = e.Kind == ObjKind::Player && login.Step3 && login.Step3->Group.IsParty(e.Serial);
            const glm::vec3 colour = ZqRadarRules::DotColour(e.Kind, mate);
            // The index advances just for entities that passed every test, so the dots in use fill
            // the front of the pool without holes.
            Element& dot = Dot(used++);
            if (!dot.ActiveSelf()) dot.SetActive(true);
            dot.As<CanvasImage>()->SetTint(Color(colour.r, colour.g, colour.b, 1));
            ZqUi::Place(dot, at->x, at->y);
        }
    }
    // Hides what earlier updates used beyond this count: with 12 dots made and 9 used, those at 9
    // to 11.
    for (size_t i = used; i < _blips.size(); ++i) {
        if (Element* dot = _blips[i].Get(); dot && dot->ActiveSelf()) dot->SetActive(false);
    }
    DotsShown = static_cast<int>(used);
    (void)combat;
}

std::string HudRadar::BigMapTitle() const {
    const Element* title = _bmTitle.Get();
    return title ? title->As<zq::Label>()->Text() : std::string();
}

Element* HudRadar::OpenPictureArea() const {
    // A window that is open on a map without a picture gives null too.
    return MinimapOpen() && BigMapPicture ? _bmArea.Get() : nullptr;
}

std::optional<Vec2> HudRadar::ToBigMap(float x, float z) const {
    const HudLogin& login = _hud.Login();
    const MiniMapDef* def = login.MapIndex ? ZqMiniMaps::Get(login.MapIndex()) : nullptr;
    const MapInfo* info = login.MapDescription ? login.MapDescription() : nullptr;
    // The bounds are lists of varying length, and three numbers of each are read below.
    if (!def || !info || info->bounds_d3d.min.size() < 3 || info->bounds_d3d.max.size() < 3) return std::nullopt;
    const auto& lo = info->bounds_d3d.min;
    const auto& hi = info->bounds_d3d.max;
    const std::optional<glm::vec2> at =
        ZqMiniMaps::ToPicture(def, {x, 0, z}, {lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
    // Stated as a negated range so that NaN fails as well. 0 and 399.5 are inside; 400 is not.
    if (!at || !(at->x >= 0 && at->x < BigArea && at->y >= 0 && at->y < BigArea)) return std::nullopt;
    return Vec2(at->x, at->y);
}

void HudRadar::UpdateBigMap() {
    const HudLogin& login = _hud.Login();
    if (!MinimapOpen() || !login.MapIndex) return;
    const int32_t m = login.MapIndex();
    const MiniMapDef* def = ZqMiniMaps::Get(m);
    Element* picture = _bmPicture.Get();
    Element* arrow = _bmArrow.Get();
    if (!picture || !arrow) return;
    if (m != _bmMap) {
        _bmMap = m;
        if (Element* title = _bmTitle.Get()) title->As<zq::Label>()->SetText(MapNameOf(ZqTables::Map(m)));
        // Must come before BigMapPicture is overwritten, as that name is what the old picture is
        // released by.
        ReleasePicture();
        SpritePtr sprite;
        if (def && !def->Sprite.empty()) {
            BigMapPicture = def->Sprite;
            sprite = _hud.Ui.Skin.Get(def->Sprite, 0, 0);
            // Without a sprite nothing is held, so the name is dropped: no release follows, and
            // the arrow stays hidden because it needs a picture.
            if (!sprite) BigMapPicture.reset();
        }
        picture->As<CanvasImage>()->SetSprite(sprite);
        picture->SetActive(sprite != nullptr);
    }
    std::optional<Vec2> at;
    const LocalPlayer* local = login.Local ? login.Local() : nullptr;
    if (def && BigMapPicture && local) at = ToBigMap(local->Pos.x, local->Pos.z);
    // Reached with no picture, no avatar, or a position outside the picture; NaN tells readers
    // that there is no place to show.
    if (!at) {
        if (arrow->ActiveSelf()) arrow->SetActive(false);
        BigMapAvatar = Vec2(std::numeric_limits<float>::quiet_NaN());
        return;
    }
    const CanvasImage* image = arrow->As<CanvasImage>();
    // An arrow without a sprite stays hidden, though BigMapAvatar is still set.
    arrow->SetActive(image && image->GetSprite());
    BigMapAvatar = Vec2(at->x, at->y);
    // The arrow sits on whole units while BigMapAvatar keeps the exact place: 120.6 is drawn at
    // 121.
    ZqUi::Place(*arrow, ZqUi::Round(at->x), ZqUi::Round(at->y));
    // The picture does not turn with the camera, so the avatar's yaw alone counts: a yaw of 30
    // gives 150.
    arrow->SetRotation(180 - local->Yaw);
}

}  // namespace zq
