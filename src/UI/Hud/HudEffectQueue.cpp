/*
 * Shows the player's running effects as icons with a time text, a fade or blink and a hover tip.
 * UpdateQueue does the work on each call: it sorts the buffs into two columns, fills icons from a
 * pool that only grows, then handles the potion, the race effect and the mutant debuff. Shade
 * writes the text and alpha into the effect itself, and the icon is painted from there. Times come
 * from the model's RealNow in seconds and are compared in milliseconds. Icons that are not needed
 * are hidden and kept, and Layout places the strip separately.
 */
#include "UI/Hud/HudEffectQueue.h"

#include <cmath>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Game/Character/Step3Model.h"
#include "Game/Mutant/ZqMutant.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

constexpr std::string_view TipKey = "buff";

// Time that has run out reads as 0, not as a negative number.
std::string Seconds(int64_t seconds) {
    return ReplaceAll(ZqLang::T(900029, "%d s"), "%d", std::to_string(std::max<int64_t>(0, seconds)));
}

// Rounds down, so 1.2345 s becomes 1234 ms.
int64_t Ms(double seconds) {
    return static_cast<int64_t>(std::floor(seconds * 1000));
}

/// Writes the time text and alpha of one running effect, as the blink and fade rules say.
template <class Effect>
void Shade(Effect& effect, int64_t now, int64_t elapsed, int64_t duration, int64_t fullMs, bool keepWithoutTime) {
    // When TimeText gives nothing, the effect keeps its last text. Its alpha is then reset to 255
    // only if it has no duration and keepWithoutTime is false; otherwise the last alpha stays too.
    if (const std::optional<std::string> t = ZqEffectQueue::TimeText(elapsed, duration)) {
        effect.ShownText = *t;
        if (ZqEffectQueue::Blink(duration - elapsed, fullMs)) {
            // The phase start is kept in the effect, so the blink runs on from one call to the
            // next. It must be updated first, because the alpha is measured from it.
            effect.BlinkPhaseMs = ZqEffectQueue::Phase(now, effect.BlinkPhaseMs);
            effect.ShownAlpha = static_cast<uint8_t>(ZqEffectQueue::BlinkAlpha(now - effect.BlinkPhaseMs));
        } else {
            effect.ShownAlpha = static_cast<uint8_t>(ZqEffectQueue::FadeAlpha(elapsed, duration));
        }
    } else if (!keepWithoutTime && duration <= 0) {
        effect.ShownAlpha = 255;
    }
}

}  // namespace

HudEffectQueue::HudEffectQueue(ZqHud& hud) : _hud(hud) {
    Queue = hud.Win("CGUISkillForceQueue", W, H, false);
    // Its column holds only the few icons that it shows.
    ZqStacking::MarkSeeThrough(Queue->Root);
}

// Makes an icon without a sprite, which the caller sets, and a time label as its child. Wrapping
// and truncation are off, so a text wider than the label's 40 stays whole on one line.
HudEffectQueue::QIcon HudEffectQueue::QueueIcon(Element& parent, std::string name) {
    Element& rect = ZqUi::NewRect(std::move(name), parent, 0, 0, Icon, Icon);
    rect.Show<CanvasImage>(nullptr, Color::White);
    rect.HitTarget = true;
    ZqUiMouse::Of(rect);
    zq::Label& time = _hud.Ui.Label(rect, "", 0, 20, 40, 14);
    TextStyle style = time.Style();
    style.Size = 12;
    style.Alignment = TextAnchor::UpperLeft;
    style.Tint = Color::White;
    style.Wrap = false;
    style.TruncateWidth = false;
    style.TruncateHeight = false;
    time.SetStyle(style);
    time.SetEffects({{GraphicEffect::Outline, Color::Black, {1, -1}}});
    // The label lies over the lower part of the icon and must not take the hover from it.
    time.Owner()->HitTarget = false;
    return {rect, *time.Owner()};
}

// Changes the element only when its state differs, so it can be called on every update. An icon
// whose element is gone is skipped.
void HudEffectQueue::Show(const QIcon& icon, bool on) {
    if (Element* image = icon.Image.Get(); image && image->ActiveSelf() != on) image->SetActive(on);
}

void HudEffectQueue::Layout() {
    // The touch buttons take the top right: the queue goes under the gauges.
    if (_hud.TouchActive) return Queue->SetPos(TouchAt);
    // Under the radar, which is folded to a small icon or shown whole.
    const bool folded = _hud.Radar && _hud.Radar->RadarCollapsed();
    // Without a radar, folded is false and the full height is kept free.
    const float below = folded ? HudRadar::CollapsedSide : HudRadar::H;
    Queue->SetPos({_hud.SW() - W - 4, below + 4});
}

// Hides the icons but keeps them with their tip bindings for the next UpdateQueue. All tips here
// share one key, so a single call closes whichever is open.
void HudEffectQueue::Forget() {
    for (const QIcon& icon : _qIcons)
        Show(icon, false);
    for (const std::optional<QIcon>* one : {&_potion, &_race, &_mutant}) {
        if (*one) Show(**one, false);
    }
    RaceIconShown = PotionIconShown = MutantIconShown = false;
    IconsShown = 0;
    _hud.HideTip(TipKey);
}

bool HudEffectQueue::RaceEffect(const Buff* buff) {
    return buff && ZqEffectQueue::IsRaceEffect(buff->Sf);
}

// A pool icon belongs to a place, not to an effect: when an earlier buff ends, the later ones move
// up one icon. The tuple notices this, and also the same effect started anew, since its Start
// differs. The handlers are then replaced.
void HudEffectQueue::BuffTip(QIcon& icon, const Buff& buff) {
    const std::tuple<uint16_t, int, float, float> bound{buff.Code, buff.Level, buff.Start, buff.Duration};
    if (icon.Bound == bound) return;
    icon.Bound = bound;
    Element& image = *icon.Image.Get();
    ZqUiMouse& mouse = ZqUiMouse::Of(image);
    // The texts come from what the effect was when it was bound, and are built when the pointer comes.
    const SfDef* sf = buff.Sf;
    // The handlers copy these values and hold no reference to the buff, whose place in the vector
    // may change or vanish while the handlers live on.
    const int level = buff.Level;
    const double start = buff.Start, duration = buff.Duration;
    // Stays empty without a model, and the tip then leaves out the time line.
    std::function<float()> now;
    if (const Step3Model* step3 = _hud.Login().Step3) now = step3->RealNow;
    ZqHud* hud = &_hud;
    Element* at = &image;
    mouse.Enter = [hud, at, sf, level, start, duration, now](PointerEvent&) {
        std::string text = sf ? sf->Name() : ZqLang::T(900027, "Effect");
        text += "\n" + ReplaceAll(ZqLang::T(900028, "Lv %d"), "%d", std::to_string(level));
        // The cast drops the fraction: with a duration of 30, a start of 100 and a clock of 120.2,
        // 9.8 s are left and the tip says 9. It is worked out when the pointer enters.
        if (duration > 0 && now) text += "\n" + Seconds(static_cast<int64_t>(duration - (now() - start)));
        hud->ShowTip(TipKey, text, *at);
    };
    mouse.Exit = [hud](PointerEvent&) { hud->HideTip(TipKey); };
}

void HudEffectQueue::UpdateQueue(Step3Model& step3) {
    const int64_t now = Ms(step3.RealNow());
    std::vector<Buff>& buffs = step3.Effects.Buffs;
    // Points into the vector, which holds because nothing in this method adds or removes buffs. If
    // there are several race effects, the last one is shown.
    const Buff* race = nullptr;
    bool anyBuff = false, anyDebuff = false;
    // A first pass, since the column positions depend on whether both kinds are present. An effect
    // without an Sf counts as a buff.
    for (const Buff& buff : buffs) {
        if (RaceEffect(&buff)) {
            race = &buff;
            continue;
        }
        (buff.Sf && buff.Sf->BuffClass == 2 ? anyDebuff : anyBuff) = true;
    }
    QueueLayout = ZqEffectQueue::Layout(anyBuff, anyDebuff);

    Element& strip = Queue->Root;
    int buffRow = 0, debuffRow = 0;
    size_t used = 0;
    for (Buff& buff : buffs) {
        if (RaceEffect(&buff)) continue;
        const bool debuff = buff.Sf && buff.Sf->BuffClass == 2;
        const int row = debuff ? debuffRow++ : buffRow++;
        // The row is counted before this test, so the ninth and later effects of a kind are left
        // out while the other column still fills. Effects left out take no pool icon and are not
        // shaded.
        if (row >= PerColumn) continue;
        // The push may move the icons in memory, so the reference is taken after it. The tip
        // handlers hold the Element and not the QIcon, and are not affected.
        if (_qIcons.size() <= used) _qIcons.push_back(QueueIcon(strip, "fx"));
        QIcon& icon = _qIcons[used++];
        Element& image = *icon.Image.Get();
        Show(icon, true);
        CanvasImage& picture = *image.As<CanvasImage>();
        SpritePtr sprite = HudIcons::Sf(_hud.Ui.Skin, buff.Sf);
        if (picture.GetSprite() != sprite) picture.SetSprite(std::move(sprite));
        const int64_t elapsed = now - Ms(buff.Start), duration = Ms(buff.Duration);
        // Must run before the label and tint are set, as both read what it stores in the buff.
        Shade(buff, now, elapsed, duration, buff.RecordDurationMs(), false);
        zq::Label& time = *icon.Time.Get()->As<zq::Label>();
        if (time.Text() != buff.ShownText) time.SetText(buff.ShownText);
        picture.SetTint(Color(1, 1, 1, static_cast<float>(buff.ShownAlpha) / 255));
        // Row 0 starts at y 32, beneath the potion's row, and row 7 at 256, ending at 288, the
        // height H of the strip.
        ZqUi::Place(image, static_cast<float>(debuff ? QueueLayout.DebuffX : QueueLayout.BuffX),
                    Icon + Icon * static_cast<float>(row));
        BuffTip(icon, buff);
    }
    for (size_t i = used; i < _qIcons.size(); ++i)
        Show(_qIcons[i], false);
    IconsShown = static_cast<int>(used);

    std::optional<PotionEffect>& potion = step3.Inventory.Potion;
    if (potion && !_potion) _potion = QueueIcon(strip, "potion");
    PotionIconShown = potion.has_value();
    if (_potion) {
        Show(*_potion, PotionIconShown);
        if (potion) {
            Element& image = *_potion->Image.Get();
            const int64_t elapsed = now - Ms(potion->Start), duration = Ms(potion->Duration);
            // The last argument is true here, so a potion without a time text keeps the alpha it
            // had.
            Shade(*potion, now, elapsed, duration, std::max<int64_t>(0, duration), true);
            CanvasImage& picture = *image.As<CanvasImage>();
            SpritePtr sprite = HudIcons::Item(_hud.Ui.Skin, potion->Def);
            if (picture.GetSprite() != sprite) picture.SetSprite(std::move(sprite));
            picture.SetTint(Color(1, 1, 1, static_cast<float>(potion->ShownAlpha) / 255));
            zq::Label& time = *_potion->Time.Get()->As<zq::Label>();
            if (time.Text() != potion->ShownText) time.SetText(potion->ShownText);
            ZqUi::Place(image, static_cast<float>(QueueLayout.PotionX), 0);
            PotionIconPos = Queue->Pos() + Vec2(static_cast<float>(QueueLayout.PotionX), 0);
            // The item index identifies the potion, and the code field is simply 0.
            const std::tuple<uint16_t, int, float, float> bound{0, potion->ItemIndex, potion->Start, potion->Duration};
            if (_potion->Bound != bound) {
                _potion->Bound = bound;
                ZqUiMouse& mouse = ZqUiMouse::Of(image);
                ZqHud* hud = &_hud;
                Element* at = &image;
                const std::string name = potion->Name;
                const double end = potion->Start + potion->Duration;
                const std::function<float()> clock = step3.RealNow;
                mouse.Enter = [hud, at, name, end, clock](PointerEvent&) {
                    const double left = clock ? end - clock() : 0;
                    // Rounds up, unlike the buff tip: 9.2 s left reads as 10. Without a clock it
                    // reads 0.
                    hud->ShowTip(TipKey, name + "\n" + Seconds(static_cast<int64_t>(std::ceil(left))), *at);
                };
                mouse.Exit = [hud](PointerEvent&) { hud->HideTip(TipKey); };
            }
        }
    }

    // Hangs on the HUD's root and not on the strip, because it follows the gauge and not the
    // queue's place.
    if (race && !_race) {
        _race = QueueIcon(*_hud.Root(), "CGUISkillForceQueue race effect");
        _race->Time.Get()->SetActive(false);
    }
    RaceIconShown = race != nullptr;
    if (_race) {
        Show(*_race, RaceIconShown);
        if (race) {
            Element& image = *_race->Image.Get();
            CanvasImage& picture = *image.As<CanvasImage>();
            SpritePtr sprite = HudIcons::Sf(_hud.Ui.Skin, race->Sf);
            if (picture.GetSprite() != sprite) picture.SetSprite(std::move(sprite));
            picture.SetTint(Color::White);
            const glm::vec2 at = ZqEffectQueue::RaceEffectPos(_hud.Gauges->Gauge->Pos());
            RaceIconPos = {at.x, at.y};
            ZqUi::Place(image, at.x, at.y);
            BuffTip(*_race, *race);
        }
    }
    // Comes last because the mutant icon moves aside when the race icon is shown.
    UpdateMutantDebuff(RaceIconShown);
}

void HudEffectQueue::UpdateMutantDebuff(bool raceShown) {
    const HudLogin& login = _hud.Login();
    const ZqMutant* mutant = login.Mutant ? login.Mutant() : nullptr;
    const bool on = mutant && mutant->DebuffNow();
    if (on && !_mutant) {
        _mutant = QueueIcon(*_hud.Root(), "mutant debuff");
        _mutant->Time.Get()->SetActive(false);
        Element& image = *_mutant->Image.Get();
        ZqUiMouse& mouse = ZqUiMouse::Of(image);
        ZqHud* hud = &_hud;
        Element* at = &image;
        mouse.Enter = [hud, at](PointerEvent&) {
            // The model is asked for again at each hover instead of being captured, so the tip
            // reads the one that is current then.
            const HudLogin& now = hud->Login();
            const ZqMutant* model = now.Mutant ? now.Mutant() : nullptr;
            if (model) hud->ShowTip(TipKey, model->DebuffTip(), *at, at->As<CanvasImage>()->GetSprite());
        };
        mouse.Exit = [hud](PointerEvent&) { hud->HideTip(TipKey); };
    }
    if (!_mutant) return;
    Show(*_mutant, on);
    MutantIconShown = on;
    if (!on) return;
    // The table is searched once, even if nothing matches. The first race effect with "scar" in
    // its English name, in either case, lends its icon. The pointer refers to the table's own
    // entry, which must therefore stay in place.
    if (!_mutantSfLooked) {
        _mutantSfLooked = true;
        for (const SfDef& sf : ZqStep3Data::SfList(0)) {
            if (ZqEffectQueue::IsRaceEffect(&sf) && ToLower(sf.NameEn).find("scar") != std::string::npos) {
                _mutantSf = &sf;
                break;
            }
        }
    }
    Element& image = *_mutant->Image.Get();
    CanvasImage& picture = *image.As<CanvasImage>();
    // Tried again on each update until a sprite is there; meanwhile the tint below gives a plain
    // reddish square.
    if (!picture.GetSprite() && _mutantSf) picture.SetSprite(HudIcons::Sf(_hud.Ui.Skin, _mutantSf));
    picture.SetTint(picture.GetSprite() ? Color::White : Color{0.75f, 0.2f, 0.15f, 0.9f});
    glm::vec2 at = ZqEffectQueue::RaceEffectPos(_hud.Gauges->Gauge->Pos());
    // One icon width of 32 and a gap of 2, to clear the race icon.
    if (raceShown) at.x += 34;
    MutantIconPos = {at.x, at.y};
    ZqUi::Place(image, at.x, at.y);
}

}  // namespace zq
