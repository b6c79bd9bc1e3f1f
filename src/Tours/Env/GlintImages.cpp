/*
 * Finds highlights and flashes that last a single frame in a sequence of equal-sized screen crops,
 * and builds the names, case lists and summaries of such runs. Analysis keeps the last two crops,
 * so when a new one arrives the middle of the three is judged against both neighbours and reported
 * one frame late. Frame numbers start at 1 while the record lists start at 0, so frame N belongs
 * to entry N - 1. The free functions explain a hit from those records: render state, reflection
 * probe and weapon motion.
 */
#include "Tours/Env/GlintImages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Tours/Env/QaImages.h"

namespace zq::GlintImages {
namespace {

// Differences of luminance on a scale from 0 to 1. A glint needs a far larger step than a flash,
// whose values are means over whole blocks.
constexpr float GlintBright = 0.75f, GlintAbove = 0.3f, FlashStep = 0.06f;
constexpr int GlintWindow = 40, Block = 16, BlockReach = 3, FlashBlocks = 3, FlashPixelsAtMost = 5, GlintPixels = 4;
constexpr float WeaponMargin = 24, FastMove = 30;

float Lum(Color32 c) {
    return ProbeStats::Lum(Color{c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1});
}

// The parts are views into the argument, which has to outlive them. Empty parts are kept because
// StateDiff compares by position, and dropping one would shift those after it.
std::vector<std::string_view> Tokens(const std::string& state) {
    return Split(state, " ", EmptyParts::Keep);
}

// Takes the larger move of two opposite corners, so growth counts too: a box at 0,0 widening from
// 10 to 50 keeps one corner but moves the other by 40.
float CornerJump(const FRect& from, const FRect& to) {
    const float lower = std::hypot(to.X - from.X, to.Y - from.Y);
    const float upper = std::hypot(to.X + to.W - from.X - from.W, to.Y + to.H - from.Y - from.H);
    return std::max(lower, upper);
}

}  // namespace

std::string StateDiff(const Records& records, int32_t f) {
    // f counts from 1: frame 5 compares entries 3, 4 and 5. The first frame has no predecessor and
    // the last no successor, so both give an empty text.
    if (f - 1 <= 0 || size_t(f) >= records.State.size()) return {};
    const std::string &a = records.State[size_t(f) - 2], &b = records.State[size_t(f) - 1],
                      &c = records.State[size_t(f)];
    if (a == b && b == c) return " | render state unchanged";
    const std::vector<std::string_view> ta = Tokens(a), tb = Tokens(b), tc = Tokens(c);
    std::vector<std::string> entries;
    for (size_t i = 0; i < tb.size() && entries.size() < 6; ++i) {
        // A token that a neighbour lacks counts as equal there. It shows up as "?" only when the
        // other neighbour differs.
        const bool sameA = i >= ta.size() || ta[i] == tb[i];
        const bool sameC = i >= tc.size() || tc[i] == tb[i];
        if (sameA && sameC) continue;
        const auto token = [i](const std::vector<std::string_view>& t) {
            return i < t.size() ? std::string(t[i]) : std::string("?");
        };
        entries.push_back(token(ta) + " -> " + std::string(tb[i]) + " -> " + token(tc));
    }
    std::string text = " | state: ";
    for (size_t i = 0; i < entries.size(); ++i)
        text += (i ? "; " : "") + entries[i];
    return text;
}

bool ProbeNear(const Records& records, int32_t f) {
    // Compares adjoining entries around the frame: for f = 10 the pairs 7/8, 8/9 and 9/10. Pairs
    // beyond either end of the list are skipped.
    for (int32_t k = f - 2; k <= f; ++k) {
        if (k <= 0 || size_t(k) >= records.Probe.size()) continue;
        if (records.Probe[size_t(k)] != records.Probe[size_t(k) - 1]) return true;
    }
    return false;
}

// Here i is an index from 0, unlike f above, and needs an entry on both sides. `move` is reset
// first and may be filled even when the answer is false, namely when the motion is 30 px or less.
bool FastWeaponAt(const Records& records, int32_t i, float x, float y, float& move) {
    move = 0;
    if (i <= 0 || size_t(i) + 1 >= records.Weapon.size()) return false;
    const FRect &p = records.Weapon[size_t(i) - 1], &c = records.Weapon[size_t(i)], &n = records.Weapon[size_t(i) + 1];
    // A width of 0 stands for no weapon rectangle in that frame; a neighbour without one adds no
    // motion below.
    if (c.W <= 0) return false;
    if (!(c.X - WeaponMargin <= x && x < c.X + c.W + WeaponMargin && c.Y - WeaponMargin <= y &&
          y < c.Y + c.H + WeaponMargin))
        return false;
    const float dp = p.W > 0 ? CornerJump(p, c) : 0;
    const float dn = n.W > 0 ? CornerJump(n, c) : 0;
    move = std::max(dp, dn);
    return move > FastMove;
}

std::string Summary(const Records& records, int32_t fastWeapon) {
    float largest = 0, sum = 0;
    for (size_t k = 1; k < records.Times.size(); ++k) {
        const float step = records.Times[k] - records.Times[k - 1];
        largest = std::max(largest, step);
        sum += step;
    }
    // n times make n - 1 intervals, and fewer than two give 0. Times of 0, 0.016 and 0.05 seconds
    // give a mean of 25 ms and a maximum of 34 ms.
    const float mean = records.Times.size() >= 2 ? sum / float(records.Times.size() - 1) : 0;
    std::string line = Format(" | {0} frames, capture interval mean {1:0.0} ms max {2:0.0} ms",
                              int64_t(records.Times.size()), mean * 1000, largest * 1000);
    if (fastWeapon > 0) line += Format(" | {0} fast-weapon-motion frames not counted", fastWeapon);
    return line;
}

Analysis::Analysis(std::string name, ProbeStats::Rect rect, const Records& records, bool strip, Scene scene)
    : _name(std::move(name)), _rect(rect), _records(records), _strip(strip), _scene(std::move(scene)) {}

void Analysis::Append(const std::string& line) {
    // The length is tested before adding, so the last line is written whole even if it passes the
    // limit; later ones are dropped.
    if (Log.size() <= LogLimit) Log += line;
}

void Analysis::Add(const Image& crop) {
    const int w = _rect.W, h = _rect.H;
    // Luminances and blocks are compared by index across frames, so a crop of another size is
    // refused before the frame count changes.
    if (crop.Width != w || crop.Height != h) throw std::invalid_argument("a glint crop is not of the capture's size");
    ++Frame;
    const auto magenta = std::ranges::count_if(crop.Pixels, QaImages::Magenta);
    // Independent of the comparison below and in need of no neighbours, so it works from the first
    // frame on. It adds one hit per frame, however many pixels there are.
    if (magenta > 0) {
        ++Hits;
        Append(Format("\n  frame {0}: {1} NaN / Inf px (magenta)", Frame, int64_t(magenta)));
    }
    if (_strip && Strip.size() < size_t(MaxStrip) && Frame > 30) Strip.push_back(crop);

    Held c{crop, std::vector<float>(crop.Pixels.size()), {}};
    std::ranges::transform(crop.Pixels, c.Lum.begin(), Lum);
    c.Blocks = ProbeStats::BlockMeans(c.Lum, w, h, Block);
    // The first two calls just fill the window; the third judges frame 2. Judging comes before the
    // shift, since the moves below empty the held crops.
    if (_a && _b) Judge(*_a, *_b, c);
    _a = std::move(_b);
    _b = std::move(c);
}

void Analysis::Judge(const Held& a, const Held& b, const Held& c) {
    const int w = _rect.W, h = _rect.H;
    int64_t pixels = 0;
    double columns = 0, rows = 0;
    for (int i = 0; i < w * h; ++i) {
        const float v = b.Lum[size_t(i)];
        // The pixel must exceed 0.75 and stand more than 0.3 above the same pixel in both
        // neighbours. This cheap test comes first, so the window search runs for few pixels.
        if (!(v > GlintBright && v - a.Lum[size_t(i)] > GlintAbove && v - c.Lum[size_t(i)] > GlintAbove)) continue;
        // Compares with the brightest neighbour pixel in a window, so a highlight that merely
        // moved is no glint: 0.9 against 0.8 nearby leaves 0.1 and is dropped.
        if (!(v - ProbeStats::WinMax(a.Lum, w, h, i, GlintWindow) > GlintAbove)) continue;
        if (!(v - ProbeStats::WinMax(c.Lum, w, h, i, GlintWindow) > GlintAbove)) continue;
        ++pixels;
        columns += i % w;
        rows += double(i / w);
    }

    int64_t blocks = 0;
    double blockX = 0, blockY = 0;
    // A crop lower than one block has no rows of blocks, so the flash search is skipped.
    if (h >= Block) {
        const int gw = w / Block, gh = h / Block;
        // Smallest difference between m and the other frame's blocks up to 3 away in both
        // directions, clipped at the edges. A bright area that shifted by a few blocks finds its
        // match there and is not taken for a flash.
        const auto nearest = [&](const std::vector<float>& other, int bx, int by, float m) {
            float best = std::numeric_limits<float>::infinity();
            for (int y = std::max(0, by - BlockReach); y <= std::min(gh - 1, by + BlockReach); ++y)
                for (int x = std::max(0, bx - BlockReach); x <= std::min(gw - 1, bx + BlockReach); ++x)
                    best = std::min(best, std::abs(m - other[size_t(y * gw + x)]));
            return best;
        };
        for (int by = 0; by < gh; ++by) {
            for (int bx = 0; bx < gw; ++bx) {
                const size_t at = size_t(by * gw + bx);
                const float m = b.Blocks[at];
                if (nearest(a.Blocks, bx, by, m) > FlashStep && nearest(c.Blocks, bx, by, m) > FlashStep &&
                    m > a.Blocks[at] && m > c.Blocks[at]) {
                    ++blocks;
                    // Adds the block's centre in crop pixels: column 2 gives 16 * 2 + 8 = 40.
                    blockX += Block * bx + Block / 2;
                    blockY += Block * by + Block / 2;
                }
            }
        }
    }

    int64_t count = 0;
    double sumX = 0, sumY = 0;
    // A flash needs at least 4 blocks and at most 5 glint pixels. With 6 blocks, 5 pixels make a
    // flash, while 6 pixels make a glint counted by its pixels. Either way count is at least 4, so
    // the division below is sound.
    if (blocks > FlashBlocks && pixels <= FlashPixelsAtMost) {
        Append(Format("\n  frame {0}: flash, {1} blocks brighter than both neighbour frames", Frame - 1, blocks));
        count = blocks, sumX = blockX, sumY = blockY;
    } else if (pixels >= GlintPixels) {
        count = pixels, sumX = columns, sumY = rows;
    } else {
        return;
    }
    // The mean position within the crop, moved by the rectangle's corner into the space in which
    // the weapon rectangles are compared.
    const double x = sumX / double(count) + _rect.X, y = sumY / double(count) + _rect.Y;

    float move = 0;
    // Frame - 2 is the record index of the judged middle frame. A fast weapon can light up for one
    // frame by itself, so such a frame goes into a count of its own and not into Hits.
    if (FastWeaponAt(_records, Frame - 2, float(x), float(y), move)) {
        ++FastWeapon;
        Append(Format("\n  frame {0}: fast weapon motion ({1:0} px / frame), not counted", Frame - 1, move));
        return;
    }
    ++Hits;
    std::string time;
    // Interval from the judged frame to the one after it: when frame 3 arrives, Times[2] -
    // Times[1].
    if (Frame - 2 >= 0 && size_t(Frame - 1) < _records.Times.size())
        time = Format(" | frame time {0:0} ms",
                      (_records.Times[size_t(Frame - 1)] - _records.Times[size_t(Frame - 2)]) * 1000);
    Append(Format("\n  frame {0}: {1} px at ({2:0},{3:0}), sun height {4:0.00}{5}{6}{7}", Frame - 1, count, x, y,
                  _scene.SunHeight, _scene.PartAt ? _scene.PartAt(x, y) : std::string(),
                  ProbeNear(_records, Frame - 1) ? " | reflection probe re-rendered within 1 frame" : "",
                  StateDiff(_records, Frame - 1) + time));
    // Limits the pictures per analysis; further hits are still counted and logged. The strip shows
    // the frame before, the judged one and the one after.
    if (_scene.Save && Saved < MaxSaved) {
        ++Saved;
        _scene.Save(Format("glint_{0}_f{1}.png", _name, Frame - 1), SideBySide({&a.Colours, &b.Colours, &c.Colours}));
    }
}

Image SideBySide(const std::vector<const Image*>& crops) {
    if (crops.empty()) return {};
    // The first crop sets the size, so the others must be at least as large.
    const int w = crops.front()->Width, h = crops.front()->Height;
    Image image(w * int(crops.size()), h);
    for (size_t k = 0; k < crops.size(); ++k) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Alpha is forced to opaque, so the screen's own alpha does not show in the saved
                // picture.
                Color32 px = crops[k]->At(x, y);
                px.A = 255;
                image.At(int(k) * w + x, y) = px;
            }
        }
    }
    return image;
}

std::string_view RaceName(int32_t race) {
    if (race < 0 || size_t(race) >= GlintRaces.size())
        throw std::out_of_range(Format("race-sex {0} is not one of 0 to 4", race));
    return GlintRaces[size_t(race)];
}

bool Pick(const std::vector<int32_t>& set, int32_t v) {
    // An empty set means no restriction, so a spot that lists nothing gets the full range.
    return set.empty() || std::ranges::find(set, v) != set.end();
}

bool OnlyLets(const std::optional<std::string>& only, std::string_view spot) {
    if (!only) return true;
    const std::vector<std::string_view> names = Split(*only, ",");
    // Names must match whole: "a,b" lets in a and b but not ab. Without the option any spot
    // passes.
    return std::ranges::find(names, spot) != names.end();
}

std::array<Vec4, 2> DbgOff(int32_t term) {
    // Sets a single component to 1: term 4 gives the first component of the second vector. A term
    // outside 0 to 5 leaves both vectors at zero.
    const auto on = [term](int32_t t) { return term == t ? 1.0f : 0.0f; };
    return {Vec4(on(0), on(1), on(2), on(3)), Vec4(on(4), on(5), 0, 0)};
}

std::vector<std::string> SpotTimes(const BenchSpot& spot) {
    if (!spot.times.empty()) return spot.times;
    return {GlintTimes.begin(), GlintTimes.end()};
}

std::vector<AvatarCase> AvatarCases(const BenchSpot& spot) {
    static constexpr std::array<std::string_view, 2> Outfits = {"starter", "armour"}, Anims = {"idle", "run"};
    std::vector<AvatarCase> cases;
    const std::vector<std::string> times = SpotTimes(spot);
    // Cases come out ordered by race, outfit, time, view and animation, the last changing fastest.
    // One race and one time without other limits give 2 x 3 x 2 = 12 cases.
    for (int32_t race = 0; race < int32_t(GlintRaces.size()); ++race) {
        if (!Pick(spot.races, race)) continue;
        for (int32_t outfit = 0; outfit < 2; ++outfit) {
            if (!Pick(spot.outfits, outfit)) continue;
            for (const std::string& time : times) {
                for (int32_t view = 0; view < 3; ++view) {
                    if (!Pick(spot.views, view)) continue;
                    for (int32_t anim = 0; anim < 2; ++anim) {
                        if (!Pick(spot.anims, anim)) continue;
                        const std::string name = spot.name + "_" + std::string(RaceName(race)) + "_" +
                                                 std::string(Outfits[size_t(outfit)]) + "_" + ToLower(time) + "_" +
                                                 std::string(ViewNames[size_t(view)]) + "_" +
                                                 std::string(Anims[size_t(anim)]);
                        cases.push_back({race, outfit, view, anim, time, name});
                    }
                }
            }
        }
    }
    return cases;
}

float CameraDistance(int32_t outfit, float dist) {
    // Outfit 1 is never viewed from closer than 35 before the scaling: a distance of 20 gives 3.5
    // for it and 2.0 for the other.
    return (outfit == 1 ? std::max(dist, 35.0f) : dist) * 0.1f;
}

double SettleSeconds(int32_t casesSoFar) {
    // The first case of a run gets the longer wait of 6 seconds, later ones 1.5.
    return casesSoFar == 0 ? 6 : 1.5;
}

std::string TermText(int32_t hits, const std::array<int32_t, 6>& without) {
    std::string removing;
    for (size_t t = 0; t < without.size(); ++t) {
        // A negative count marks a term without a measurement. Otherwise switching the term off
        // must cut the hits to a quarter or less: 8 to 2 is named, 8 to 3 is not.
        if (without[t] < 0 || hits < 4 * without[t]) continue;
        if (!removing.empty()) removing += ", ";
        removing += Format("{0} ({1}->{2})", TermNames[t], hits, without[t]);
    }
    return " | removed by: " + (removing.empty() ? std::string("no single term (not ZQ/CharacterPBR)") : removing);
}

std::string RunSummary(int32_t cases, int32_t total, const std::vector<std::string>& caseLines, int32_t ghostFailing) {
    const auto failing = std::ranges::count_if(
        caseLines, [](const std::string& line) { return line.find("| FAIL |") != std::string::npos; });
    return Format("# glints: {0} cases, {1} hits, {2} failing cases", cases, total, int64_t(failing) + ghostFailing);
}

}  // namespace zq::GlintImages
