#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <gmock/gmock.h>

#include "Engine/Render/Gl/BatchMarks.h"
#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/Gl/GpuTexture.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// Batches and their fences as a software rasteriser keeps them. A fence is freed by the last of its holders: the
/// batch itself, which lets go once the fence's count is complete and the batch is taken for new work; the
/// rasteriser, which holds the fence of the last batch sent; and each sync on it. Its last thread may still be
/// signalling, inside the fence's lock, when the count is already complete.
class FakeRasteriser {
public:
    struct Fence {
        int Holds = 0;
        bool Counted = false;     // every thread has counted its signal
        bool Signalling = false;  // one of them has not yet left the fence's lock
        bool BatchHolds = true;
        bool Freed = false;
    };

    BatchMarks::Device Device() {
        return {
            .Sync = [this] { return Sync(); },
            .IsDone = [this](void* sync) { return IsDone(sync); },
            .Delete = [this](void* sync) { Delete(sync); },
        };
    }

    /// A draw: it opens a batch, for which the rasteriser takes a batch that it has finished, if any.
    void Draw() {
        if (_open) return;
        for (Fence& fence : _fences) {
            if (fence.Counted && fence.BatchHolds) {
                fence.BatchHolds = false;
                LetGo(fence);
            }
        }
        _fences.push_back({.Holds = 1});
        _open = true;
    }

    /// Sends the open batch, as a plain flush does.
    void Flush() {
        if (!_open) return;
        _open = false;
        if (_last) LetGo(_fences[*_last]);
        _last = _fences.size() - 1;
        ++_fences.back().Holds;
    }

    /// Every thread counts its signal for the batch; the last may stay in the lock. A thread signals the batches
    /// in order, so it has left every older one.
    void Count(size_t batch, bool lastStillSignalling) {
        for (size_t older = 0; older < batch; ++older) {
            _fences[older].Signalling = false;
        }
        _fences[batch].Counted = true;
        _fences[batch].Signalling = lastStillSignalling;
    }

    int FreedWhileSignalling() const { return _freedWhileSignalling; }
    size_t Freed() const {
        return std::ranges::count_if(_fences, [](const Fence& fence) { return fence.Freed; });
    }

private:
    void* Sync() {
        Flush();
        void* sync = reinterpret_cast<void*>(++_lastSync);
        _syncs[sync] = _last;
        if (_last) ++_fences[*_last].Holds;
        return sync;
    }

    bool IsDone(void* sync) {
        std::optional<size_t>& fence = _syncs.at(sync);
        if (!fence) return true;
        if (!_fences[*fence].Counted) return false;
        LetGo(_fences[*fence]);
        fence.reset();
        return true;
    }

    void Delete(void* sync) {
        if (const std::optional<size_t> fence = _syncs.at(sync)) LetGo(_fences[*fence]);
        _syncs.erase(sync);
    }

    void LetGo(Fence& fence) {
        ASSERT_GT(fence.Holds, 0);
        if (--fence.Holds > 0) return;
        fence.Freed = true;
        _freedWhileSignalling += fence.Signalling;
    }

    std::vector<Fence> _fences;
    std::map<void*, std::optional<size_t>> _syncs;
    std::optional<size_t> _last;
    uintptr_t _lastSync = 0;
    bool _open = false;
    int _freedWhileSignalling = 0;
};

/// Three frames of two batches each, where the rasteriser counts each batch complete while its last thread is
/// still in the lock; the drawing thread goes on at once, as it does on a busy machine.
int FreedWhileSignalling(bool keepEnds) {
    FakeRasteriser device;
    BatchMarks marks(device.Device());
    const auto send = [&] { keepEnds ? marks.Keep() : device.Flush(); };
    size_t batch = 0;
    for (int frame = 0; frame < 3; ++frame) {
        for (int pass = 0; pass < 2; ++pass) {
            device.Draw();
            send();
            device.Count(batch++, true);
        }
        if (keepEnds) marks.ReleaseFinished();
    }
    device.Draw();
    EXPECT_GT(device.Freed(), 0u) << "batches done long ago are let go";
    return device.FreedWhileSignalling();
}

TEST(BatchMarks, NoFenceIsFreedWhileARasteriserThreadIsStillSignallingIt) {
    EXPECT_GT(FreedWhileSignalling(false), 0) << "plain flushes leave the batch as the fence's last holder";
    EXPECT_EQ(FreedWhileSignalling(true), 0);
}

TEST(BatchMarks, LetsGoOfWhatALaterFinishedBatchProvesDone) {
    FakeRasteriser device;
    BatchMarks marks(device.Device());
    for (size_t batch = 0; batch < 4; ++batch) {
        device.Draw();
        marks.Keep();
    }
    marks.ReleaseFinished();
    EXPECT_EQ(marks.Held(), 4u) << "nothing is done yet";

    device.Count(0, false);
    device.Count(1, true);
    marks.ReleaseFinished();
    EXPECT_EQ(marks.Held(), 3u) << "the newest done batch stays held, for its own last thread";
    EXPECT_EQ(device.Freed(), 0u) << "the first batch is still the batch's own";

    device.Draw();  // takes the finished batches for new work
    EXPECT_EQ(device.Freed(), 1u);
    EXPECT_EQ(device.FreedWhileSignalling(), 0);

    device.Count(3, false);
    marks.ReleaseFinished();
    EXPECT_EQ(marks.Held(), 1u);
    marks.ReleaseAllButNewest();
    EXPECT_EQ(marks.Held(), 1u);
    EXPECT_EQ(device.FreedWhileSignalling(), 0);
}

TEST(BatchMarks, ASoftwareRasteriserHoldsTheEndsOfTheLastFramesOnly) {
    OffscreenEngine engine({64, 64});
    engine.AddCamera();
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White));
    GlContext* context = GlContext::Current();
    ASSERT_NE(context, nullptr);
    if (!context->IsSoftware()) GTEST_SKIP() << "a graphics card holds no batch ends";
    engine.Frames(2);
    const size_t early = context->HeldBatchEnds();
    EXPECT_GT(early, 0u);
    engine.Frames(60);
    const size_t later = context->HeldBatchEnds();
    EXPECT_GT(later, 0u) << "the newest finished batch stays held";
    EXPECT_LE(later, early + 4) << "the ends of finished frames are let go";
}

TEST(BatchMarks, EveryChangeOfTargetEndsABatchAndNoRebindOfTheSameOneDoes) {
    OffscreenEngine engine({64, 64});
    GlContext* context = GlContext::Current();
    ASSERT_NE(context, nullptr);
    if (!context->IsSoftware()) GTEST_SKIP() << "a graphics card holds no batch ends";
    GpuTexture cube, color, depth, otherDepth;
    cube.Ensure({.Size = {8, 8}, .Use = TextureShape::Role::Cube});
    color.Ensure({.Size = {8, 8}});
    depth.Ensure({.Size = {8, 8}, .Use = TextureShape::Role::Depth});
    otherDepth.Ensure({.Size = {8, 8}, .Use = TextureShape::Role::Depth});
    color.BindAsTarget(&depth);
    struct Case {
        const char* Name;
        std::function<void()> Bind;
        size_t Ends;
    };
    const Case cases[] = {
        {"the same target again", [&] { color.BindAsTarget(&depth); }, 0},
        {"another depth texture", [&] { color.BindAsTarget(&otherDepth); }, 1},
        {"without depth", [&] { color.BindAsTarget(); }, 1},
        {"a cube's face", [&] { cube.BindAsTarget(nullptr, 0); }, 1},
        {"the same face", [&] { cube.BindAsTarget(nullptr, 0); }, 0},
        {"the next face", [&] { cube.BindAsTarget(nullptr, 1); }, 1},
    };
    for (const Case& test : cases) {
        const size_t before = context->HeldBatchEnds();
        test.Bind();
        EXPECT_EQ(context->HeldBatchEnds() - before, test.Ends) << test.Name;
    }
}

}  // namespace
}  // namespace zq
