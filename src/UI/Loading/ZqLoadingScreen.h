#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "Engine/Render/Resource.h"
#include "UI/Kit/ZqSpriteRef.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

class RawImage;

/// The full-screen overlay that hides the scene while something loads: a picture, a black layer and a progress bar
/// that fade or dissolve in a way that depends on the kind of load. The controller's load gate owns one for the run,
/// begins and ends it and advances it every frame. Main thread only.
class ZqLoadingScreen {
public:
    enum class Kind : int32_t { None = 0, Lobby = 1, EnterWorld = 2, MapChange = 3, SameMap = 4 };

    static constexpr float LobbyFadeIn = 0.8f;
    static constexpr float BlackFade = 1.0f;
    static constexpr float DissolveRate = 0.7f;
    static constexpr int TextId = 528;
    static constexpr ZqSpriteRef BarFill{4, 11, 1};
    static constexpr ZqSpriteRef BarStrip{4, 11, 2};
    static constexpr ZqSpriteRef Digits{1, 7, 4};
    static constexpr int SortOrder = 1000;
    static constexpr float PercentZoom = 2;

    ZqLoadingScreen(ZqUiSkin& skin, std::string_view fontFace);
    ZqLoadingScreen(const ZqLoadingScreen&) = delete;
    ZqLoadingScreen& operator=(const ZqLoadingScreen&) = delete;
    ~ZqLoadingScreen();

    // These only record; the next `Update` shows the change.
    void Begin(Kind kind, std::optional<std::string> mapCode = std::nullopt);
    void End();
    void SetProgress(float progress);
    /// Upper-cased; none forgets it.
    void SetMapFallback(std::optional<std::string> mapCode);
    /// Names the map of a world entry that began before it was known: it becomes the fallback and, while the
    /// entry's picture has not shown yet, the picture is chosen again for it.
    void NameMap(const std::string& mapCode);

    /// Advances by the unscaled frame time.
    void Update(float dt);
    /// Hides at once.
    void Hide();

    Kind Current = Kind::None;
    bool Shown = false;
    bool Covering = false;
    /// The picture in use: "black" for a re-entry of the same map, empty before one was chosen.
    std::string Picture;
    float Shown01 = 0;

    // What the overlay draws, for the tests and tours that look at it.
    float PictureAlpha() const { return _pictureAlpha; }
    float BlackAlpha() const { return _blackAlpha; }
    float Dissolve() const { return _dis; }
    bool UsesDissolveMaterial() const { return _dissolve != nullptr; }
    float BarAlpha() const;
    std::string PercentText() const { return _percentText; }
    Element& Root() { return *_root; }

    /// "001" without a map code; else the map's own picture three times in ten, one of the 125 shared ones
    /// otherwise.
    static std::string RandomPicture(const std::optional<std::string>& mapCode, std::mt19937& random);

private:
    void SetPicture(std::string name, std::optional<std::string_view> pack);
    void UseDissolve();
    void LetPicturesGo();
    void Advance(float dt, bool& barVisible);
    void Place(float dt, bool barVisible);

    ZqUi _ui;
    Element* _root = nullptr;
    Element* _backdrop = nullptr;
    Element* _pictureRect = nullptr;
    Element* _black = nullptr;
    Element* _bar = nullptr;
    Element* _fill = nullptr;
    Element* _percent = nullptr;
    RawImage* _picture = nullptr;
    bool _want = false;
    bool _ending = false;
    float _t = 0;
    float _pictureAlpha = 0;
    float _blackAlpha = 0;
    float _dis = 0;
    float _shownProgress = 0;
    float _target = 0;
    std::optional<std::string> _picturePack;
    std::optional<std::string> _lastMap;
    MaterialPtr _dissolve;
    TexturePtr _mask;
    Rect _maskUv{0, 0, 1, 1};
    std::string _percentText;
    std::mt19937 _random;
};

}  // namespace zq
