#include "content/Ui/SpritePack.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/Toolkit/ImageFiles.h"

namespace zq::content {
namespace {

constexpr int MinAtlasWidth = 1024;
constexpr int MaxAtlasHeight = 2048;
constexpr int Gap = 2;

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
        if (_y + frame.Height() > MaxAtlasHeight && (_x > 0 || _y > 0)) {
            ++_atlas;
            _x = _y = _rowHeight = 0;
            _heights.push_back(0);
        }
        const Placed at{_atlas, _x, _y};
        _x += frame.Width() + Gap;
        _rowHeight = std::max(_rowHeight, frame.Height());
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
    int _atlas = 0, _x = 0, _y = 0, _rowHeight = 0;
    std::vector<int> _heights{0};
};

/// Sizes in powers of two keep compressed and mipmapped copies simple.
int Rounded(int size, int least = 4) {
    int rounded = least;
    while (rounded < size)
        rounded *= 2;
    return rounded;
}

/// As wide as the widest frame needs, so that a large picture keeps a row of its own.
int AtlasWidthFor(const SpritePack& pack) {
    int widest = 0;
    for (const std::vector<Image>& group : pack.Groups) {
        for (const Image& frame : group)
            widest = std::max(widest, frame.Width());
    }
    return Rounded(widest, MinAtlasWidth);
}

}  // namespace

Image& SpritePack::Add(int group, Image frame) {
    if (std::ssize(Groups) <= group) Groups.resize(static_cast<std::size_t>(group) + 1);
    return Groups[static_cast<std::size_t>(group)].emplace_back(std::move(frame));
}

void WriteSpritePack(Workshop& shop, Root root, SpritePack pack) {
    const int width = AtlasWidthFor(pack);
    Shelves shelves(width);
    std::vector<std::vector<Placed>> places;
    Json groups = Json::Array();
    for (std::size_t g = 0; g < pack.Groups.size(); ++g) {
        std::vector<Placed>& row = places.emplace_back();
        Json frames = Json::Array();
        for (const Image& frame : pack.Groups[g]) {
            const Placed& at = row.emplace_back(shelves.Place(frame));
            frames.Add(Json::Object(
                {{"atlas", at.Atlas}, {"x", at.X}, {"y", at.Y}, {"w", frame.Width()}, {"h", frame.Height()}}));
        }
        groups.Add(Json::Object({{"index", static_cast<int>(g)}, {"frames", frames}}));
    }
    // Large packs fill several atlases, so each is drawn and written in turn, and a frame goes once it is drawn.
    Json files = Json::Array();
    for (std::size_t a = 0; a < shelves.Heights().size(); ++a) {
        Image atlas(width, Rounded(std::max(shelves.Heights()[a], 1)));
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
    shop.WriteJson(root, fmt::format("{}/{}.json", pack.Folder, pack.Name),
                   Json::Object({{"scale", pack.Scale}, {"atlases", files}, {"groups", groups}}));
}

}  // namespace zq::content
