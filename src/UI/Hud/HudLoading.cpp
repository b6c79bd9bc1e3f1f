/*
 * Fades a full-screen overlay in while the session loads and out afterwards, or only passes on the
 * loading screen's picture name when legacy loading is off. `Update` makes the overlay on first
 * use, and calls `Begin` once as loading starts, to choose between black and a map picture. That
 * choice, kept in `_picture`, also sets the fade speed until the next load.
 */
#include "UI/Hud/HudLoading.h"

#include <cctype>

#include "Base/Format.h"
#include "Base/Random.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Tables/ZqTables.h"
#include "UI/Hud/ZqHud.h"
#include "View/Assets/ZqLoading.h"

namespace zq {
namespace {

constexpr int Downloading = 10, MapLoading = 11;

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

HudLoading::HudLoading(ZqHud& hud) : _hud(hud) {}

bool HudLoading::Visible() const {
    const Element* overlay = _overlay.Get();
    return overlay && overlay->ActiveSelf();
}

void HudLoading::Begin(const HudLoadingFacts& facts, uint32_t seed) {
    // A load without a map mode, or into the map already loaded, stays black.
    _picture = facts.MapInMode != 0 && facts.LoadedMap != facts.BaseMap;
    _name.clear();
    // Otherwise the fade goes on from the present value, so a load that starts during a fade-out
    // doesn't jump.
    if (facts.MapInMode == 0) Alpha = 0;
    RawImage& image = *_overlay.Get()->As<RawImage>();
    if (!_picture) {
        image.SetPicture(nullptr);
        LoadingShown = "black";
        return;
    }
    const MapEntry* map = ZqTables::Map(facts.BaseMap);
    Random random(seed);
    const std::string code = map ? Upper(map->code) : std::string("001");
    // Most map changes show one of the numbered pictures; the rest show the map's own.
    _name = random.Range(0, 9999) <= 6999 && map ? Format("{0:000}", random.Range(1, 125)) : code;
    SpritePtr sprite = _hud.Ui.Skin.Get("Loading/" + _name, 0, 0);
    // Falls back to the map's own picture when the chosen one is missing.
    if (!sprite && map) sprite = _hud.Ui.Skin.Get("Loading/" + Upper(map->code), 0, 0);
    if (sprite && sprite->Picture) {
        image.SetPicture(sprite->Picture);
        image.SetUvRect(sprite->Uv());
    } else {
        image.SetPicture(nullptr);
    }
    LoadingShown = _name;
}

void HudLoading::Update(const HudLoadingFacts& facts, float dt, uint32_t seed) {
    if (!ZqLoading::Legacy) {
        // Hides an overlay left from when legacy loading was on.
        if (Element* overlay = _overlay.Get(); overlay && overlay->ActiveSelf()) overlay->SetActive(false);
        if (facts.ScreenShown) LoadingShown = facts.ScreenPicture;
        return;
    }
    if (!_overlay) {
        Element& overlay = ZqUi::NewRect("Loading", _hud.Ui.Screen, 0, 0, 0, 0);
        overlay.SetLayout(
            {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Pivot = {0.5f, 0.5f}, .Position = {0, 0}, .SizeDelta = {0, 0}});
        overlay.Show<RawImage>();
        // It swallows touches while it covers the screen.
        overlay.HitTarget = true;
        overlay.SetActive(false);
        _overlay = overlay;
    }
    const bool loading = facts.State == Downloading || facts.State == MapLoading;
    // Only the first frame of a load may choose, or the picture would be chosen anew each frame.
    if (loading && !_wasLoading) Begin(facts, seed);
    if (loading) {
        _wasLoading = true;
        Alpha = std::min(1.0f, Alpha + dt * (_picture ? 0.7f : 1.0f));
    } else {
        _wasLoading = false;
        // A picture takes about 1.4 seconds to fade out (1 / 0.7); black goes at once.
        Alpha = _picture ? std::max(0.0f, Alpha - 0.7f * dt) : 0.0f;
    }
    Element& overlay = *_overlay.Get();
    const bool shown = Alpha > 0.001f;
    if (overlay.ActiveSelf() != shown) overlay.SetActive(shown);
    if (!shown) return;
    overlay.SetAsLastSibling();
    RawImage& image = *overlay.As<RawImage>();
    image.SetTint(image.Picture() ? Color(1, 1, 1, Alpha) : Color(1.0f / 255, 1.0f / 255, 1.0f / 255, Alpha));
}

}  // namespace zq
