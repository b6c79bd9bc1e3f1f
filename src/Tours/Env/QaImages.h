#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Render/Image.h"

namespace zq {

/// The picture checks of visual QA as pure functions: captured frames in, issues and log lines out. Crops are handed
/// to a sink, which writes them where the run keeps its shots.
namespace QaImages {

/// One full-resolution frame of the still view, rows from the bottom, with the sky's offset when it was taken.
struct QaFrame {
    std::vector<Color32> P;
    int W = 0;
    int H = 0;
    float Sky = 0;
};

/// One finding of a view and mode.
struct QaIssue {
    std::string Kind;
    std::string Spot;
    std::string Mode;
    std::string Detail;
    int Count = 0;
};

/// The size of a reduced frame of the run, and the side of a block of the pop-in test.
inline constexpr int QW = 640, QH = 360, QB = 8;
/// The most reduced frames one run keeps.
inline constexpr size_t QueueLimit = 600;

/// A reduced frame: one luminance byte a pixel, the sky's offset and the magenta pixels it held.
struct Reduced {
    std::vector<uint8_t> Lum;
    float Sky = 0;
    int Magenta = 0;
};

/// Called with a crop's name (without "qa_" and ".png") and its picture.
using CropSink = std::function<void(const std::string& name, const Image& crop)>;

/// Writes each crop as "qa_" + name + ".png" into `folder`, replacing an older one and making the folder first; no
/// sink for an empty folder, so that nothing is written.
CropSink FolderSink(const std::string& folder);

bool Magenta(Color32 c);
/// The spot, "_", and the mode with ":" as "_", in lower case.
std::string ViewTag(const std::string& spot, const std::string& mode);

void QaAdd(std::vector<QaIssue>& issues, std::vector<std::string>& lines, const std::string& kind,
           const std::string& spot, const std::string& mode, int count, const std::string& detail);

struct StaticFigures {
    double MeanChange = 0;
    int Flipping = 0;
    int ExampleX = 0, ExampleY = 0;
    int MagentaPx = 0;
    int BlackPx = 0;
    int Pixels = 0;
};
/// Throws for fewer than two frames or frames of different sizes.
StaticFigures AnalyseStatic(const std::vector<QaFrame>& frames);

/// The static pass's verdict on its eight frames: issues, the z-fight crop and the summary line.
void QaStatic(const std::string& spot, const std::string& mode, const std::vector<QaFrame>& frames,
              std::vector<QaIssue>& issues, std::vector<std::string>& lines, const CropSink& crops);

/// Three 160 x 160 tiles of a, b and c around (x, y). A frame smaller than a tile fills the tile's corner and leaves
/// the rest black.
Image QaCrop(const QaFrame& a, const QaFrame& b, const QaFrame& c, int x, int y);
/// Three 120 x 120 grey tiles of reduced frames around (x, y).
Image QaCropSmall(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const std::vector<uint8_t>& c, int x,
                  int y);

/// The reduced frame of a 640 x 360 picture. Throws for another size.
Reduced Reduce(const Image& scaled);

/// The run's frames as they are captured; the 601st and later are dropped.
class FlyQueue {
public:
    /// False when the frame was dropped.
    bool Offer(Reduced frame);
    std::deque<Reduced>& Frames() { return _frames; }

private:
    std::deque<Reduced> _frames;
};

/// The fly pass's analysis, frame after frame in capture order, holding only the last two frames.
class FlyAnalysis {
public:
    FlyAnalysis(std::string spot, std::string mode, std::vector<std::string>& lines, CropSink crops);
    /// Throws for a frame that is not 640 x 360.
    void Add(const Reduced& c);
    /// The issues and the summary line.
    void Finish(std::vector<QaIssue>& issues);

    int FramesSeen() const { return _frames; }
    int SpikeFrames() const { return _spikes; }
    int PopFrames() const { return _pops; }
    int MagentaFrames() const { return _magenta; }
    int LaggingFrames() const { return _lagging; }
    float SkyMax() const { return _skyMax; }

private:
    struct Held {
        std::vector<uint8_t> Bytes;
        std::vector<float> Values;
        std::vector<float> Blocks;
    };
    void Spike(const Held& a, const Held& b, const Held& c);
    void PopIn(const Held* a, const Held& b, const Held& c);

    std::string _spot, _mode, _tag;
    std::vector<std::string>& _lines;
    CropSink _crops;
    std::optional<Held> _a, _b;
    int _frames = 0, _spikes = 0, _pops = 0, _magenta = 0, _lagging = 0, _spikeCrops = 0, _popCrops = 0;
    float _skyMax = 0;
};

/// Analyses every queued frame, emptying the queue, and writes the issues and the summary.
void QaFly(const std::string& spot, const std::string& mode, FlyQueue& queue, std::vector<QaIssue>& issues,
           std::vector<std::string>& lines, const CropSink& crops);

}  // namespace QaImages
}  // namespace zq
