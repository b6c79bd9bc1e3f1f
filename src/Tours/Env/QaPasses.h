#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Task.h"
#include "Tours/Env/QaImages.h"

namespace zq {

class ZqWorldView;

/// The capture side of visual QA's two picture passes: frames taken at the end of rendered frames under the caller's
/// camera placement, judged by the pure checks of `QaImages`. The world view, when there is one, gives the sky's
/// offset. Owned by the run; main thread.
class QaPasses {
public:
    static constexpr int StaticFrames = 8;
    /// The most wall-clock seconds that a wait for a map, a model or the capture may take before the run gives up.
    static constexpr double WaitLimit = 180;

    /// The camera placement that a pass calls before every captured frame.
    using Place = std::function<void()>;

    explicit QaPasses(std::function<ZqWorldView*()> world) : _world(std::move(world)) {}

    /// The fly pass's length in seconds of the engine's real time.
    double FlySeconds = 8;

    /// One full frame, taken at the end of the rendered frame after `place`, and the frame after it begun.
    Task<QaImages::QaFrame> QaCapture(Place place);
    /// The frame of this rendered picture, with the sky's offset for the world view's camera.
    Task<QaImages::QaFrame> QaEndOfFrame();
    /// The fly pass's capture: a reduced frame at the end of every rendered frame while `_qaRun` holds.
    Task<> QaFrames(QaImages::FlyQueue& queue, Place place);
    /// The static pass: eight frames of the still view at 60 frames a second, judged by `QaImages::QaStatic`.
    Task<> QaStatic(std::string spot, std::string mode, Place place, std::vector<QaImages::QaIssue>& issues,
                    std::vector<std::string>& lines);
    /// The fly pass: eight seconds of reduced frames, judged by `QaImages::QaFly` once the capture has ended.
    Task<> QaFly(std::string spot, std::string mode, Place place, std::vector<QaImages::QaIssue>& issues,
                 std::vector<std::string>& lines);

    /// Waits until the task is done, and fails with an error naming `what` once that has taken longer than
    /// `WaitLimit` seconds of wall-clock time, so that no wait of the run hangs it.
    template <class T>
    static Task<> Finished(Task<T> task, std::string what) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(WaitLimit);
        co_await WaitUntil([task, until] { return task.IsDone() || std::chrono::steady_clock::now() >= until; });
        if (!task.IsDone()) throw std::runtime_error(Format("{0} took longer than {1} s", what, WaitLimit));
    }

    /// Whether the fly pass wants frames now.
    bool Capturing() const { return _qaRun; }
    /// Reduced frames taken by fly passes, and those of them that a full queue dropped.
    int FramesCaptured = 0;
    int FramesDropped = 0;

private:
    float SkyOffset() const;
    static double Now();

    std::function<ZqWorldView*()> _world;
    bool _qaRun = false;
};

}  // namespace zq
