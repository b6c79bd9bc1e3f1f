#include "Tours/Env/QaPasses.h"

#include "Base/Scheduler.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Tours/Env/EnvShared.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// The engine's frame-rate target at 60 for a pass, and back to what it was when the pass ends, however it ends.
class SixtyFrames {
public:
    SixtyFrames() : _engine(Engine::Current()), _rate(_engine.TargetFrameRate) { _engine.TargetFrameRate = 60; }
    ~SixtyFrames() { _engine.TargetFrameRate = _rate; }
    SixtyFrames(const SixtyFrames&) = delete;
    SixtyFrames& operator=(const SixtyFrames&) = delete;

private:
    Engine& _engine;
    int _rate;
};

/// Clears the capture flag when the pass ends, also when it is cancelled or throws.
struct RunFlag {
    bool& Flag;
    ~RunFlag() { Flag = false; }
};

std::string ShotsFolder() {
    return EnvShared::Arg("-zqBenchShots").value_or("");
}

}  // namespace

double QaPasses::Now() {
    return Engine::Exists() ? Engine::Current().RealTime() : 0;
}

float QaPasses::SkyOffset() const {
    ZqWorldView* world = _world ? _world() : nullptr;
    return world && world->MainCamera() ? world->Map.Environment().SkyOffset(world->MainCamera().Get()) : 0.0f;
}

Task<QaImages::QaFrame> QaPasses::QaEndOfFrame() {
    co_await EndOfFrame();
    Image shot = Engine::Current().GetGraphics().CaptureScreen();
    QaImages::QaFrame frame;
    frame.W = shot.Width;
    frame.H = shot.Height;
    frame.P = std::move(shot.Pixels);
    frame.Sky = SkyOffset();
    co_return frame;
}

Task<QaImages::QaFrame> QaPasses::QaCapture(Place place) {
    if (place) place();
    QaImages::QaFrame frame = co_await QaEndOfFrame();
    co_await NextFrame();
    co_return frame;
}

Task<> QaPasses::QaFrames(QaImages::FlyQueue& queue, Place place) {
    // Each pass takes its reduced frame from the picture at the end of the rendered frame; the reduction works on
    // the read-back picture, so the fly pass keeps one byte a pixel at 640 x 360.
    while (_qaRun) {
        if (place) place();
        co_await EndOfFrame();
        if (!_qaRun) break;
        const float sky = SkyOffset();
        const Image shot = Engine::Current().GetGraphics().CaptureScreen();
        QaImages::Reduced reduced = QaImages::Reduce(shot.Resized(QaImages::QW, QaImages::QH, false));
        reduced.Sky = sky;
        ++FramesCaptured;
        if (!queue.Offer(std::move(reduced))) ++FramesDropped;
    }
}

Task<> QaPasses::QaStatic(std::string spot, std::string mode, Place place, std::vector<QaImages::QaIssue>& issues,
                          std::vector<std::string>& lines) {
    std::vector<QaImages::QaFrame> frames;
    {
        const SixtyFrames rate;
        for (int k = 0; k < StaticFrames; ++k)
            frames.push_back(co_await QaCapture(place));
    }
    QaImages::QaStatic(spot, mode, frames, issues, lines, QaImages::FolderSink(ShotsFolder()));
}

Task<> QaPasses::QaFly(std::string spot, std::string mode, Place place, std::vector<QaImages::QaIssue>& issues,
                       std::vector<std::string>& lines) {
    const SixtyFrames rate;
    QaImages::FlyQueue queue;
    _qaRun = true;
    const RunFlag stop{_qaRun};
    Task<> capture = QaFrames(queue, place);
    const double t0 = Now();
    while (Now() - t0 < FlySeconds)
        co_await NextFrame();
    _qaRun = false;
    co_await NextFrame();
    // The routine sees the flag at its next end of frame; it holds the queue, so the analysis waits for it.
    co_await Finished(capture, "the fly capture");
    capture.Result();
    QaImages::QaFly(spot, mode, queue, issues, lines, QaImages::FolderSink(ShotsFolder()));
}

}  // namespace zq
