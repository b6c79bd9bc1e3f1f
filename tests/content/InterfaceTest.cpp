// The interface art as the game reads it: sprite packs, icon pages and cursors.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "Base/Bytes.h"
#include "Platform/Files.h"
#include "Platform/Launch.h"
#include "Support/SampleGame.h"
#include "UI/Kit/ZqUiSkin.h"
#include "content/Ui/Cursors.h"
#include "content/Ui/Icons.h"
#include "content/Ui/Pictures.h"
#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

/// The width and height that a PNG file's header gives.
glm::ivec2 PngSize(const Path& file) {
    const Bytes bytes = Files::ReadBytes(file);
    if (bytes.size() < 24) return {};
    const auto big = [&](std::size_t at) {
        return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    };
    return {big(16), big(20)};
}

Path Out() {
    return SampleGameFolder() / "Assets" / "out";
}

Json ReadJson(const Path& file) {
    return MiniJson::Parse(Files::ReadText(file));
}

TEST(Interface, EveryFrameOfEveryPackLiesInsideItsAtlas) {
    const Path sprites = Out() / "SpriteImage";
    ASSERT_TRUE(std::filesystem::exists(sprites / "common.json")) << "build sample_game first";
    int packs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sprites)) {
        if (entry.path().extension() != ".json") continue;
        ++packs;
        SCOPED_TRACE(entry.path().filename().string());
        const Json pack = ReadJson(entry.path());
        std::vector<glm::ivec2> atlases;
        for (const Json& atlas : pack["atlases"].Items())
            atlases.push_back(PngSize(Out() / atlas.Str("file")));
        ASSERT_FALSE(atlases.empty());
        for (const Json& group : pack["groups"].Items()) {
            for (const Json& frame : group["frames"].Items()) {
                const glm::ivec2 size = atlases.at(static_cast<std::size_t>(frame.Int("atlas")));
                EXPECT_LE(frame.Int("x") + frame.Int("w"), size.x);
                EXPECT_LE(frame.Int("y") + frame.Int("h"), size.y);
                EXPECT_GT(frame.Int("w"), 0);
            }
        }
    }
    // The 31 packs of the skin less the three that are pictures, and the big maps and loading pictures beside them.
    EXPECT_GT(packs, 30);
}

TEST(Interface, EveryItemAndSkillHasACellOnItsIconPage) {
    constexpr int Cell = 64;
    const Json pack = ReadJson(Out() / "SpriteImage" / "item.json");
    const std::span<const Json> pages = pack["groups"][0]["frames"].Items();
    const auto hasCell = [&](int page, int icon) {
        if (page < 0 || page >= std::ssize(pages)) return false;
        const int columns = pages[static_cast<std::size_t>(page)].Int("w") / Cell;
        return columns > 0 && (icon / columns + 1) * Cell <= pages[static_cast<std::size_t>(page)].Int("h");
    };
    const Json items = ReadJson(SampleGameFolder() / "ZqData" / "itemdb.json");
    for (const Json& table : items["tables"].Items()) {
        for (const Json& item : table["items"].Items()) {
            EXPECT_TRUE(hasCell(item.Int("pg"), item.Int("ic"))) << item.Str("n");
        }
    }
    const Json skills = ReadJson(SampleGameFolder() / "ZqData" / "skills.json");
    for (const auto& [kind, page] : {std::pair{"skill", 1}, {"force", 2}, {"class", 26}}) {
        for (const Json& sf : skills[kind].Items())
            EXPECT_TRUE(hasCell(page, sf.Int("icon"))) << sf.Str("name");
    }
}

/// Two items that the icon rules draw apart never share a cell of the icon page, where only one of them would show.
TEST(Interface, ItemsDrawnApartHaveCellsOfTheirOwn) {
    const Json rules = ReadJson(Launch::ProgramFolder().parent_path().parent_path().parent_path() /
                                "devkit/content/game/ui/icons.json");
    const Json items = ReadJson(SampleGameFolder() / "ZqData" / "itemdb.json");
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> cells;  // cell -> first item and its look
    for (const Json& table : items["tables"].Items()) {
        const Json& byTable = rules["tables"][std::to_string(table.Int("table"))];
        for (const Json& item : table["items"].Items()) {
            const Json& own = rules["items"][item.Str("code")];
            const Json& rule = own.IsNull() ? byTable : own;
            const std::string look = rule[0].ToStr() + " " + rule[1].ToStr();
            const auto [at, fresh] = cells.try_emplace({item.Int("pg"), item.Int("ic")}, item.Str("n"), look);
            EXPECT_TRUE(fresh || at->second.second == look)
                << item.Str("n") << " (" << look << ") shares its icon cell with " << at->second.first << " ("
                << at->second.second << ")";
        }
    }
}

/// The goods of the shops are told apart by their pictures: two goods drawn alike (the ore drill as the miner's pick,
/// the smith's hammer as a mace, the fletcher's knife as a dagger) send a buyer to the wrong one.
TEST(Interface, EveryGoodOfTheShopsLooksApart) {
    const Json rules = ReadJson(Launch::ProgramFolder().parent_path().parent_path().parent_path() /
                                "devkit/content/game/ui/icons.json");
    const Json items = ReadJson(SampleGameFolder() / "ZqData" / "itemdb.json");
    std::map<std::pair<int, int>, std::pair<std::string, Json>> goods;  // (table, key) -> name and look
    for (const Json& table : items["tables"].Items()) {
        const Json& byTable = rules["tables"][std::to_string(table.Int("table"))];
        for (const Json& item : table["items"].Items()) {
            const Json& own = rules["items"][item.Str("code")];
            goods[{table.Int("table"), item.Int("k")}] = {item.Str("n"), own.IsNull() ? byTable : own};
        }
    }
    std::map<std::string, std::vector<Image::Pixel>> drawn;  // look -> its picture
    const auto picture = [&drawn](const Json& look) -> const std::vector<Image::Pixel>& {
        const std::string key = look[0].ToStr() + " " + look[1].ToStr();
        if (const auto at = drawn.find(key); at != drawn.end()) return at->second;
        Sketch icon(64, 64);
        DrawIcon(icon, look[0].ToStr(), Rgb(std::stoul(look[1].ToStr().substr(1), nullptr, 16)));
        return drawn[key] = icon.Picture().Pixels();
    };
    // The goods of all the stores together: a good seen at one merchant is looked for at another.
    const Json stores = ReadJson(SampleGameFolder() / "ZqData" / "stores.json");
    std::map<std::string, std::pair<std::string, Json>> sold;  // name -> first store and look
    for (const Json& store : stores["stores"].Items()) {
        const auto list = store["goods"].Items();
        for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
            const auto good = goods.find({list[k].ToInt<int>(), list[k + 1].ToInt<int>()});
            if (good != goods.end()) sold.try_emplace(good->second.first, store.Str("name"), good->second.second);
        }
    }
    int compared = 0;
    for (auto a = sold.begin(); a != sold.end(); ++a) {
        for (auto b = std::next(a); b != sold.end(); ++b) {
            ++compared;
            EXPECT_NE(picture(a->second.second), picture(b->second.second))
                << a->first << " (" << a->second.first << ") and " << b->first << " (" << b->second.first
                << ") show one picture";
        }
    }
    EXPECT_GT(compared, 100) << "the stores' goods were found";
}

TEST(Interface, CursorsAndTheLogoKeepTheirFileLayouts) {
    const std::vector<Image> frames = {Image(32, 32, vec4(1)), Image(32, 32, vec4(0.5f))};
    const Bytes cursor = EncodeCursor(frames, {3, 4}, 7);
    ByteReader in(cursor);
    EXPECT_EQ(in.FixedText(4), "RIFF");
    EXPECT_EQ(in.U32(), cursor.size() - 8);
    EXPECT_EQ(in.FixedText(4), "ACON");
    EXPECT_EQ(in.FixedText(4), "anih");
    ASSERT_EQ(in.U32(), 36u);
    const ByteView header = in.View(36);
    EXPECT_EQ(ByteReader(header.subspan(8)).U32(), 2u);   // steps
    EXPECT_EQ(ByteReader(header.subspan(28)).U32(), 7u);  // jiffies a step
    EXPECT_EQ(in.FixedText(4), "LIST");
    in.U32();
    EXPECT_EQ(in.FixedText(4), "fram");
    EXPECT_EQ(in.FixedText(4), "icon");
    const uint32_t size = in.U32();
    const ByteView icon = in.View(size);
    ByteReader directory(icon);
    directory.Skip(4);
    EXPECT_EQ(directory.U16(), 1u);
    EXPECT_EQ(directory.U8(), 32u);
    directory.Skip(3);
    EXPECT_EQ(directory.U16(), 3u);
    EXPECT_EQ(directory.U16(), 4u);
    const uint32_t length = directory.U32();
    const uint32_t offset = directory.U32();
    ASSERT_EQ(offset + length, icon.size());
    EXPECT_EQ(icon[offset], 0x89);
    EXPECT_EQ(icon[offset + 1], 'P');

    Image logo(3, 2);
    logo.Set(0, 0, vec4(1, 0, 0, 1));
    const Bytes tga = EncodeTga(logo);
    ASSERT_EQ(tga.size(), 18u + 3 * 2 * 4);
    EXPECT_EQ(tga[2], 2);             // uncompressed true colour
    EXPECT_EQ(tga[16], 32);           // bits a pixel
    EXPECT_EQ(tga[17] & 0x20, 0x20);  // the top row comes first
    EXPECT_EQ(tga[18 + 2], 255);      // red, stored after blue and green
    EXPECT_EQ(std::filesystem::exists(SampleGameFolder() / "Assets" / "client" / "System" / "titlelogo.tga"), true);
}

TEST(Interface, TheLobbyFindsEveryFrameItPlacesAtItsOwnSize) {
    struct Wanted {
        std::string_view Pack;
        int Group;
        int Frame;
        glm::ivec2 Size;
    };
    // The frames that the lobby's pages show, at the size they are shown: none is missing or stretched.
    const Wanted frames[] = {
        {"login", 0, 1, {206, 135}},  {"login", 0, 7, {80, 30}},    {"login", 2, 0, {544, 94}},
        {"login", 2, 10, {180, 44}},  {"login", 2, 17, {140, 36}},  {"login", 2, 19, {64, 64}},
        {"login", 2, 22, {98, 38}},   {"login", 3, 3, {143, 38}},   {"login", 3, 11, {220, 36}},
        {"login", 3, 13, {740, 482}}, {"login", 3, 15, {740, 482}}, {"login", 4, 12, {21, 17}},
        {"login", 4, 25, {32, 32}},   {"login", 4, 30, {104, 6}},   {"login", 5, 0, {100, 150}},
        {"login", 5, 1, {184, 552}},  {"login", 6, 0, {240, 137}},  {"common", 0, 8, {210, 21}},
        {"common", 4, 0, {217, 22}},
    };
    for (const Wanted& wanted : frames) {
        SCOPED_TRACE(testing::Message() << wanted.Pack << " " << wanted.Group << "/" << wanted.Frame);
        const Json pack = ReadJson(Out() / "SpriteImage" / (std::string(wanted.Pack) + ".json"));
        const Json& frame =
            pack["groups"][static_cast<std::size_t>(wanted.Group)]["frames"][static_cast<std::size_t>(wanted.Frame)];
        EXPECT_EQ(glm::ivec2(frame.Int("w"), frame.Int("h")), wanted.Size);
    }
    // The race pictures are wider than the usual atlas: twice as large, they still fit the one of the sharp art.
    const Json sharp = ReadJson(SampleGameFolder() / "Assets" / "out_hd" / "SpriteImage" / "login.json");
    const Json& art = sharp["groups"][3]["frames"][13];
    EXPECT_EQ(art.Int("w"), 1480);
    EXPECT_LE(art.Int("x") + art.Int("w"),
              PngSize(SampleGameFolder() / "Assets" / "out_hd" /
                      sharp["atlases"][static_cast<std::size_t>(art.Int("atlas"))].Str("file"))
                  .x);
}

TEST(Interface, TheCreationPageTurnsBothWaysOnPlatesOfOneColourApartFromCancel) {
    const Path skin =
        Launch::ProgramFolder().parent_path().parent_path().parent_path() / "devkit/content/game/ui/skin.json";
    const Json login = ReadJson(skin)["packs"]["login"]["groups"];
    // Group 3 lays its frames out in order: turn left at 5, turn right at 9; Cancel and Delete sit in group 2.
    const Json& left = login["3"][3];
    const Json& right = login["3"][4];
    ASSERT_EQ(right.Int("at"), 9);
    EXPECT_EQ(right.Str("colour"), left.Str("colour")) << "turning right is no warning";
    EXPECT_NE(right.Str("colour"), login["2"][5].Str("colour")) << "nor does it look like Cancel";
}

/// The RGBA pixels of a frame, row by row, as the game reads it from its pack; empty when it is not there.
std::vector<glm::ivec4> FramePixels(std::string_view pack, int group, int frame, int inset = 0) {
    const Json sprites = ReadJson(Out() / "SpriteImage" / (std::string(pack) + ".json"));
    std::vector<glm::ivec4> out;
    for (const Json& entry : sprites["groups"].Items()) {
        if (entry.Int("index") != group) continue;
        const Json& cell = entry["frames"][static_cast<std::size_t>(frame)];
        const Path atlas = Out() / sprites["atlases"][static_cast<std::size_t>(cell.Int("atlas"))].Str("file");
        const std::string bytes = Files::ReadText(atlas);
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &width, &height, &channels, 4);
        if (!pixels) return out;
        for (int y = cell.Int("y") + inset; y < cell.Int("y") + cell.Int("h") - inset; ++y) {
            for (int x = cell.Int("x") + inset; x < cell.Int("x") + cell.Int("w") - inset; ++x) {
                const stbi_uc* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
                out.emplace_back(p[0], p[1], p[2], p[3]);
            }
        }
        stbi_image_free(pixels);
        break;
    }
    return out;
}

/// The least opacity of a frame's inside, `inset` pixels in from its edges.
int LeastOpacityInside(std::string_view pack, int group, int frame, int inset) {
    const std::vector<glm::ivec4> pixels = FramePixels(pack, group, frame, inset);
    if (pixels.empty()) return -1;
    int least = 255;
    for (const glm::ivec4& p : pixels)
        least = std::min(least, p.a);
    return least;
}

// The bar's three switches (auto attack, walk or run, peace or combat) show whether they are on by their picture
// alone: the lit frame stands plainly apart from the plain one, not a shade off it.
TEST(Interface, TheBarsSwitchesLookPlainlyDifferentOnAndOff) {
    for (const int first : {0, 4, 8}) {
        SCOPED_TRACE(first);
        const std::vector<glm::ivec4> off = FramePixels(ZqUiSkin::PackNames.at(4), 20, first);
        const std::vector<glm::ivec4> on = FramePixels(ZqUiSkin::PackNames.at(4), 20, first + 3);
        ASSERT_FALSE(off.empty());
        ASSERT_EQ(off.size(), on.size());
        double difference = 0, offLight = 0, onLight = 0;
        for (std::size_t i = 0; i < off.size(); ++i) {
            const glm::ivec3 a(off[i]), b(on[i]);
            const glm::ivec3 apart = glm::abs(a - b);
            difference += (apart.r + apart.g + apart.b) / 3.0;
            offLight += (a.r + a.g + a.b) / 3.0;
            onLight += (b.r + b.g + b.b) / 3.0;
        }
        const auto n = static_cast<double>(off.size());
        EXPECT_GT(difference / n, 30) << "on and off differ by " << difference / n << " of 255 on average";
        EXPECT_GT(onLight - offLight, 20 * n) << "the lit frame is the brighter one";
    }
}

// A window's or a widget's board hides what lies behind it: the world, its names and its figures never show through,
// however faintly, and the digits and words on it read on its own colour whatever the ground behind.
TEST(Interface, EveryBoardThatAWindowStandsOnIsOpaque) {
    const Path layouts = SampleGameFolder() / "ZqData" / "ui";
    ASSERT_TRUE(std::filesystem::exists(layouts / "CGUIDungeonGateWindow.json")) << "build sample_game first";
    int boards = 0;
    for (const auto& file : std::filesystem::directory_iterator(layouts)) {
        if (file.path().extension() != ".json") continue;
        const Json layout = ReadJson(file.path());
        for (const Json& element : layout["elements"].Items()) {
            // The lowest sprite at the window's corner is its board.
            const Json& rect = element["rect"];
            if (element.Str("type", "") != "sprite" || rect[std::size_t{0}].ToFloat() != 0 ||
                rect[std::size_t{1}].ToFloat() != 0)
                continue;
            const std::string id = element.Str("id", "");
            if (id != "background" && id != "frame" && id != "back") break;
            const Json& sprite = element["sprite"];
            const int pack = sprite.Int("pack");
            // The radar's ring frames its round map, which fills the middle.
            if (file.path().stem() == "CGUIRadarWindow") continue;
            SCOPED_TRACE(file.path().filename().string());
            ++boards;
            EXPECT_EQ(LeastOpacityInside(ZqUiSkin::PackNames.at(static_cast<std::size_t>(pack)), sprite.Int("group"),
                                         sprite.Int("frame"), 10),
                      255);
            break;
        }
    }
    EXPECT_GT(boards, 15);
}

}  // namespace
}  // namespace zq::content
