#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Render/Overlay.h"

namespace zq {

class Engine;
class EventSystem;
class FontLibrary;
class InputSystem;

/// Counters of the canvas's work, for tests and budgets.
struct CanvasStats {
    int64_t Placed = 0;     ///< elements whose place was worked out
    int64_t Meshed = 0;     ///< meshes built
    int64_t Assembled = 0;  ///< times the overlay list was put together
    int64_t Patched = 0;    ///< times changed meshes were copied over their old place in it
    int64_t Destroyed = 0;  ///< elements freed at the end of a frame
};

/// Every canvas of the program, the fonts, the event system, and the frame steps that run them: pointer events in
/// the input phase, ticks, then layout and the overlay list in the canvas phase; what was destroyed is freed at the
/// end of the frame. One at a time, on the main thread. Without an engine, a test runs the steps itself.
class CanvasSystem {
public:
    CanvasStats Stats;

    /// Unattached: `Frame` runs a frame's steps, and the overlay goes to `Overlay()`.
    explicit CanvasSystem(InputSystem* input = nullptr);
    /// Runs in the engine's frames and fills its graphics' overlay.
    CanvasSystem(Engine& engine, InputSystem& input);
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;
    ~CanvasSystem();

    static CanvasSystem& Current();
    static bool Exists();

    Canvas& Create(std::string name, int sortOrder = 0);
    /// Frees it with its elements at the end of the frame.
    void Destroy(Canvas& canvas);
    Canvas* FindCanvas(std::string_view name) const;
    /// "Canvas/Child/Child".
    Element* Find(std::string_view path) const;
    /// Lowest sort order first; of equal ones, the older first.
    std::vector<Canvas*> Canvases() const;

    EventSystem& Events() const { return *_events; }
    /// Null when unattached and made without one.
    InputSystem* Input() const { return _input; }
    FontLibrary& Fonts() const { return *_fonts; }

    Vec2i ScreenSize() const { return _screen; }
    /// Seconds, as of this frame's events.
    double Now() const { return _now; }
    void SetScreenSize(Vec2i pixels);

    // The steps of a frame, for an unattached system.

    /// Pointer events, then ticks, layout and the overlay, then freeing.
    void Frame(double now);
    void RunEvents(double now);
    void RunTicks();
    /// Lays every canvas out and puts the overlay list together when anything changed.
    void Draw();
    void FreeDestroyed();
    const OverlayList& Overlay() const { return *_overlay; }

    // For elements.

    void Bury(std::unique_ptr<Element> element);
    void Watch(Element& element);
    void MarkOrder() { _orderDirty = _listStale = true; }
    void Remeshed(Element& element) { _remeshed.push_back(&element); }
    /// Runs after the layout pass of this frame, when the tree may change again.
    void Later(std::function<void()> work) { _later.push_back(std::move(work)); }
    /// The top elements of what is drawn, lowest sort order first: canvas roots and elements with an order of their
    /// own.
    const std::vector<const Element*>& Layers();

private:
    struct Layer;

    void BuildLayers();
    void Assemble();
    /// Copies the new meshes over the old ones in the list; false when one changed its size or textures.
    bool Patch();
    void RemeshTexts(Element& element);
    void AppendLayer(const Element& top, bool isTop);

    std::vector<std::unique_ptr<Canvas>> _canvases;
    std::vector<std::unique_ptr<Canvas>> _deadCanvases;
    std::vector<std::unique_ptr<Element>> _graveyard;
    std::vector<ElementHandle> _watched;
    std::vector<const Element*> _layers;
    std::vector<Element*> _remeshed;
    std::vector<std::function<void()>> _later;
    std::unique_ptr<FontLibrary> _fonts;
    std::unique_ptr<EventSystem> _events;
    OverlayList _ownOverlay;
    OverlayList* _overlay = &_ownOverlay;
    InputSystem* _input;
    Vec2i _screen{1280, 720};
    double _now = 0;
    bool _orderDirty = true;
    // Apart from the order: hit tests rebuild the layers between frames, and the list must still be put together
    // again after an element was shown, hidden or moved in the tree.
    bool _listStale = true;
    std::vector<Subscription> _subscriptions;
};

}  // namespace zq
