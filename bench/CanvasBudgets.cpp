/*
 * Measures what a crowded canvas costs when nothing changes, when one label changes and when
 * everything is laid out again, and how many draw calls a small screen needs. The screen builds
 * its elements once, then drives input and canvases from a clock of its own. Timings cover the
 * work up to the finished batches. The label's cost is held against a full rebuild from the same
 * run, so that the limit doesn't depend on the machine's speed.
 */
#include "Budget.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Texture.h"

namespace zq {
namespace {

/// A screen of windows that share one atlas and one font: each a frame, a title and rows of an icon and a text.
struct CrowdedScreen {
    // The order of these members matters: Canvases takes the address of Input, and Ui refers to a
    // canvas made by Canvases.
    InputSystem Input;
    CanvasSystem Canvases{&Input};
    Canvas& Ui = Canvases.Create("Ui");
    SpritePtr Atlas = Sprite::Whole("atlas", Texture::CreateBlank("atlas", 64, 64, TextureFormat::Rgba8, true));
    // Borrowed pointers into the tree under Ui, good as long as no element is removed.
    std::vector<Label*> Labels;
    double Now = 0;

    explicit CrowdedScreen(int elements) {
        Canvases.SetScreenSize({1920, 1080});
        int made = 0;
        // A full window counts 19 elements: its frame and nine rows of two. For 2,000 that gives
        // 105 full windows (1,995), then a frame and two rows, so 947 labels in all.
        for (int window = 0; made < elements; ++window) {
            Element& frame = Ui.Root().Add("Window");
            // Ten columns of ten windows fill the screen; from the 101st on, windows lie over the
            // first ones.
            frame.SetLayout({.AnchorMin = {0, 1},
                             .AnchorMax = {0, 1},
                             .Pivot = {0, 1},
                             .Position = {float(window % 10) * 190, -float(window / 10 % 10) * 105},
                             .SizeDelta = {180, 100}});
            frame.Show<CanvasImage>(Atlas);
            ++made;
            for (int row = 0; row < 9 && made < elements; ++row, made += 2) {
                Element& icon = frame.Add("Icon");
                icon.SetLayout({.AnchorMin = {0, 1},
                                .AnchorMax = {0, 1},
                                .Pivot = {0, 1},
                                .Position = {4, -4 - float(row) * 10},
                                .SizeDelta = {8, 8}});
                icon.Show<CanvasImage>(Atlas).SetKind(ImageKind::Simple);
                icon.HitTarget = true;
                Element& text = frame.Add("Text");
                text.SetLayout({.AnchorMin = {0, 1},
                                .AnchorMax = {0, 1},
                                .Pivot = {0, 1},
                                .Position = {16, -2 - float(row) * 10},
                                .SizeDelta = {160, 10}});
                Labels.push_back(&text.Show<Label>("Row " + std::to_string(row) + " Строка", TextStyle{.Size = 9}));
            }
        }
        Input.MoveMouse({500, 500});
        // The first frame does the initial layout, so that it doesn't fall into a measurement.
        Frame();
    }
    void Frame() {
        Now += 1.0 / 60;
        Input.Settle();
        Canvases.Frame(Now);
    }
};

}  // namespace

ZQ_BUDGET("canvas") {
    constexpr int Frames = 200;
    {
        CrowdedScreen screen(2000);
        screen.Frame();
        const double unchanged = BestCpuMs([&] {
                                     for (int i = 0; i < Frames; ++i)
                                         screen.Frame();
                                 }) /
                                 Frames;
        report.AtMost("canvas: an unchanged frame of 2,000 elements, before GL", unchanged, 0.2, "ms");
        report.AtMost("canvas: allocations of that frame", double(CountAllocations([&] { screen.Frame(); })), 0, "");

        // Counts on across runs, so that each SetText brings a text other than the one shown;
        // setting an equal text might cost nothing.
        int flip = 0;
        const double oneLabel = BestCpuMs([&] {
                                    for (int i = 0; i < 20; ++i) {
                                        screen.Labels[700]->SetText(++flip % 2 ? "Gold 1,234" : "Gold 1,235");
                                        screen.Canvases.Draw();
                                    }
                                }) /
                                20;
        // A new screen size lays out and builds every element again.
        const double rebuild = BestCpuMs([&] {
                                   for (int i = 0; i < 4; ++i) {
                                       // Each label run adds 20 to `flip` and leaves it even, so
                                       // the first height here is 1081, which differs from the
                                       // 1080 set at the start, and the heights alternate from
                                       // there.
                                       screen.Canvases.SetScreenSize({1920, 1080 + (++flip % 2)});
                                       screen.Canvases.Draw();
                                   }
                               }) /
                               4;
        report.AtMostTimes("canvas: changing one label, against a full rebuild", oneLabel, rebuild, 0.1, "ms");
    }

    CrowdedScreen window(60);
    // Sixty elements make three full windows and a fourth with one row. The batches read here are
    // those left by the constructor's frame.
    report.AtMost("canvas: draw calls of a window of one atlas and one font",
                  double(window.Canvases.Overlay().Batches.size()), 4, "");
}

}  // namespace zq
