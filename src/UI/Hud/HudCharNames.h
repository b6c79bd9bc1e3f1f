#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Badges/ZqBadges.h"
#include "Game/Presentation/ZqCharPlate.h"

namespace zq {

class CanvasImage;
class CharacterView;
class CombatModel;
class HudProjection;
class ZqHud;

/// The names over the characters of the world: the own character always, with its plate of bars, grade icon, guild
/// line and badges; other players and animus while names are on; monsters and the rest only under the pointer.
/// Plates are made once per character and reused frame to frame, touched only where a value changed. Owned by the
/// HUD; all of them lie on one layer behind every other HUD element.
class HudCharNames {
public:
    static constexpr int64_t AvatarNameKey = INT64_MIN;

    /// One plate's description for one frame.
    struct PlateIn {
        std::string_view Name;
        std::string_view Guild;
        std::string_view Honor;
        Color Col = Color::White;
        int Mode = ZqCharPlate::ModeNone;
        int Icon = -1;
        uint32_t EmBack = 0xFFFFFFFF, EmMark = 0xFFFFFFFF;
        float Hp = 0, Fp = 0, Sp = 0, Dp = 0;
        bool HasDp = false;
        bool Streamer = false;
        uint8_t Badges = 0;
    };

    struct CharPlate {
        ElementHandle Root;
        ElementHandle Name, Guild, Honor;
        float NameW = 0, GuildW = 0, HonorW = 0;
        ElementHandle Icon, EmBack, EmMark;
        std::array<ElementHandle, 2> Badge;
        std::array<int, 2> BadgeIdx{-1, -1};
        int IconCell = -1;
        uint32_t EmBackCode = 1, EmMarkCode = 1;
        ElementHandle Bars, DpBox, DpBg, DpFill, Group;
        std::array<ElementHandle, 3> Bg, Fill;
        int BarsMode = -2;
        bool On = false;
        Vec2 At{NAN, NAN};
    };

    explicit HudCharNames(ZqHud& hud);

    void Update(const CombatModel& combat);
    void Forget();

    bool ShowCharNames = true;
    std::unordered_map<int64_t, CharPlate> Plates;
    /// How many plates the last frame placed.
    int PlatesShown = 0;

    static float Ratio(int value, int max);
    static std::string HonorName(int rank);

private:
    void Place(int64_t key, const CharacterView& view, const PlateIn& p, const HudProjection& cam);
    CharPlate& NewPlate(int64_t key);
    void PlaceBars(CharPlate& cp, const PlateIn& p, const ZqCharPlate::BarRects& r, bool on);
    void PlaceBadges(CharPlate& cp, const PlateIn& p, const ZqCharPlate::Layout& l, float barsTop);
    /// The icon of a badge by its index in `ZqBadges::Order`; a missing image is warned about once.
    SpritePtr BadgeSprite(int index);
    void SetText(ElementHandle& handle, std::string_view text, Color colour, float& width);
    Element& Layer();

    ZqHud& _hud;
    ElementHandle _layer;
    std::vector<int64_t> _gone;
    std::string _honorLine;
    std::array<bool, ZqBadges::Images.size()> _badgeMissingSaid{};
};

}  // namespace zq
