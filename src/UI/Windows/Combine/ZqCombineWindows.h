#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Character/ItemBag.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqSpriteRef.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class CanvasImage;
class CombineModel;
class Label;
class Step3Model;
struct InvItem;

/// The combine window with its five material slots, the combine button and the animation over them, and the result
/// window that lists what the combination gave, six to a page, for the player to choose from or to take. A view over
/// the combine model, which it reaches through a provider: every frame `Update` shows, hides and redraws both windows
/// from the model. Slot clicks go to the model, button presses out through `Requests`. Owned by the combine topic of
/// the login, built once.
class ZqCombineWindows {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    static constexpr int Pack = 27;
    static constexpr float AnimFps = 5;
    static constexpr int AnimFrames = 7;
    static constexpr float W = 228, H = 307, ResultW = 462, ResultH = 235;
    static constexpr float SlotSize = 33, CellSize = 64;
    static constexpr ZqSpriteRef Back{27, 0, 0}, ResultBack{27, 0, 1}, CounterBack{27, 0, 2}, SmallStrip{27, 2, 0},
        BigStrip{27, 2, 1}, Selected{6, 0, 12};
    static constexpr int TextTitle = 2385, TextChoose = 2381, TextSuccess = 2382, TextFooter = 1080,
                         TextDestroyed = 2597, TextDeselect = 2383, TextNumber = 2384, TextFailure = 2546,
                         TextContinue = 2598, TextOk = 106, TextFooterChoose = 2379, TextFooterTaken = 2380,
                         TextStorage = 2250;
    static constexpr int ClickSound = 273002, ShowSound = 273000, HideSound = 273001;

    struct Requests {
        Hook<void()> Close;
        Hook<void()> Press;
        Hook<void(bool again)> Accept;
        /// The bag item held on the cursor, null when none; and whether anything else is held.
        Hook<HeldItem()> Held;
        Hook<bool()> HoldingOther;
        Hook<void()> DropHeld;
        /// A line in the system log.
        Hook<void(const std::string&)> Say;
        ZqTips Tips;
    };
    struct Providers {
        Hook<CombineModel*()> Model;
        Hook<const Step3Model*()> Character;
        /// The real time since start-up, in seconds.
        Hook<double()> Now;
    };

    ZqCombineWindows(ZqUi& ui, Element& root, Providers providers, Requests requests);
    ~ZqCombineWindows();
    ZqCombineWindows(const ZqCombineWindows&) = delete;
    ZqCombineWindows& operator=(const ZqCombineWindows&) = delete;

    void Update();
    void ClickSlot(int k);
    void RightSlot(int k);
    void ClickItem(int k);
    /// The display item of result cell k on the shown page, or none.
    std::shared_ptr<InvItem> ItemAt(int k) const;
    bool CombineVisible() const { return _combine->Visible(); }
    bool ResultVisible() const { return _result->Visible(); }
    int Page() const { return _page; }
    int Pages() const;
    CombineModel* M() const { return _providers.Model ? _providers.Model() : nullptr; }
    /// The last quantity box opened by putting a stack.
    std::shared_ptr<ZqUiKit::NumInput> Quantity;

    /// Cuts a sprite into n pieces side by side; none without the sprite or its picture.
    static std::vector<SpritePtr> Strip(const SpritePtr& sprite, int n);
    /// The animation frame at `now` of an animation that ends at `until`.
    static int FrameAt(double now, double until);

    Element& CombineRoot() const { return _combine->Root; }
    Element& ResultRoot() const { return _result->Root; }
    Element* SlotRect(int k) const { return k >= 0 && k < 5 ? _slots[k] : nullptr; }
    Element* ItemRect(int k) const { return k >= 0 && k < 6 ? _items[k] : nullptr; }
    Element* CombineButton() const { return _button; }
    Element* ContinueButton() const { return _continue; }
    Element* OkButton() const { return _ok; }
    Element* NextButton() const { return _next; }
    const ZqIconCell& SlotCell(int k) const { return *_slotCells[k]; }
    const ZqIconCell& ItemCell(int k) const { return *_itemCells[k]; }
    bool Animating() const { return _animating; }
    std::string CounterText() const;
    std::string FooterText() const;
    std::string PageText() const;
    bool Shown(const char* name) const;
    bool MarkShown(int k) const;

private:
    void Build();
    void BuildResult();
    Element& Slot(Element& parent, std::string name, float x, float y, float w, std::unique_ptr<ZqIconCell>& cell);
    Element& TextButton(Element& parent, float x, float y, const std::string& label, std::function<void()> action);
    void PutHeld(int k, const HeldItem& item, double now);
    void Draw(CombineModel& model, double now);
    void DrawResult(CombineModel& model);
    std::string SlotTip(const InvItem* item) const;
    double Now() const;

    ZqUi& _ui;
    Element& _root;
    Providers _providers;
    Requests _ask;
    std::unique_ptr<ZqUiWindow> _combine, _result;
    Element* _button = nullptr;
    CanvasImage* _big = nullptr;
    CanvasImage* _small = nullptr;
    std::array<Element*, 5> _slots{};
    std::array<std::unique_ptr<ZqIconCell>, 5> _slotCells;
    std::vector<SpritePtr> _bigFrames, _smallFrames;
    std::array<Element*, 6> _items{};
    std::array<std::unique_ptr<ZqIconCell>, 6> _itemCells;
    std::array<CanvasImage*, 6> _marks{};
    Label *_choose = nullptr, *_success = nullptr, *_footer = nullptr, *_destroyed = nullptr, *_deselect = nullptr,
          *_number = nullptr, *_counter = nullptr, *_failure = nullptr, *_pageText = nullptr;
    Element* _counterBox = nullptr;
    Element *_prev = nullptr, *_next = nullptr, *_continue = nullptr, *_ok = nullptr;
    int _page = 0;
    bool _animating = false;
    bool _buttonOn = true;
    bool _buttonSet = false;
};

}  // namespace zq
