/*
 * Judges rendered frames for visual faults and writes each finding as an issue and a text line.
 * The static pass compares full frames of a still view pixel by pixel and needs them all at once.
 * The fly pass takes reduced luminance frames from a queue and holds the last two, so that a new
 * frame can be compared with its predecessors. Both passes share the issue format and the view
 * tag, and hand example crops to an optional sink. The fly pass's totals become issues in Finish,
 * which has to follow the last Add.
 */
#include "Tours/Env/QaImages.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Base/Format.h"
#include "Tours/Env/EnvImages.h"
#include "Tours/Env/EnvShared.h"
#include "Tours/Env/ProbeStats.h"

namespace zq::QaImages {

namespace {

constexpr float FlipStep = 0.08f;
constexpr int FlipsOfAPixel = 4;
constexpr double FlickerMean = 0.006, ZFightShare = 0.001, BlackShare = 0.02;
constexpr int MagentaPixels = 20, MagentaOfAFrame = 5;
constexpr float SkyLag = 0.002f;
constexpr int SpikeBorder = 16, SpikeRadius = 20, SpikePixels = 5;
constexpr float SpikeBright = 0.75f, SpikeAbove = 0.3f;
// The block grid must match what BlockMeans returns for QW, QH and QB, because PopIn indexes its
// result with these counts.
constexpr int BlocksX = QW / QB, BlocksY = QH / QB;
constexpr float CutMedian = 0.03f, PopChange = 0.25f;
// These limit the example crops and frame lines of each kind in one fly analysis; the totals go on
// counting.
constexpr int MostCrops = 4, MostFrameLines = 5;
constexpr int Tile = 160, SmallTile = 120;

float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

// An empty folder gives an empty function, so callers test the sink before they build a crop.
CropSink FolderSink(const std::string& folder) {
    if (folder.empty()) return {};
    return [folder](const std::string& name, const Image& crop) {
        EnvShared::WritePng(Path(folder) / ("qa_" + name + ".png"), crop);
    };
}

// Red and blue must both be high and green low: (255,0,255) passes, (204,0,255) does not.
bool Magenta(Color32 c) {
    return c.R >= 205 && c.G < 38 && c.B >= 205;
}

std::string ViewTag(const std::string& spot, const std::string& mode) {
    return EnvShared::ModeFileName(spot + "_" + mode);
}

void QaAdd(std::vector<QaIssue>& issues, std::vector<std::string>& lines, const std::string& kind,
           const std::string& spot, const std::string& mode, int count, const std::string& detail) {
    issues.push_back({kind, spot, mode, detail, count});
    lines.push_back(Format("QA {0} | {1} | {2} | {3} | {4}", spot, mode, kind, count, detail));
}

// One pass over the pixels, each followed through all frames, gives the mean change and the flip
// count; magenta and black are counted on the first frame alone.
StaticFigures AnalyseStatic(const std::vector<QaFrame>& frames) {
    if (frames.size() < 2) throw std::invalid_argument("the static pass needs two frames or more");
    const QaFrame& first = frames.front();
    for (const QaFrame& f : frames)
        if (f.W != first.W || f.H != first.H || f.P.size() != size_t(first.W) * size_t(first.H))
            throw std::invalid_argument("the static pass's frames differ in size");

    StaticFigures figures;
    const size_t n = first.P.size();
    figures.Pixels = int(n);
    double total = 0;
    std::vector<float> lums(frames.size());
    for (size_t j = 0; j < n; ++j) {
        for (size_t k = 0; k < frames.size(); ++k)
            lums[k] = EnvImages::Luminance(frames[k].P[j]);
        float prev = 0;
        int flips = 0;
        for (size_t k = 1; k < frames.size(); ++k) {
            const float d = lums[k] - lums[k - 1];
            total += std::abs(d);
            // Steps of 0.08 or less neither count nor reset `prev`, so a flip is found even with
            // quiet frames between two jumps. The luminances 0.2, 0.5, 0.2, 0.5, 0.2, 0.5 make
            // five jumps and four flips, just enough for a flipping pixel.
            if (std::abs(d) > FlipStep) {
                if (prev != 0 && Sign(d) != Sign(prev)) ++flips;
                prev = d;
            }
        }
        if (flips >= FlipsOfAPixel) {
            ++figures.Flipping;
            // Later pixels overwrite the example, so the last flipping pixel is the one reported.
            figures.ExampleX = int(j % first.W);
            figures.ExampleY = int(j / first.W);
        }
        const Color32 c = first.P[j];
        figures.MagentaPx += Magenta(c);
        figures.BlackPx += c.R == 0 && c.G == 0 && c.B == 0;
    }
    // The mean is taken over pixels and frame steps, which keeps it comparable between passes of
    // different length.
    figures.MeanChange = n ? total / (double(n) * double(frames.size() - 1)) : 0;
    return figures;
}

// Flipping and black pixels are judged by their share, magenta by a fixed count. In a frame of
// 1,000,000 pixels it takes more than 1000 flipping or 20,000 black ones, but 21 magenta ones
// suffice. The summary line is written with or without issues.
void QaStatic(const std::string& spot, const std::string& mode, const std::vector<QaFrame>& frames,
              std::vector<QaIssue>& issues, std::vector<std::string>& lines, const CropSink& crops) {
    const StaticFigures f = AnalyseStatic(frames);
    const double n = f.Pixels;
    const float blackShare = n > 0 ? float(f.BlackPx * 100.0 / n) : 0.0f;
    if (f.MeanChange > FlickerMean)
        QaAdd(issues, lines, "flicker (static)", spot, mode, 1, Format("mean change {0:0.0000}", f.MeanChange));
    if (f.Flipping > n * ZFightShare) {
        QaAdd(issues, lines, "z-fight / alternating pixels", spot, mode, f.Flipping,
              Format("{0} px flip sign 4+ times in 8 frames, e.g. ({1},{2})", f.Flipping, f.ExampleX, f.ExampleY));
        if (crops && frames.size() >= 5)
            crops("zfight_" + ViewTag(spot, mode), QaCrop(frames[2], frames[3], frames[4], f.ExampleX, f.ExampleY));
    }
    if (f.MagentaPx > MagentaPixels)
        QaAdd(issues, lines, "magenta (missing shader)", spot, mode, f.MagentaPx, Format("{0} px", f.MagentaPx));
    if (f.BlackPx > n * BlackShare)
        QaAdd(issues, lines, "pure black area", spot, mode, f.BlackPx,
              Format("{0:0.0} % of the frame is (0,0,0)", blackShare));
    lines.push_back(
        Format("QA {0} | {1} | static | mean change {2:0.0000} | z-fight px {3} | magenta {4} | black "
               "{5:0.0} %",
               spot, mode, f.MeanChange, f.Flipping, f.MagentaPx, blackShare));
}

Image QaCrop(const QaFrame& a, const QaFrame& b, const QaFrame& c, int x, int y) {
    Image crop(3 * Tile, Tile, Color32{0, 0, 0, 255});
    // A screen smaller than a tile starts the tile at its corner; what lies beyond the frame stays black.
    const int x0 = std::max(0, std::min(x - Tile / 2, b.W - Tile));
    // min before max also works for a frame smaller than the tile, where std::clamp would get a
    // lower bound above its upper one. With a width of 1280 and x = 1270 the tile starts at 1120,
    // not 1190.
    const int y0 = std::max(0, std::min(y - Tile / 2, b.H - Tile));
    const QaFrame* tiles[] = {&a, &b, &c};
    for (int t = 0; t < 3; ++t) {
        const QaFrame& f = *tiles[t];
        for (int k = 0; k < Tile && y0 + k < f.H; ++k) {
            for (int l = 0; l < Tile && x0 + l < f.W; ++l) {
                Color32 p = f.P[size_t(y0 + k) * f.W + (x0 + l)];
                p.A = 255;
                crop.At(t * Tile + l, k) = p;
            }
        }
    }
    return crop;
}

Image QaCropSmall(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const std::vector<uint8_t>& c, int x,
                  int y) {
    Image crop(3 * SmallTile, SmallTile);
    // No fallback for small frames is needed here: the reduced size is fixed and larger than a
    // tile. At x = 630 the tile starts at 520, so the example is off its centre.
    const int x0 = std::clamp(x - SmallTile / 2, 0, QW - SmallTile);
    const int y0 = std::clamp(y - SmallTile / 2, 0, QH - SmallTile);
    const std::vector<uint8_t>* tiles[] = {&a, &b, &c};
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < SmallTile; ++k) {
            for (int l = 0; l < SmallTile; ++l) {
                const uint8_t v = (*tiles[t])[size_t(y0 + k) * QW + (x0 + l)];
                crop.At(t * SmallTile + l, k) = {v, v, v, 255};
            }
        }
    }
    return crop;
}

Reduced Reduce(const Image& scaled) {
    if (scaled.Width != QW || scaled.Height != QH) throw std::invalid_argument("a reduced frame is 640 x 360");
    Reduced r;
    r.Lum.resize(scaled.Pixels.size());
    for (size_t i = 0; i < scaled.Pixels.size(); ++i) {
        const Color32 c = scaled.Pixels[i];
        // The weights add up to 256, so the shift by 8 brings white back to exactly 255 and the
        // result fits a byte.
        r.Lum[i] = uint8_t((77 * c.R + 151 * c.G + 28 * c.B) >> 8);
        // Magenta has to be counted now, because only the luminance is kept and the colour is lost
        // after this.
        r.Magenta += Magenta(c);
    }
    return r;
}

// A full queue refuses the new frame and keeps the older ones; the return value tells the caller
// that this frame will be missing from the analysis.
bool FlyQueue::Offer(Reduced frame) {
    if (_frames.size() >= QueueLimit) return false;
    _frames.push_back(std::move(frame));
    return true;
}

// The tag is built from the members, since the parameters have been moved from by then. This needs
// `_spot` and `_mode` to be declared before `_tag`, as members are initialised in the order of
// declaration.
FlyAnalysis::FlyAnalysis(std::string spot, std::string mode, std::vector<std::string>& lines, CropSink crops)
    : _spot(std::move(spot)),
      _mode(std::move(mode)),
      _tag(ViewTag(_spot, _mode)),
      _lines(lines),
      _crops(std::move(crops)) {}

void FlyAnalysis::Add(const Reduced& frame) {
    if (frame.Lum.size() != size_t(QW) * QH) throw std::invalid_argument("a reduced frame is 640 x 360");
    ++_frames;
    if (frame.Sky > SkyLag) ++_lagging;
    _skyMax = std::max(_skyMax, frame.Sky);
    if (frame.Magenta > MagentaOfAFrame) ++_magenta;

    Held c;
    c.Bytes = frame.Lum;
    c.Values.resize(c.Bytes.size());
    for (size_t i = 0; i < c.Bytes.size(); ++i)
        c.Values[i] = c.Bytes[i] / 255.0f;
    c.Blocks = ProbeStats::BlockMeans(c.Values, QW, QH, QB);

    // A spike needs a frame on both sides, so it is judged from the third frame on; a pop-in needs
    // just the previous frame and starts with the second. Both must run before the held frames
    // move up.
    if (_a && _b) Spike(*_a, *_b, c);
    if (_b) PopIn(_a ? &*_a : nullptr, *_b, c);
    _a = std::move(_b);
    _b = std::move(c);
}

// Looks for bright pixels of the middle frame that neither neighbour explains. `_frames` already
// counts `c`, so the reported number is that of the frame after the spike, counted from 1.
void FlyAnalysis::Spike(const Held& a, const Held& b, const Held& c) {
    int count = 0;
    int64_t sumX = 0, sumY = 0;
    for (int y = SpikeBorder; y < QH - SpikeBorder; ++y) {
        for (int x = SpikeBorder; x < QW - SpikeBorder; ++x) {
            const int i = y * QW + x;
            const float v = b.Values[i];
            // The cheap test at the same pixel goes first and spares most pixels the 41 x 41
            // windows below.
            if (!(v > SpikeBright) || !(v - a.Values[i] > SpikeAbove) || !(v - c.Values[i] > SpikeAbove)) continue;
            // The windows let a moving highlight pass: a pixel at 0.9 with 0.5 at its own place in
            // both neighbours is still dropped when one of them has 0.65 within 20 pixels. WinMax
            // clips at the edges, as the border of 16 is narrower than the radius.
            if (!(v - ProbeStats::WinMax(a.Values, QW, QH, i, SpikeRadius) > SpikeAbove) ||
                !(v - ProbeStats::WinMax(c.Values, QW, QH, i, SpikeRadius) > SpikeAbove))
                continue;
            ++count;
            sumX += x, sumY += y;
        }
    }
    if (count <= SpikePixels) return;
    ++_spikes;
    // The centre of all spike pixels aims the crop; the text line doubles it to full-resolution
    // coordinates.
    const int cx = int(sumX / count), cy = int(sumY / count);
    if (_spikeCrops < MostCrops) {
        ++_spikeCrops;
        if (_crops) _crops(Format("spike_{0}_{1}", _tag, _frames), QaCropSmall(a.Bytes, b.Bytes, c.Bytes, cx, cy));
    }
    if (_spikes <= MostFrameLines)
        _lines.push_back(Format("QA {0} | {1} | spike frame {2} | {3} half-res px at ({4},{5})", _spot, _mode, _frames,
                                count, 2 * cx, 2 * cy));
}

void FlyAnalysis::PopIn(const Held* a, const Held& b, const Held& c) {
    std::vector<float> changes(c.Blocks.size());
    for (size_t i = 0; i < changes.size(); ++i)
        changes[i] = std::abs(c.Blocks[i] - b.Blocks[i]);
    const size_t middle = changes.size() / 2;
    // nth_element reorders `changes`, which is harmless because the search below reads the blocks
    // themselves. The median stays low when a few blocks pop and rises when at least half of the
    // picture changes.
    std::nth_element(changes.begin(), changes.begin() + ptrdiff_t(middle), changes.end());
    const float median = changes[middle];
    if (!(median < CutMedian)) return;  // the camera cut: everything changed
    int popping = 0, exampleX = 0, exampleY = 0;
    // Two blocks are left out at each edge so that the 5 x 5 neighbourhood stays inside the grid.
    for (int i = 2; i <= BlocksY - 3; ++i) {
        for (int j = 2; j <= BlocksX - 3; ++j) {
            const float mine = c.Blocks[size_t(i) * BlocksX + j];
            float nearest = INFINITY;
            for (int ii = i - 2; ii <= i + 2; ++ii)
                for (int jj = j - 2; jj <= j + 2; ++jj)
                    nearest = std::min(nearest, std::abs(mine - b.Blocks[size_t(ii) * BlocksX + jj]));
            // A block counts when nothing near it in the previous frame was similar, so content
            // that moved by up to two blocks is not taken for new. At 0.8 against neighbours
            // between 0.3 and 0.5 the nearest difference is 0.3 and it pops; one neighbour at 0.7
            // prevents that.
            if (nearest > PopChange) {
                ++popping;
                exampleX = QB * j + QB / 2;
                exampleY = QB * i + QB / 2;
            }
        }
    }
    // A single block is not enough for a pop-in.
    if (popping < 2) return;
    ++_pops;
    if (_popCrops < MostCrops) {
        ++_popCrops;
        if (_crops)
            _crops(Format("pop_{0}_{1}", _tag, _frames),
                   QaCropSmall(a ? a->Bytes : b.Bytes, b.Bytes, c.Bytes, exampleX, exampleY));
    }
    if (_pops <= MostFrameLines)
        _lines.push_back(
            Format("QA {0} | {1} | pop-in frame {2} | {3} blocks, e.g. ({4},{5}), median block change "
                   "{6:0.000}",
                   _spot, _mode, _frames, popping, 2 * exampleX, 2 * exampleY, median));
}

// Turns the totals into at most one issue of each kind. The summary line follows even when nothing
// was found, or when no frame came at all.
void FlyAnalysis::Finish(std::vector<QaIssue>& issues) {
    const auto ofFrames = [this](int n) { return Format("{0} of {1} frames", n, _frames); };
    if (_spikes > 0) QaAdd(issues, _lines, "one-frame spike / blob", _spot, _mode, _spikes, ofFrames(_spikes));
    if (_pops > 0) QaAdd(issues, _lines, "pop-in", _spot, _mode, _pops, ofFrames(_pops));
    if (_magenta > 0)
        QaAdd(issues, _lines, "magenta (missing shader)", _spot, _mode, _magenta, Format("{0} frames", _magenta));
    if (_lagging > 0)
        QaAdd(issues, _lines, "sky not following the camera (clouds jitter)", _spot, _mode, _lagging,
              Format("{0} of {1} frames, max offset {2:0.000} m", _lagging, _frames, _skyMax));
    _lines.push_back(
        Format("QA {0} | {1} | fly | {2} frames | spikes {3} | pop-in {4} | magenta frames {5} | sky "
               "offset max {6:0.0000} m",
               _spot, _mode, _frames, _spikes, _pops, _magenta, _skyMax));
}

void QaFly(const std::string& spot, const std::string& mode, FlyQueue& queue, std::vector<QaIssue>& issues,
           std::vector<std::string>& lines, const CropSink& crops) {
    FlyAnalysis analysis(spot, mode, lines, crops);
    auto& frames = queue.Frames();
    while (!frames.empty()) {
        // Add works on a reference to the front frame, so the frame is removed afterwards. The
        // queue shrinks as the analysis goes on and is empty at the end.
        analysis.Add(frames.front());
        frames.pop_front();
    }
    analysis.Finish(issues);
}

}  // namespace zq::QaImages
