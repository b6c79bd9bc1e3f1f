#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "UI/Touch/ZqTouchArt.h"
#include "UI/Touch/ZqTouchLayout.h"

namespace zq {

class Canvas;
class CanvasImage;
class CanvasSystem;
class Element;
class Label;
class ZqTouchLayoutEditor;
class ZqTouchTutorial;

/// The touch buttons as they are drawn: round buttons for attack, targets, loot, the menu, the slot lock, the three
/// potions, ten skill slots and a bar of nine, plus the floating stick, the dragged slot's ghost and the revive
/// button. Everything is measured in millimetres of the physical screen on two canvases of their own, "ZqTouch" under
/// the HUD and "ZqTouchTop" over it, placed from the stored layout of the current profile. What the buttons show
/// comes from `Sources` every frame; touches are the gesture machine's. The touch feature owns one.
class ZqTouchControls {
public:
    static constexpr float LongPressSec = 0.45f;
    static constexpr float TapSlopMm = 3;
    static constexpr float SlotDragMm = 5;
    static constexpr float StickRadiusMm = 10;
    static constexpr float StickZone = 0.4f;
    static constexpr float TrHandleMm = 6.5f;
    /// How near the handle's centre a touch takes it.
    static constexpr float TrHandleReachMm = 4.25f;
    static constexpr std::string_view SlotLockPref = "zq.touch.slotlock";
    static constexpr int SortOrder = 9;
    static constexpr int TopSortOrder = 30;
    static constexpr Vec2 ReviveMm{46, 12};
    /// Above the finger, so that the dragged slot stays in sight.
    static constexpr float GhostLiftMm = 5.74f;
    static constexpr float GhostMm = 8.2f;
    /// Icon inset without a round icon shader: the rim hides the icon's square corners.
    static constexpr float IconInset = 0.58f;

    static constexpr Color BtnFill{0.04f, 0.05f, 0.07f, 0.34f};
    static constexpr Color EmptyFill{0.04f, 0.05f, 0.07f, 0.16f};
    static constexpr Color AttackFill{0.30f, 0.07f, 0.05f, 0.42f};
    static constexpr Color AttackRim{0.22f, 0.05f, 0.04f, 0.95f};
    static constexpr Color RimColor{0.04f, 0.05f, 0.07f, 0.92f};
    static constexpr Color RingColor{0.90f, 0.88f, 0.80f, 0.16f};
    static constexpr Color PcTitle{0.96f, 0.84f, 0.52f, 1};
    static constexpr Color PcText{0.93f, 0.90f, 0.82f, 1};
    static constexpr Color EnemyTint{1, 0.62f, 0.55f, 1};

    /// What the buttons show, asked every frame; the touch topic of the login binds each.
    struct Sources {
        /// The current hot-bar page 0 to 4, or none without a character.
        Hook<std::optional<int>()> LinkPage{"ZqTouchControls.Sources.LinkPage"};
        /// The icon of an absolute quick slot with its cooldown share and whether it is dimmed; none for empty.
        Hook<SpritePtr(int slot, float& cd, bool& dim)> SlotIcon{"ZqTouchControls.Sources.SlotIcon"};
        /// The potion that a potion button of kind 0 to 2 would use: its icon, its cooldown share and the count of
        /// all such potions in the bag; none without one.
        Hook<SpritePtr(int kind, float& cd, int& count)> Potion{"ZqTouchControls.Sources.Potion"};
        /// The worn weapon's icon, or none.
        Hook<SpritePtr()> Weapon{"ZqTouchControls.Sources.Weapon"};
        /// Game text by number (the revive caption), empty when there is none.
        Hook<std::string(int id)> GameText{"ZqTouchControls.Sources.GameText"};
        /// A line in the system log: the slot lock's messages and hints.
        Hook<void(const std::string&)> Say{"ZqTouchControls.Sources.Say"};
        /// Hides the quick menu: the layout editor and the tutorial close it as they start.
        Hook<void()> CloseMenu{"ZqTouchControls.Sources.CloseMenu"};
    };

    /// One touch button.
    struct Btn {
        std::string Id;
        /// The index of its control in `Layout.Controls`, -1 when the layout has none. An index and not a pointer,
        /// so that a layout that is replaced in the middle of a frame leaves nothing dangling.
        int Control = -1;
        ElementHandle Rt;
        CanvasImage* Bg = nullptr;
        CanvasImage* Icon = nullptr;
        CanvasImage* Rim = nullptr;
        CanvasImage* Ring = nullptr;
        CanvasImage* Cd = nullptr;
        Label* Caption = nullptr;
        Label* Count = nullptr;
        bool Pressed = false;
        /// Centre in overlay millimetres, from the bottom left.
        Vec2 At{0};
        float Size = 0;
        bool Shown = false;
        // What was last applied, so that a steady frame changes nothing.
        const Sprite* ShownIcon = nullptr;
    };

    /// The screen's density to measure by: the reported one, or 400 on a phone and 96 elsewhere when none is.
    static float DpiOr(float reported, bool phone);

    /// `dpi` of the screen; not above 0 takes 400 on a phone and 96 elsewhere. The font may be null.
    ZqTouchControls(CanvasSystem& canvases, float dpi, bool phone, FontPtr font, Sources sources);
    ~ZqTouchControls();
    ZqTouchControls(const ZqTouchControls&) = delete;
    ZqTouchControls& operator=(const ZqTouchControls&) = delete;

    /// The button ids in creation order, which breaks ties between buttons.
    static const std::vector<std::string>& ButtonIds();
    /// The number behind a leading "slot", -1 otherwise.
    static int SlotOf(std::string_view id);
    /// The number behind a leading "bar" for ids of at least four characters, -1 otherwise.
    static int BarOf(std::string_view id);
    static bool Glyph(std::string_view id);
    /// The absolute quick slot that a slot or bar button uses, -1 for any other id.
    int LinkOf(std::string_view id) const;
    /// The page that the bar shows: the one after the current.
    int BarPage() const;
    /// "2-1" for the first bar slot while page 0 is current.
    std::string BarLabel(int index) const;
    static std::string ButtonName(std::string_view id);

    // Units.
    float Ppm() const { return _ppm; }
    Vec2 ToMm(Vec2 px) const { return px / _ppm; }
    float Mm(Vec2 a, Vec2 b) const;
    /// Millimetres a HUD unit.
    float HudMm() const { return HudScale / _ppm; }
    /// Pixels a HUD unit: the HUD's scale, 1 without it.
    float HudScale = 1;

    // The stored layout.
    ZqTouchLayout Defaults(std::string_view profile) const;
    void LoadLayout();
    void SaveLayout() const;
    void SwitchProfile(std::string_view profile);
    const std::string& Profile() const { return _profile; }
    ZqTouchLayout Layout;

    /// Every frame: places the buttons again when the screen or the layout changed. `safePx` is the safe area in
    /// pixels from the bottom left.
    void UpdateScreen(Vec2i screen, Rect safePx);
    void MarkDirty() { _layoutDirty = true; }
    /// Shows the buttons' canvas; touched only on a change.
    void SetShown(bool shown);
    bool Shown() const { return _shown; }

    /// The per-frame contents in the world.
    void Refresh();
    /// Outside the world for the environment bench's picture: placeholder captions.
    void RefreshPreview();
    /// Shown also outside the world, with the preview's captions there: the environment bench's picture.
    bool Preview = false;

    /// The button under a pixel by the normalised distance to its centre, the earlier one on a tie; -1 for none.
    int HitButton(Vec2 px) const;
    std::vector<Btn>& Buttons() { return _btns; }
    const std::vector<Btn>& Buttons() const { return _btns; }
    int IndexOf(std::string_view id) const;

    // The stick, in millimetres.
    void ShowStick(Vec2 centreMm);
    void MoveStick(Vec2 centreMm, Vec2 knobMm);
    void HideStick();
    Vec2 StickCentre() const { return _stickCentre; }
    bool StickShown() const;

    // The ghost of a dragged slot.
    void ShowGhost(SpritePtr icon, Vec2 fingerMm);
    void MoveGhost(Vec2 fingerMm);
    void HideGhost();
    bool GhostShown() const;
    Vec2 GhostAt() const;

    // The revive button.
    void SetReviveOffered(bool offered);
    bool OverRevive(Vec2 px) const;
    bool ReviveShown() const { return _reviveShown; }

    /// Flips the slot lock, saves it and says what it now does.
    void ToggleSlotLock();
    /// Says once, until the lock is next toggled, that the slots are locked.
    void HintSlots();
    bool SlotLock = true;
    /// The layout editor is on: the interface is unlocked.
    bool Editing = false;

    // The layout editor and the first-time tutorial, each a class of its own.
    /// The quick menu's "Customize interface": unlocks the interface for editing.
    void OpenLayoutEditor();
    /// The quick menu's "Tutorial": from its first step, also after it was finished.
    void OpenTutorial();
    ZqTouchLayoutEditor& Editor() const { return *_editor; }
    ZqTouchTutorial& Tutorial() const { return *_tutorial; }
    /// HUD-unit rectangles covered by the buttons of the top-left and top-right corners, none without such buttons.
    std::optional<Rect> TopLeftHud, TopRightHud;
    /// The same for every button of the bottom-right corner, the bar's too: what a HUD window at the right edge
    /// above the hot bar's place would cover.
    std::optional<Rect> BottomRightHud;
    /// Where a HUD window of height `h` at the screen's right edge has its top so that it stands 6 units above the
    /// bottom-right buttons and 6 below the top-right ones; none without bottom-right buttons or without such room.
    std::optional<float> AboveBottomRightHud(float h) const;
    /// The attack button's HUD-unit rectangle, none without it.
    std::optional<Rect> AttackHud;
    /// The lowest bottom of a HUD window that stands 6 units above the attack button; none without the button.
    std::optional<float> AboveAttackHud() const;
    /// Placements, for tests and the bench: a steady frame must not place again.
    int Placements = 0;
    Rect SafeMm() const { return _safeMm; }
    Vec2i Screen() const { return _screen; }
    const ZqTouchArt& Art() const { return _art; }

    // The quest tracker's handle, beside the tracker's head bar.
    /// `barHud` is the head bar in HUD units, none while the tracker is hidden.
    void PlaceTrackerHandle(std::optional<Rect> barHud, bool collapsed);
    bool OverTrackerHandle(Vec2 px) const;
    bool TrackerHandleShown() const { return _trHandleShown; }
    Vec2 TrackerHandleAt() const;
    /// The handle's side in HUD units, which the tracker's head bar is at least.
    float TrackerHandleHud() const { return TrHandleMm / HudMm(); }

    // Builders on the two canvases, in millimetres from the parent's bottom left.
    Element& Root();
    Element& TopRoot();
    Element& NewRect(std::string name, Element& parent);
    CanvasImage& NewImage(std::string name, Element& parent, SpritePtr sprite, Color colour);
    Label& NewText(std::string name, Element& parent, float mm, float boxW, float boxH);

private:
    // They draw with the view's element builders on its top canvas.
    friend class ZqTouchLayoutEditor;
    friend class ZqTouchTutorial;

    void BuildButtons();
    void BuildStick();
    void BuildGhost();
    void BuildRevive();
    void BuildTrackerHandle();
    void FitOnScreen(ZqTouchLayout& layout) const;
    void PlaceButtons();
    /// Every button's control index still names its own control.
    bool Placed() const;
    void SetIcon(Btn& b, const SpritePtr& icon, float cd, bool dim);
    void LockGlyph(Btn& b);
    void Say(const std::string& text) const;
    /// Hides the quick menu, when there is one.
    void CloseMenu() const;
    static void Stretch(Element& rect, float k);

    CanvasSystem& _canvases;
    bool _phone;
    float _ppm;
    FontPtr _font;
    Sources _sources;
    ZqTouchArt _art;
    Canvas* _canvas = nullptr;
    Canvas* _top = nullptr;
    std::string _profile = "farm";
    bool _layoutDirty = true;
    bool _shown = true;
    Vec2i _screen{0};
    Rect _safeMm;
    std::vector<Btn> _btns;
    ElementHandle _stickBase, _stickKnob, _ghost, _revive;
    Vec2 _stickCentre{0};
    bool _reviveShown = false;
    std::unique_ptr<ZqTouchLayoutEditor> _editor;
    std::unique_ptr<ZqTouchTutorial> _tutorial;
    ElementHandle _trHandle;
    CanvasImage* _trHandleGlyph = nullptr;
    bool _trHandleShown = false;
    bool _hintSlots = false;
};

}  // namespace zq
