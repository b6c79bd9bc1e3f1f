#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Character/ItemBag.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class CanvasImage;
class Label;
class Step3Model;
class ZqUi;
class ZqUiWindow;
struct ZqAnimusState;

/// The animus companion's two windows: the recall window, a resizable scrolling list of the player's animus items
/// from which one is summoned or the summoned one sent home, and the control panel shown while an animus is out,
/// with its gauges, name and a slide-out strip of three commands. Both read the shared animus state and the
/// character model and send nothing: a right click on a row and a command go to their owner through delegates.
/// Made once by the animus feature and kept; rows are made on demand and never destroyed.
class ZqWindows6 {
public:
    static constexpr float RecallW = 228, RecallH = 395, EntryH = 56, ListInsetH = 54, BoardInset = 3, BoardLine = 1;
    static constexpr float MinRecallHeight = 173;
    static constexpr float MobW = 201, MobH = 52, StripW = 90, StripH = 30;
    static constexpr ZqSpriteRef Digits{1, 7, 3};
    static constexpr float GlyphW = 7, GlyphH = 9;
    static constexpr int TitleText = 195;
    static constexpr std::array<int, 3> CommandTips = {974, 975, 925};
    static constexpr float StripOpenRate = 5, StripCloseRate = 6.6666665f;

    /// What row i shows; all empty for a row that does not exist.
    struct EntryTexts {
        std::string Name, Level, Hp, Fp, Exp;
        Color Back = Color::Clear;
    };
    struct Entry {
        int Serial = -1;
        Element* Root = nullptr;
        Element* HpText = nullptr;
        Element* FpText = nullptr;
        Element* ExpText = nullptr;
        Element* Back = nullptr;
        CanvasImage* Icon = nullptr;
        CanvasImage* Hp = nullptr;
        CanvasImage* Fp = nullptr;
        CanvasImage* Exp = nullptr;
        Element* ExpBack = nullptr;
        Label* Name = nullptr;
        Label* Level = nullptr;
        std::string HpS, FpS, ExpS;
    };
    struct ThumbPlace {
        float Range = 0, Height = 0, Top = 0;
    };

    ZqWindows6(ZqUi& ui, Element& root, std::shared_ptr<ZqAnimusState> state);
    ~ZqWindows6();
    ZqWindows6(const ZqWindows6&) = delete;
    ZqWindows6& operator=(const ZqWindows6&) = delete;

    Hook<const Step3Model*()> Step3{"ZqWindows6.Step3"};
    Hook<void(int)> RightClicked{"ZqWindows6.RightClicked"};
    Hook<void(int)> Command{"ZqWindows6.Command"};
    Hook<void(const void*, std::string_view, std::string_view, const Element&, SpritePtr)> ShowTip{
        "ZqWindows6.ShowTip"};
    Hook<void(const void*, std::string_view)> HideTip{"ZqWindows6.HideTip"};
    /// Unscaled seconds since start-up, for a tick without its own frame time.
    Hook<double()> Now{"ZqWindows6.Now"};

    void ShowRecall(bool on);
    bool RecallVisible() const;
    void ShowMob(bool on);
    bool MobVisible() const;
    /// Each frame; a negative `dt` takes the time since the last tick from `Now`.
    void Tick(float dt);
    void Refresh(bool force);
    void LayoutRecall();
    void SetRecallHeight(float h);
    void ScrollRecall(float px);
    void HoverToggle(bool on) { _stripWant = on; }

    const ZqAnimusState& State() const { return *_state; }
    Element& RecallRoot() const { return *_recall; }
    float RecallHeight() const { return _height; }
    float RecallScroll() const { return _scroll; }
    std::vector<int> RecallSerials() const;
    EntryTexts EntryOf(size_t i) const;
    const Entry* Row(size_t i) const { return i < _entries.size() ? &_entries[i] : nullptr; }
    Element& MobRoot() const { return *_mob; }
    bool StripOpen() const { return _stripWant; }
    float StripOut() const { return _stripOpen; }
    const std::array<std::string, 5>& MobTexts() const { return _mobTexts; }
    Element* CommandButton(int k) const { return k >= 0 && k < 3 ? _commands[static_cast<size_t>(k)] : nullptr; }
    Element* CloseButton() const { return _close; }
    Element* Toggle() const { return _toggle; }
    Element* ScrollBar() const { return _bar; }
    Element* Grip() const { return _grip; }
    float MobExpFill() const;
    float MobExpLine() const;

    static ThumbPlace Thumb(float content, float viewH, float barH, float pos);
    static std::array<Vec4, 4> BoardLineRects(float w, float h, float m, float b);
    /// min(99.99, r x 100) with two decimals and "%".
    static std::string ExpPercent(double r);
    /// The character model's item of that serial when it lies with the animus items.
    HeldItem ItemOf(int serial) const;

private:
    void BuildRecall();
    void BuildMob();
    void MakeEntry();
    void ShowEntryTip(size_t i);
    void HideEntryTip(size_t i);
    void DrawDigits(Element& rect, std::string_view text, std::string_view align, const Color* tint);
    void TickMob();
    void TickStrip(float dt);
    std::string EntryTipKey(size_t i) const;

    ZqUi& _ui;
    Element& _root;
    std::shared_ptr<ZqAnimusState> _state;
    /// The two windows' layouts, which place their frames, buttons and bars.
    std::unique_ptr<ZqUiWindow> _recallLayout, _mobLayout;
    ElementHandle _recall, _mob;
    Element* _list = nullptr;
    Element* _inner = nullptr;
    Element* _grip = nullptr;
    float _gripX = 5;
    Element* _bar = nullptr;
    Element* _thumb = nullptr;
    Element* _board = nullptr;
    Element* _down = nullptr;
    Element* _close = nullptr;
    std::array<Element*, 4> _lines{};
    std::vector<Entry> _entries;
    int _seenVersion = -1;
    float _height = RecallH;
    float _scroll = 0;
    int64_t _frames = 0;
    double _lastNow = -1;

    Element* _strip = nullptr;
    Element* _toggle = nullptr;
    std::array<Element*, 3> _commands{};
    Element* _mobLevel = nullptr;
    Element* _mobHpText = nullptr;
    Element* _mobFpText = nullptr;
    Element* _mobExpText = nullptr;
    CanvasImage* _mobHp = nullptr;
    CanvasImage* _mobFp = nullptr;
    CanvasImage* _mobExp = nullptr;
    Element* _mobExpSub = nullptr;
    Label* _mobName = nullptr;
    float _stripOpen = 0;
    bool _stripWant = false;
    std::array<std::string, 5> _mobTexts;
};

}  // namespace zq
