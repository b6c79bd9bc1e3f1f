/*
 * Runs the cover of a load as a small state machine that moves on once a frame. The public calls
 * record what is wanted, and `Begin` and `NameMap` also choose the picture. `Update` then lets
 * `Advance` step the fade values of the current kind, and `Place` turns these into tints,
 * visibility, `Covering` and the bar's layout. When a load is neither wanted nor ending, `Update`
 * goes to `Hide`, which also gives back the picture and the mask.
 */
#include "UI/Loading/ZqLoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Texture.h"
#include "Game/Services/ZqProf.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {

namespace {

constexpr float Dark = 1.0f / 255;

float Toward(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

Element& FullScreen(std::string name, Element& parent) {
    Element& element = parent.Add(std::move(name));
    element.Stretch();
    element.SetPivot({0.5f, 0.5f});
    return element;
}

}  // namespace

ZqLoadingScreen::ZqLoadingScreen(ZqUiSkin& skin, std::string_view fontFace)
    : _ui(skin, "ZQ Loading", SortOrder, fontFace), _random(uint32_t(SteadyNowMs())) {
    // The layers are added back to front: backdrop, picture, black, then the bar, so the black can
    // cover the picture and the bar stays readable over both.
    Element& root = FullScreen("Root", _ui.Screen);
    _root = &root;
    _backdrop = &FullScreen("Backdrop", root);
    _backdrop->Show<CanvasImage>(nullptr, Color{Dark, Dark, Dark, 0});
    _backdrop->HitTarget = true;
    _pictureRect = &FullScreen("Picture", root);
    _picture = &_pictureRect->Show<RawImage>();
    _pictureRect->HitTarget = true;
    _black = &FullScreen("Black", root);
    _black->Show<CanvasImage>(nullptr, Color{Dark, Dark, Dark, 0});
    _black->HitTarget = true;

    _bar = &ZqUi::NewRect("Bar", root, 0, 0, 1024, 40);
    _bar->BlocksHits = false;
    _fill = &_ui.Sprite(*_bar, BarFill, 0, 25, 1, 6);
    _fill->As<CanvasImage>()->SetKind(ImageKind::Simple);
    Element& strip = _ui.Sprite(*_bar, BarStrip, 0, 25, 1024, 6);
    strip.SetActive(false);
    Label& caption = _ui.Label(*_bar, ZqStep3Data::Text(TextId), 0, 0, 600, 18, TextAnchor::MiddleLeft);
    caption.SetEffects({{GraphicEffect::Shadow, Color{0, 0, 0, 0.9f}, {1, 1}}});
    _percent = &ZqUi::NewRect("Percent", *_bar, 964, 4, 60, 11);
    _bar->SetAlpha(0);
    root.SetActive(false);
}

ZqLoadingScreen::~ZqLoadingScreen() {
    if (_picturePack) _ui.Skin.Release(*_picturePack);
}

float ZqLoadingScreen::BarAlpha() const {
    return _bar->Alpha();
}

void ZqLoadingScreen::Begin(Kind kind, std::optional<std::string> mapCode) {
    // A repeated request for the kind already running is ignored, so the fade and the progress do
    // not start over. The same kind asked for after `End` does start afresh.
    if (_want && !_ending && Current == kind) return;
    // A screen that is already up starts the new kind at full black, or with the dissolve
    // complete, so that the scene does not show between two loads.
    const bool wasShown = Shown;
    Current = kind;
    _want = true;
    _ending = false;
    _t = 0;
    _shownProgress = _target = 0;
    _picture->SetMaterial(nullptr);
    _picture->SetPicture(nullptr);
    Picture.clear();
    switch (kind) {
        case Kind::Lobby:
            SetPicture("loading", "loading");
            _pictureAlpha = 1;
            _blackAlpha = 1;
            break;
        case Kind::EnterWorld:
            SetPicture(RandomPicture(mapCode, _random), std::nullopt);
            _pictureAlpha = 0;
            _blackAlpha = wasShown ? 1 : 0;
            break;
        case Kind::MapChange:
            SetPicture(RandomPicture(mapCode, _random), std::nullopt);
            _pictureAlpha = 1;
            _blackAlpha = 0;
            _dis = wasShown ? 1 : 0;
            _picture->SetTint(Color::White);
            UseDissolve();
            break;
        case Kind::SameMap:
            Picture = "black";
            _pictureAlpha = 0;
            _blackAlpha = wasShown ? 1 : 0;
            break;
        case Kind::None: break;
    }
}

// A map change plays out from here, its dissolve running back to zero; the lobby, world entry and
// same-map kinds are hidden by the next `Update`.
void ZqLoadingScreen::End() {
    if (!_want) return;
    _t = 0;
    _want = false;
    _ending = true;
}

void ZqLoadingScreen::SetProgress(float progress) {
    _target = std::max(_target, std::clamp(progress, 0.0f, 1.0f));
}

void ZqLoadingScreen::SetMapFallback(std::optional<std::string> mapCode) {
    _lastMap = mapCode ? std::optional(ToUpper(*mapCode)) : std::nullopt;
}

void ZqLoadingScreen::NameMap(const std::string& mapCode) {
    SetMapFallback(mapCode);
    // The picture's alpha is still zero while the black rises, so the swap is not seen. Once the
    // picture shows, it is kept.
    if (Current == Kind::EnterWorld && _want && _pictureAlpha == 0) SetPicture(RandomPicture(mapCode, _random), {});
}

std::string ZqLoadingScreen::RandomPicture(const std::optional<std::string>& mapCode, std::mt19937& random) {
    if (!mapCode || mapCode->empty()) return "001";
    // The draw is from 0 to 9999, so 7000 to 9999 give the map's picture. The second draw gives 0
    // to 124, and adding 1 makes the names "001" to "125".
    if (std::uniform_int_distribution<int>(0, 9999)(random) > 6999) return ToUpper(*mapCode);
    return Format("{0:000}", std::uniform_int_distribution<int>(0, 124)(random) + 1);
}

void ZqLoadingScreen::SetPicture(std::string name, std::optional<std::string_view> pack) {
    const auto scope = ZqProf::S("loading.picture");
    ZqUiSkin& skin = _ui.Skin;
    SpritePtr sprite;
    if (pack) {
        sprite = skin.Get(*pack, 0, 0);
    } else {
        // Tries the asked name, then the fallback map, then "001". `name` follows each attempt, so
        // that `Picture` and the pack held for release match what was tried last.
        sprite = skin.Get("Loading/" + name, 0, 0);
        if (!sprite && _lastMap) {
            name = *_lastMap;
            sprite = skin.Get("Loading/" + name, 0, 0);
        }
        if (!sprite) {
            name = "001";
            sprite = skin.Get("Loading/001", 0, 0);
        }
    }
    Picture = name;
    if (sprite && sprite->Picture) {
        _picture->SetPicture(sprite->Picture);
        _picture->SetUvRect(sprite->Uv());
    } else {
        _picture->SetPicture(nullptr);
    }
    std::optional<std::string> inUse;
    if (pack) {
        inUse = std::string(*pack);
    } else if (sprite) {
        inUse = "Loading/" + name;
    }
    // Runs after the new picture is in place, and skips the release when old and new are the same
    // pack, ignoring case, as that would let go of the picture just set.
    if (_picturePack && (!inUse || !EqualsIgnoreCase(*_picturePack, *inUse))) skin.Release(*_picturePack);
    // A pack that the caller named is the caller's to keep; only pictures chosen here are released here.
    _picturePack = pack ? std::nullopt : inUse;
}

void ZqLoadingScreen::UseDissolve() {
    // The material is made once and kept between loads; the mask is dropped by `LetPicturesGo` and
    // fetched again here. Without the shader `_dissolve` stays null and `Advance` fades the
    // picture's tint instead.
    if (!_dissolve) {
        if (const Shader* shader = Shader::Find("ZQ/LoadingDissolve"))
            _dissolve = Material::Create(*shader, "ZQ loading dissolve");
    }
    if (!_mask) {
        if (const SpritePtr mask = _ui.Skin.Get("Loading/transition", 0, 0)) {
            _mask = mask->Picture;
            _maskUv = mask->Uv();
        }
    }
    if (!_dissolve) return;
    _dissolve->SetTexture("_MaskTex", _mask ? _mask : Texture::White());
    _dissolve->SetFloat("_UseMask", _mask ? 1.0f : 0.0f);
    // Both the picture and the mask are cut from atlases: the shader maps the one's corner to the other's.
    const auto asVector = [](Rect uv) { return Vec4(uv.X, uv.Y, uv.Width, uv.Height); };
    _dissolve->SetVector("_PictureRect", asVector(_picture->UvRect()));
    _dissolve->SetVector("_MaskRect", asVector(_maskUv));
    _picture->SetMaterial(_dissolve);
}

// `Update` calls this on each idle frame, so it must stay cheap and may run with nothing to hide.
// Setting `Current` to `None` also tells `Update` to skip `Place` when `Advance` has ended the
// load.
void ZqLoadingScreen::Hide() {
    _want = false;
    _ending = false;
    Shown = false;
    Covering = false;
    Current = Kind::None;
    _bar->SetAlpha(0);
    _root->SetActive(false);
    LetPicturesGo();
}

void ZqLoadingScreen::LetPicturesGo() {
    // Once the fade is over nothing draws the picture or the mask; the next loading screen decodes them again.
    if (!_picture->Picture() && !_mask && !_picturePack) return;
    _picture->SetMaterial(nullptr);
    _picture->SetPicture(nullptr);
    if (_dissolve) _dissolve->SetTexture("_MaskTex", Texture::White());
    if (_mask) {
        _mask.reset();
        _ui.Skin.Release("Loading/transition");
    }
    if (_picturePack) _ui.Skin.Release(*_picturePack);
    _picturePack.reset();
}

void ZqLoadingScreen::Update(float dt) {
    if (!_want && !_ending) return Hide();
    _t += dt;
    if (!_root->ActiveSelf()) _root->SetActive(true);
    _ui.Canvas.SetSortOrder(SortOrder);
    bool barVisible = false;
    Advance(dt, barVisible);
    if (Current == Kind::None) return;  // hidden by the step
    Place(dt, barVisible);
}

void ZqLoadingScreen::Advance(float dt, bool& barVisible) {
    switch (Current) {
        case Kind::Lobby:
            if (_ending) return Hide();
            _blackAlpha = std::max(0.0f, 1 - _t / LobbyFadeIn);
            barVisible = true;
            break;
        case Kind::EnterWorld:
            if (_ending) return Hide();
            // Two phases, told apart by the picture's alpha. The black first rises over the scene
            // in one second; then the picture is switched on behind it and the black falls away in
            // 0.8 s, the bar showing once it is under half. Begun over a screen already up, the
            // black is at 1 and the first phase is skipped.
            if (_pictureAlpha == 0 && _blackAlpha < 1) {
                _blackAlpha = std::min(1.0f, _blackAlpha + dt / BlackFade);
            } else {
                _pictureAlpha = 1;
                _blackAlpha = std::max(0.0f, _blackAlpha - dt / LobbyFadeIn);
                barVisible = _blackAlpha < 0.5f;
            }
            break;
        case Kind::MapChange:
            if (_ending) {
                // Goes back from wherever the dissolve had got to, so an early `End` takes less
                // time. A full run at 0.7 per second takes about 1.4 s.
                _dis = std::max(0.0f, _dis - DissolveRate * dt);
                if (_dis <= 0) return Hide();
            } else {
                _dis = std::min(1.0f, _dis + DissolveRate * dt);
            }
            barVisible = _dis >= 0.99f && !_ending;
            if (_dissolve) {
                _dissolve->SetFloat("_Fade", _dis);
            } else {
                _picture->SetTint(Color{1, 1, 1, _dis});
            }
            break;
        case Kind::SameMap:
            if (_ending) return Hide();
            _blackAlpha = std::min(1.0f, _blackAlpha + dt / BlackFade);
            // From a clear start the black needs a full second, so the half-second test matters
            // when the screen was already black: a short load then shows no bar.
            barVisible = _blackAlpha >= 1 && _t > 0.5f;
            break;
        case Kind::None: break;
    }
}

void ZqLoadingScreen::Place(float dt, bool barVisible) {
    const bool mapChange = Current == Kind::MapChange;
    const bool hasPicture = _picture->Picture() != nullptr;
    const bool pictureOn = hasPicture && (_pictureAlpha > 0 || mapChange);
    _picture->SetEnabled(pictureOn);
    // For a map change the tint belongs to `Advance`, which fades with it when there is no
    // dissolve material; setting it here would undo that fade.
    if (!mapChange) _picture->SetTint(Color{1, 1, 1, _pictureAlpha});
    auto* backdrop = _backdrop->As<CanvasImage>();
    backdrop->SetEnabled(pictureOn && !mapChange);
    if (backdrop->Enabled()) backdrop->SetTint(Color{Dark, Dark, Dark, _pictureAlpha});
    auto* black = _black->As<CanvasImage>();
    black->SetTint(Color{Dark, Dark, Dark, _blackAlpha});
    black->SetEnabled(_blackAlpha > 0.001f || (!mapChange && !hasPicture));

    Shown = true;
    Covering = mapChange ? _dis >= 0.99f : _blackAlpha >= 0.999f || (pictureOn && _pictureAlpha >= 0.999f);
    _shownProgress = Toward(_shownProgress, _target, 1.5f * dt);
    Shown01 = _shownProgress;

    const float sw = _ui.SW();
    const float sh = _ui.SH();
    // The bar is at most 1024 wide and leaves 32 on each side of a narrower screen: 960 gives a
    // width of 896 and a scale of 0.875, which makes the fill 5.25 high.
    const float w = std::min(1024.0f, sw - 64);
    const float d = w / 1024;
    ZqUi::Place(*_bar, ZqUi::Round((sw - w) / 2), ZqUi::Round(sh - 64));
    _bar->SetSize({w, 40});
    ZqUi::Place(*_fill, 0, 22 + 3.5f * d);
    _fill->SetSize({std::max(0.0f, w * _shownProgress), 6 * d});
    // The strip's glyphs are a small font's size: the figure is drawn twice as large, its right edge on the bar's and
    // its foot just above the fill, so that it reads at a glance.
    _percent->SetScale(Vec2(PercentZoom));
    // The 60 by 11 figure drawn twice as large is 120 by 22: on a full-width bar it starts at x
    // 904 and y -5, and so ends at 1024 and 17.
    ZqUi::Place(*_percent, w - 60 * PercentZoom, 17 - 11 * PercentZoom);
    _percentText = Format("{0}", int(ZqUi::Round(_shownProgress * 100)));
    _ui.DrawDigits(*_percent, Digits, ZqUi::DigitFont(Digits), _percentText, "right");
    _bar->SetAlpha(Toward(_bar->Alpha(), barVisible ? 1.0f : 0.0f, 4 * dt));
    _root->SetAsLastSibling();
}

}  // namespace zq
