/*
 * Owns the canvases and turns their element trees into one overlay list, frame by frame. RunEvents
 * lays out and hands input to the event system, RunTicks calls the Tick handlers, Draw lays out
 * again and writes the list, and FreeDestroyed releases what was destroyed meanwhile. Draw first
 * tries Patch, which copies changed vertices over their old place, and falls back on Assemble,
 * which rewrites the list from the sorted layers. Two flags steer this: _orderDirty asks for new
 * layers, _listStale for a new list.
 */
#include "Engine/Canvas/CanvasSystem.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "Base/Console.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"

namespace zq {
namespace {

CanvasSystem* current = nullptr;

// A mesh without a texture fits beside any other, so null on either side counts as a match; only
// two different textures keep meshes apart.
bool SameOrNone(const TexturePtr& a, const TexturePtr& b) {
    return !a || !b || a == b;
}

}  // namespace

CanvasSystem::CanvasSystem(InputSystem* input)
    : _fonts(std::make_unique<FontLibrary>()), _events(std::make_unique<EventSystem>(*this)), _input(input) {
    // When this throws, the destructor does not run, so the system already registered stays the
    // current one.
    if (current) throw std::logic_error("there is a canvas system already");
    current = this;
}

CanvasSystem::CanvasSystem(Engine& engine, InputSystem& input) : CanvasSystem(&input) {
    _overlay = &engine.GetGraphics().Overlay;
    _screen = engine.GetWindow().Size();
    _subscriptions.push_back(engine.On(FramePhase::Input, [this, &engine] {
        SetScreenSize(engine.GetWindow().Size());
        RunEvents(engine.RealTime());
        RunTicks();
    }));
    _subscriptions.push_back(engine.On(FramePhase::Canvas, [this] { Draw(); }));
    _subscriptions.push_back(engine.On(FramePhase::EndOfFrame, [this] { FreeDestroyed(); }));
}

CanvasSystem::~CanvasSystem() {
    // The engine's callbacks capture this, so they go before any member they use.
    _subscriptions.clear();
    // Handlers may hold handles to elements; the elements go before the fonts that their labels use.
    _events.reset();
    _canvases.clear();
    _deadCanvases.clear();
    _graveyard.clear();
    if (_overlay != &_ownOverlay) *_overlay = {};
    current = nullptr;
}

CanvasSystem& CanvasSystem::Current() {
    if (!current) throw std::logic_error("there is no canvas system");
    return *current;
}

bool CanvasSystem::Exists() {
    return current != nullptr;
}

Canvas& CanvasSystem::Create(std::string name, int sortOrder) {
    _canvases.push_back(std::unique_ptr<Canvas>(new Canvas(*this, std::move(name), sortOrder)));
    MarkOrder();
    return *_canvases.back();
}

void CanvasSystem::Destroy(Canvas& canvas) {
    const auto found = std::ranges::find_if(_canvases, [&](const auto& held) { return held.get() == &canvas; });
    if (found == _canvases.end()) return;
    // Each element has handles of its own, so the whole tree is retired, inactive elements too,
    // before the canvas itself.
    const auto retire = [](auto& self, Element& element) -> void {
        element.Retire();
        for (size_t i = 0; i < element.ChildCount(); ++i)
            self(self, element.Child(i));
    };
    retire(retire, canvas.Root());
    canvas.Retire();
    _deadCanvases.push_back(std::move(*found));
    _canvases.erase(found);
    MarkOrder();
}

Canvas* CanvasSystem::FindCanvas(std::string_view name) const {
    const auto found = std::ranges::find_if(_canvases, [&](const auto& canvas) { return canvas->Name == name; });
    return found == _canvases.end() ? nullptr : found->get();
}

Element* CanvasSystem::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    Canvas* canvas = FindCanvas(path.substr(0, slash));
    if (!canvas) return nullptr;
    return slash == std::string_view::npos ? &canvas->Root() : canvas->Root().Find(path.substr(slash + 1));
}

std::vector<Canvas*> CanvasSystem::Canvases() const {
    std::vector<Canvas*> all;
    for (const auto& canvas : _canvases)
        all.push_back(canvas.get());
    // Of equal orders the older canvas first; canvases are kept in the order they were made.
    std::vector<std::pair<int, size_t>> keys;
    // The index breaks ties: orders 5, 0, 5 give the pairs (5,0), (0,1), (5,2), which sort to
    // canvases 1, 0, 2.
    for (size_t i = 0; i < all.size(); ++i)
        keys.emplace_back(all[i]->SortOrder(), i);
    std::ranges::sort(keys);
    std::vector<Canvas*> sorted;
    for (const auto& [order, index] : keys)
        sorted.push_back(all[index]);
    return sorted;
}

void CanvasSystem::SetScreenSize(Vec2i pixels) {
    _screen = glm::max(pixels, Vec2i(1));
}

void CanvasSystem::Frame(double now) {
    RunEvents(now);
    RunTicks();
    Draw();
    FreeDestroyed();
}

void CanvasSystem::RunEvents(double now) {
    _now = now;
    // Without input only the clock moves; Draw does the layout later.
    if (!_input) return;
    // Hits need this frame's places: a window made in the last frame's handlers is hit in this one.
    for (const auto& canvas : _canvases)
        canvas->Layout();
    _events->Process(*_input, now);
}

void CanvasSystem::RunTicks() {
    std::erase_if(_watched, [](const ElementHandle& element) { return !element; });
    // A tick may add elements that want ticks; they start in the next frame.
    for (size_t i = 0, count = _watched.size(); i < count; ++i) {
        // An earlier tick in this loop may have destroyed it, so the handle is asked again.
        // Inactive elements are skipped but stay watched.
        Element* element = _watched[i].Get();
        if (!element || !element->_handlers || !element->_handlers->Tick || !element->IsActive()) continue;
        // Moved out while it runs, so that it may set a new tick or destroy its element; moving allocates nothing.
        std::function<void()>& slot = element->_handlers->Tick;
        std::function<void()> tick = std::move(slot);
        RunGuarded("canvas tick", tick);
        // A tick set meanwhile wins over the old one. The slot can still be written after the tick
        // destroyed its element, whose memory lasts until FreeDestroyed.
        if (!slot) slot = std::move(tick);
    }
}

void CanvasSystem::Draw() {
    bool changed = _listStale;
    // A text that needs glyphs may move the others in the glyph texture; then every text is built again.
    for (int pass = 0; pass < 3; ++pass) {
        // If a layout moves the generation from 4 to 5, all labels are marked and laid out again;
        // the next pass sees 5 before and after and stops. Three passes are the limit.
        const uint64_t generation = _fonts->AtlasGeneration();
        for (const auto& canvas : _canvases)
            canvas->Layout();
        if (generation == _fonts->AtlasGeneration()) break;
        for (const auto& canvas : _canvases)
            RemeshTexts(canvas->Root());
    }
    // The exchange must run for every canvas to clear its flag, so the results are joined with |=
    // and not with a short-circuiting ||.
    for (const auto& canvas : _canvases)
        changed |= std::exchange(canvas->_drawDirty, false);
    if (changed && !Patch()) Assemble();
    _remeshed.clear();
    while (!_later.empty()) {
        // Taken out first, because a step may call Later and grow the list. What it adds runs in
        // the next round of this loop, so a step must not queue itself without end.
        auto work = std::move(_later);
        for (const auto& step : work)
            RunGuarded("canvas", step);
    }
}

void CanvasSystem::RemeshTexts(Element& element) {
    if (dynamic_cast<const Label*>(element.GetGraphic())) element.MarkMesh();
    for (const auto& child : element._children)
        RemeshTexts(*child);
}

const std::vector<const Element*>& CanvasSystem::Layers() {
    if (_orderDirty) BuildLayers();
    return _layers;
}

void CanvasSystem::FreeDestroyed() {
    _remeshed.clear();
    Stats.Destroyed += int64_t(_graveyard.size());
    // Freeing one may bury more, from a destructor that lets go of a handle's target.
    while (!_graveyard.empty() || !_deadCanvases.empty()) {
        // The locals are destroyed at the end of each round, while anything buried by those
        // destructors lands in the emptied members and is met by the next round.
        auto elements = std::move(_graveyard);
        auto canvases = std::move(_deadCanvases);
    }
}

void CanvasSystem::Bury(std::unique_ptr<Element> element) {
    _graveyard.push_back(std::move(element));
}

void CanvasSystem::Watch(Element& element) {
    _watched.emplace_back(element);
}

void CanvasSystem::BuildLayers() {
    {
        _orderDirty = false;
        _layers.clear();
        std::vector<std::tuple<int, size_t, const Element*>> layers;
        const auto findOverrides = [&](auto& self, const Element& element) -> void {
            for (size_t i = 0; i < element.ChildCount(); ++i) {
                const Element& child = element.Child(i);
                // The running number keeps equal orders in the order they were found, parents
                // before children. With canvases A at 0 and B at 10, and a child of A overriding
                // to 10, the entries are (0,0,A), (10,1,child), (10,2,B), so the child is drawn
                // under B.
                if (child.SortOverride()) layers.emplace_back(*child.SortOverride(), layers.size(), &child);
                self(self, child);
            }
        };
        for (Canvas* canvas : Canvases()) {
            layers.emplace_back(canvas->SortOrder(), layers.size(), &canvas->Root());
            findOverrides(findOverrides, canvas->Root());
        }
        std::ranges::sort(layers);
        for (const auto& [order, index, top] : layers)
            _layers.push_back(top);
    }
}

void CanvasSystem::Assemble() {
    if (_orderDirty) BuildLayers();
    OverlayList& list = *_overlay;
    list.Vertices.clear();
    list.Indices.clear();
    list.Batches.clear();
    _listStale = false;
    for (const Element* top : _layers) {
        // AppendLayer looks only at flags from the top downwards; IsActive also covers the parents
        // above an element with its own order.
        if (top->IsActive()) AppendLayer(*top, true);
    }
    ++list.Revision;
    ++Stats.Assembled;
}

bool CanvasSystem::Patch() {
    if (_listStale) return false;
    OverlayList& list = *_overlay;
    // Everything is checked before anything is written, so a refusal leaves the list untouched for
    // Assemble.
    for (const Element* element : _remeshed) {
        const ElementMesh& mesh = element->_mesh;
        if (!element->_assembled || mesh.Vertices.size() != element->_vertexCount ||
            mesh.Indices.size() != element->_indexCount || mesh.Vertices.empty()) {
            return false;
        }
        // Same counts and same textures: the triangles keep their order, so only the corners change.
        const auto batch = std::ranges::find_if(list.Batches, [&](const OverlayBatch& held) {
            return held.FirstIndex <= element->_indexAt && element->_indexAt < held.FirstIndex + held.IndexCount;
        });
        if (batch == list.Batches.end() || batch->CustomMaterial != mesh.CustomMaterial ||
            (mesh.Picture && batch->Picture != mesh.Picture) || (mesh.Glyphs && batch->Glyphs != mesh.Glyphs)) {
            return false;
        }
        // Listed indices were shifted by the vertices before the mesh: with _vertexAt 8, its own
        // 0, 1, 2 must be found as 8, 9, 10.
        if (!std::equal(mesh.Indices.begin(), mesh.Indices.end(), list.Indices.begin() + element->_indexAt,
                        [&](uint32_t own, uint32_t listed) { return own + element->_vertexAt == listed; })) {
            return false;
        }
    }
    for (const Element* element : _remeshed) {
        std::ranges::copy(element->_mesh.Vertices, list.Vertices.begin() + element->_vertexAt);
    }
    ++list.Revision;
    ++Stats.Patched;
    return true;
}

void CanvasSystem::AppendLayer(const Element& element, bool isTop) {
    // An element with its own order is a layer itself; drawing it here as well would show it
    // twice.
    if (!element._active || (!isTop && element._sortOverride)) return;
    const ElementMesh& mesh = element._mesh;
    auto& record = const_cast<Element&>(element);
    record._assembled = !mesh.Indices.empty();
    if (!mesh.Indices.empty()) {
        OverlayList& list = *_overlay;
        const auto base = uint32_t(list.Vertices.size());
        record._vertexAt = base;
        record._indexAt = uint32_t(list.Indices.size());
        record._vertexCount = uint32_t(mesh.Vertices.size());
        record._indexCount = uint32_t(mesh.Indices.size());
        list.Vertices.insert(list.Vertices.end(), mesh.Vertices.begin(), mesh.Vertices.end());
        const auto first = uint32_t(list.Indices.size());
        for (const uint32_t index : mesh.Indices)
            list.Indices.push_back(base + index);
        OverlayBatch* last = list.Batches.empty() ? nullptr : &list.Batches.back();
        // Only the last batch can be joined, since adding to an earlier one would change what
        // covers what. With the same material, a panel with picture P and a label with glyphs G
        // become one batch of both; a next mesh with picture Q starts another.
        if (last && last->CustomMaterial == mesh.CustomMaterial && SameOrNone(last->Picture, mesh.Picture) &&
            SameOrNone(last->Glyphs, mesh.Glyphs)) {
            if (!last->Picture) last->Picture = mesh.Picture;
            if (!last->Glyphs) last->Glyphs = mesh.Glyphs;
            last->IndexCount += uint32_t(mesh.Indices.size());
        } else {
            list.Batches.push_back(
                {mesh.Picture, mesh.Glyphs, mesh.CustomMaterial, first, uint32_t(mesh.Indices.size())});
        }
    }
    for (const auto& child : element._children)
        AppendLayer(*child, false);
}

}  // namespace zq
