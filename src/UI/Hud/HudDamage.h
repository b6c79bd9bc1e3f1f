#pragma once

#include <set>
#include <string>
#include <vector>

#include "Base/Random.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Render/Texture.h"
#include "Game/Combat/DamagePopups.h"
#include "Platform/Files.h"

namespace zq {

class CombatModel;
class CharacterView;
class ZqHud;

/// Every hit, miss, block and counter that the combat model records, popping up over the character hit: digits of
/// the digit sheet that rise and fade in 0.9 s, or, without the sheet, bold text that lasts 1.2 s. Owned by the HUD.
class HudDamage {
public:
    static constexpr float NumberLife = 0.9f, TextLife = 1.2f;

    explicit HudDamage(ZqHud& hud);

    void Update(CombatModel& combat, double now);
    void Forget();

    /// The digit sheet of the client data folder, read by the first call after the start or the last release; none
    /// when it is missing or bad.
    static TexturePtr DamageFont(const Path& clientRoot);
    /// Lets the sheet go, with the renderer; the next call reads it again.
    static void ReleaseFont();
    /// The next call reads the sheet again.
    static void ForgetForTests() {
        _font = nullptr;
        _fontTried = false;
    }
    /// How many times the sheet file was read in this process.
    static inline int FontReads = 0;

    struct Num {
        ElementHandle Root;
        std::vector<ElementHandle> Cells;
        double Born = 0;
        Vec3 World{0};
        bool Fixed = false;
        int Len = 0;
        bool Self = false;
    };
    struct TextPop {
        ElementHandle Text;
        double Born = 0;
        Vec3 World{0};
        bool Self = false;
        /// The words' size, measured when they are made.
        Vec2 Size{0};
    };
    std::vector<Num> Nums;
    std::vector<TextPop> Texts;

private:
    const CharacterView* ViewOf(const CombatModel& combat, const DamagePopup& popup) const;
    void AddNumber(const TexturePtr& font, const DamageText& text, int style, Vec3 world, bool self, double now);
    void DrawNumbers(double now);
    void PopupsText(CombatModel& combat, double now);
    /// The world layer that the numbers rise on, beneath every window and widget of the HUD.
    Element& Layer();

    ZqHud& _hud;
    ElementHandle _layer;
    std::set<int> _shown;
    std::vector<DamagePopup> _due;
    Random _random = Random::Unseeded();
    static inline TexturePtr _font;
    static inline bool _fontTried = false;
};

}  // namespace zq
