/*
 * Packs the frames of a sprite pack into atlas images and writes them with a JSON description.
 * Frames are gathered by group and may be assigned to sheets. WriteSpritePack then places the
 * frames sheet by sheet, records the places in JSON, and finally draws and writes one atlas at a
 * time. Places are kept in a table with the same shape as the groups, which links the three
 * passes. Drawing empties the frames, so whatever needs their sizes has to run before it.
 */
#include "content/Ui/SpritePack.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/Toolkit/ImageFiles.h"

namespace zq::content {
namespace {

constexpr int MinAtlasWidth = 1024;
constexpr int MaxAtlasHeight = 2048;
constexpr int Gap = 2;

// Shelves counts `Atlas` from 0 within one sheet; WriteSpritePack then shifts it to an index over
// the whole pack.
struct Placed {
    int Atlas = 0;
    int X = 0, Y = 0;
};

/// Rows of frames from left to right, a new row when one is full and a new atlas when the rows reach the bottom.
class Shelves {
public:
    explicit Shelves(int width) : _width(width) {}

    Placed Place(const Image& frame) {
        if (_x + frame.Width() > _width) NewRow();
        // A frame too tall for any atlas stays on an empty one, which then grows past the limit;
        // without the second test an unused atlas would be left before it. Otherwise, at _y = 1500
        // a frame 600 high would end at 2100, so it opens a new atlas.
        if (_y + frame.Height() > MaxAtlasHeight && (_x > 0 || _y > 0)) {
            ++_atlas;
            _x = _y = _rowHeight = 0;
            _heights.push_back(0);
        }
        const Placed at{_atlas, _x, _y};
        _x += frame.Width() + Gap;
        _rowHeight = std::max(_rowHeight, frame.Height());
        // `_heights.back()` is the current atlas's entry. The height ends at the tallest frame,
        // without the gap that follows a row.
        _heights.at(static_cast<std::size_t>(_atlas)) = std::max(_heights.back(), _y + _rowHeight);
        return at;
    }

    const std::vector<int>& Heights() const { return _heights; }

private:
    void NewRow() {
        _y += _rowHeight + Gap;
        _x = _rowHeight = 0;
    }

    int _width;
    // `_x` and `_y` are where the next frame would go, and `_rowHeight` is the tallest frame in
    // the current row so far.
    int _atlas = 0, _x = 0, _y = 0, _rowHeight = 0;
    std::vector<int> _heights{0};
};

/// Sizes in powers of two keep compressed and mipmapped copies simple.
int Rounded(int size, int least = 4) {
    int rounded = least;
    // `least` has to be a power of two for the result to be one. From 4, a size of 600 gives 1024,
    // and 1024 stays as it is.
    while (rounded < size)
        rounded *= 2;
    return rounded;
}

/// As wide as the widest frame of the sheet needs, so that a large picture keeps a row of its own.
int AtlasWidthFor(const SpritePack& pack, const std::string& sheet) {
    int widest = 0;
    for (std::size_t g = 0; g < pack.Groups.size(); ++g) {
        for (std::size_t f = 0; f < pack.Groups[g].size(); ++f) {
            if (pack.SheetOf(g, f) == sheet) widest = std::max(widest, pack.Groups[g][f].Width());
        }
    }
    // A widest frame of 800 gives 1024 and one of 1500 gives 2048. Since no frame is wider than
    // its atlas, a new row is always wide enough in Shelves.
    return Rounded(widest, MinAtlasWidth);
}

/// The main sheet first (it is there even in an empty pack), then the named ones as they first appear.
std::vector<std::string> SheetsOf(const SpritePack& pack) {
    std::vector<std::string> sheets;
    bool main = false;
    for (std::size_t g = 0; g < pack.Groups.size(); ++g) {
        for (std::size_t f = 0; f < pack.Groups[g].size(); ++f) {
            const std::string& sheet = pack.SheetOf(g, f);
            if (sheet.empty()) {
                main = true;
            } else if (std::ranges::find(sheets, sheet) == sheets.end()) {
                sheets.push_back(sheet);
            }
        }
    }
    // The main sheet is inserted at the front here because its first frame may come after frames
    // of named sheets.
    if (main || sheets.empty()) sheets.insert(sheets.begin(), std::string());
    return sheets;
}

}  // namespace

Image& SpritePack::Add(int group, Image frame) {
    // Groups skipped over become empty ones. The reference returned is good until the next frame
    // joins the same group, when the vector may move its images.
    if (std::ssize(Groups) <= group) Groups.resize(static_cast<std::size_t>(group) + 1);
    return Groups[static_cast<std::size_t>(group)].emplace_back(std::move(frame));
}

void SpritePack::SetSheet(int group, int frame, std::string sheet) {
    // The frame need not exist yet: the names are held in a table of their own, which grows as
    // needed.
    if (std::ssize(Sheets) <= group) Sheets.resize(static_cast<std::size_t>(group) + 1);
    std::vector<std::string>& row = Sheets[static_cast<std::size_t>(group)];
    if (std::ssize(row) <= frame) row.resize(static_cast<std::size_t>(frame) + 1);
    row[static_cast<std::size_t>(frame)] = std::move(sheet);
}

const std::string& SpritePack::SheetOf(std::size_t group, std::size_t frame) const {
    // Static, so that the reference returned outlives the call.
    static const std::string main;
    if (group >= Sheets.size() || frame >= Sheets[group].size()) return main;
    return Sheets[group][frame];
}

void WriteSpritePack(Workshop& shop, Root root, SpritePack pack) {
    std::vector<std::vector<Placed>> places(pack.Groups.size());
    for (std::size_t g = 0; g < pack.Groups.size(); ++g)
        places[g].resize(pack.Groups[g].size());
    std::vector<glm::ivec2> sizes;
    for (const std::string& sheet : SheetsOf(pack)) {
        const int width = AtlasWidthFor(pack, sheet);
        Shelves shelves(width);
        // Atlases of earlier sheets come first. If the main sheet filled two, the next sheet has
        // `first` = 2 and its atlas 0 becomes 2.
        const int first = static_cast<int>(sizes.size());
        for (std::size_t g = 0; g < pack.Groups.size(); ++g) {
            for (std::size_t f = 0; f < pack.Groups[g].size(); ++f) {
                if (pack.SheetOf(g, f) != sheet) continue;
                places[g][f] = shelves.Place(pack.Groups[g][f]);
                places[g][f].Atlas += first;
            }
        }
        // An empty pack still gets one atlas: its height of 0 is raised to 1 and rounded to 4, so
        // it measures 1024 by 4.
        for (const int height : shelves.Heights())
            sizes.emplace_back(width, Rounded(std::max(height, 1)));
    }
    // The description is built before the drawing, which replaces each frame by an empty image and
    // would leave widths and heights of 0 here.
    Json groups = Json::Array();
    for (std::size_t g = 0; g < pack.Groups.size(); ++g) {
        Json frames = Json::Array();
        for (std::size_t f = 0; f < pack.Groups[g].size(); ++f) {
            const Placed& at = places[g][f];
            const Image& frame = pack.Groups[g][f];
            frames.Add(Json::Object(
                {{"atlas", at.Atlas}, {"x", at.X}, {"y", at.Y}, {"w", frame.Width()}, {"h", frame.Height()}}));
        }
        groups.Add(Json::Object({{"index", static_cast<int>(g)}, {"frames", frames}}));
    }
    // Large packs fill several atlases, so each is drawn and written in turn, and a frame goes once it is drawn.
    Json files = Json::Array();
    for (std::size_t a = 0; a < sizes.size(); ++a) {
        Image atlas(sizes[a].x, sizes[a].y);
        for (std::size_t g = 0; g < pack.Groups.size(); ++g) {
            for (std::size_t f = 0; f < pack.Groups[g].size(); ++f) {
                const Placed& at = places[g][f];
                if (static_cast<std::size_t>(at.Atlas) != a) continue;
                Image& frame = pack.Groups[g][f];
                for (int y = 0; y < frame.Height(); ++y) {
                    for (int x = 0; x < frame.Width(); ++x)
                        atlas.Set(at.X + x, at.Y + y, frame.At(x, y));
                }
                frame = Image(0, 0);
            }
        }
        const std::string file = fmt::format("{}/{}_{}.png", pack.Folder, pack.Name, a);
        shop.Write(root, file, EncodePng(atlas));
        files.Add(Json::Object({{"file", file}}));
    }
    // The description goes last, once the atlases that it lists have been written.
    shop.WriteJson(root, fmt::format("{}/{}.json", pack.Folder, pack.Name),
                   Json::Object({{"scale", pack.Scale}, {"atlases", files}, {"groups", groups}}));
}

}  // namespace zq::content
