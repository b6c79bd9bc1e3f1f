/*
 * Draws the skin's controls, the icon pages and the text-free pictures from JSON rules, and writes
 * them through one shared Workshop. The skin path runs each entry through AddEntry, which appends
 * its frames to a group of a SpritePack; race pictures come from the function that HomeLands
 * builds beforehand. The icon path first gathers pairs of cell and look for each page, then
 * IconPage draws a page in one go. Order matters throughout: frames and pages are numbered by
 * their position, and the first icon to claim a cell keeps it. Bad rules throw DataError, which is
 * not caught here, so the steps after it do not run.
 */
#include "content/Ui/Interface.h"

#include <functional>
#include <map>

#include <fmt/format.h>

#include "Base/Format.h"
#include "Base/Text.h"
#include "content/Maps/Theme.h"
#include "content/Toolkit/ImageFiles.h"
#include "content/Ui/Controls.h"
#include "content/Ui/Cursors.h"
#include "content/Ui/DigitSheet.h"
#include "content/Ui/Icons.h"
#include "content/Ui/LobbyArt.h"
#include "content/Ui/Pictures.h"
#include "content/Ui/SpritePack.h"

namespace zq::content {
namespace {

// DrawIcon paints into a 64 x 64 cell, so this size has to match it. With 16 columns a page is
// 1024 pixels wide; changing the columns moves the icons, as cell 17 is now column 1 of row 1.
constexpr int IconCell = 64;
constexpr int IconColumns = 16;
constexpr std::string_view ItemPack = "item";
constexpr std::string_view UnitPartsPack = "unitparts";
/// The workshop's icon pages: one for each of the six part tables, then the bullets' page.
constexpr int FirstPartTable = 36, BulletTable = 42, BulletPage = 6;
constexpr int GesturePage = 27;

/// Draws the race page's picture of a people at a zoom.
using RaceArtist = std::function<Image(int race, int zoom)>;

/// The frames of one entry of a group: one per state, or one.
void AddEntry(SpritePack& pack, int group, const Json& entry, int zoom, const RaceArtist& raceArt) {
    // The entry is copied because its size is scaled for drawing: w 20 at zoom 2 becomes 40, and a
    // missing w or h counts as 8.
    Json sized = entry;
    sized.Set("w", entry.Int("w", 8) * zoom);
    sized.Set("h", entry.Int("h", 8) * zoom);
    sized.Set("zoom", zoom);
    const int at = entry.Int("at", -1);
    // Groups must grow before the reference below is taken, as a resize may move the frame lists.
    if (std::ssize(pack.Groups) <= group) pack.Groups.resize(static_cast<std::size_t>(group) + 1);
    std::vector<Image>& frames = pack.Groups[static_cast<std::size_t>(group)];
    // Blank frames fill the gap up to "at": with 3 frames present and "at" 5, two blanks go in and
    // the entry starts at frame 5. If the group is already that long, or "at" is absent, the entry
    // simply follows the last frame.
    while (std::ssize(frames) < at)
        frames.emplace_back(8 * zoom, 8 * zoom);
    const std::span<const Json> states = entry["states"].Items();
    // Taken after the padding, so that the sheet below is set on the entry's own frames and not on
    // the blanks.
    const int first = static_cast<int>(frames.size());
    if (entry.Str("style") == "race") {
        frames.push_back(raceArt(entry.Int("race"), zoom));
    } else {
        // The whole run of states repeats for each copy: count 2 with three states gives six
        // frames, ordered by copy and then by state. A count below 1 still draws once, and an
        // entry without states gets one "normal" frame.
        for (int copy = 0; copy < std::max(1, entry.Int("count", 1)); ++copy) {
            if (states.empty()) frames.push_back(DrawControl(sized, "normal"));
            for (const Json& state : states)
                frames.push_back(DrawControl(sized, state.ToStr()));
        }
    }
    if (const std::string sheet = entry.Str("sheet"); !sheet.empty()) {
        for (int frame = first; frame < std::ssize(frames); ++frame)
            pack.SetSheet(group, frame, sheet);
    }
}

/// Each people's picture shows its home map's land.
RaceArtist HomeLands(Workshop& shop) {
    // Homes are read once, up front. If two maps name the same race, emplace keeps the one listed
    // first.
    const Json themes = shop.ReadSource("themes.json");
    std::map<int, std::pair<Theme, uint32_t>> homes;
    for (const std::string& path : shop.ListSources("maps")) {
        const Json map = shop.ReadSource(path);
        if (map.Has("home_of_race"))
            homes.emplace(map.Int("home_of_race"),
                          std::pair{ReadTheme(themes[map.Str("theme")]), map.Int<uint32_t>("seed")});
    }
    // The function owns the map of homes, so it stays valid after this call returns. A race
    // without a home map fails only when its picture is asked for.
    return [homes = std::move(homes)](int race, int zoom) {
        const auto found = homes.find(race);
        if (found == homes.end()) throw DataError(fmt::format("ui/skin.json: race {} has no home map", race));
        return RaceArt(found->second.first, found->second.second, race, zoom);
    };
}

/// The frames of a pack that the client letters itself ("text_free", by group) are written once more, without a
/// word of their own, into the language folder: once at the pack's size and once four times as sharp ("@4").
void WriteTextFree(Workshop& shop, const JsonMember& named, const RaceArtist& raceArt) {
    for (const JsonMember& listed : named.Value["text_free"].Members()) {
        const Json& entries = named.Value["groups"][listed.Key];
        const int group = ParseInt<int>(listed.Key).value_or(-1);
        if (group < 0 || !entries.IsArray())
            throw DataError(
                fmt::format("ui/skin.json: {} lists words to take off group \"{}\"", named.Key, listed.Key));
        // The entries are drawn again from the start for each zoom, into group 0 of a scratch pack
        // whatever their real group. Positions within the group stay the same, so the listed frame
        // numbers still fit.
        for (const int zoom : {1, 4}) {
            SpritePack bare{.Name = named.Key};
            for (Json entry : entries.Items()) {
                entry.Set("word", "");
                AddEntry(bare, 0, entry, zoom, raceArt);
            }
            const std::vector<Image>& frames = bare.Groups[0];
            for (const Json& number : listed.Value.Items()) {
                const int frame = number.ToInt<int>();
                if (frame < 0 || frame >= std::ssize(frames))
                    throw DataError(fmt::format("ui/skin.json: {} group {} has no frame {}", named.Key, group, frame));
                shop.Write(Root::Data,
                           fmt::format("lang/sprites/{}_{}_{}{}.png", named.Key, group, frame, zoom > 1 ? "@4" : ""),
                           EncodePng(frames[static_cast<std::size_t>(frame)]));
            }
        }
    }
}

void WriteSkin(Workshop& shop, const Json& skin) {
    const RaceArtist raceArt = HomeLands(shop);
    for (const JsonMember& named : skin["packs"].Members()) {
        // Called outside the zoom loop, since it runs through its own two zooms.
        WriteTextFree(shop, named, raceArt);
        for (const int zoom : {1, 2}) {
            SpritePack pack{.Name = named.Key, .Scale = static_cast<float>(zoom), .Folder = "SpriteImage"};
            for (const JsonMember& group : named.Value["groups"].Members()) {
                const int index = ParseInt<int>(group.Key).value_or(-1);
                if (index < 0)
                    throw DataError(fmt::format("ui/skin.json: {} has a group \"{}\"", named.Key, group.Key));
                // AddEntry grows the groups too, but a group with no entries never reaches it;
                // this line keeps such a group in the pack as an empty one.
                if (std::ssize(pack.Groups) <= index) pack.Groups.resize(static_cast<std::size_t>(index) + 1);
                for (const Json& entry : group.Value.Items())
                    AddEntry(pack, index, entry, zoom, raceArt);
            }
            // Both sizes share the pack name and frame numbers and differ in root and Scale: zoom
            // 1 goes to Assets, zoom 2 to Hd.
            WriteSpritePack(shop, zoom == 1 ? Root::Assets : Root::Hd, std::move(pack));
        }
    }
}

/// A page of icons, 64 pixels a cell, numbered row by row.
Image IconPage(const std::vector<std::pair<int, std::pair<std::string, vec3>>>& icons) {
    // The highest cell sets the page height: cell 37 needs 37 / 16 + 1 = 3 rows, or 192 pixels. An
    // empty list still gives one blank row.
    int last = 0;
    for (const auto& icon : icons)
        last = std::max(last, icon.first);
    Sketch page(IconColumns * IconCell, (last / IconColumns + 1) * IconCell);
    std::vector<bool> drawn(static_cast<std::size_t>(last) + 1);
    for (const auto& [cell, look] : icons) {
        // Several entries may share a cell, and the first one wins. The test for a negative cell
        // has to stay first, as it guards the index into `drawn`.
        if (cell < 0 || drawn[static_cast<std::size_t>(cell)]) continue;
        drawn[static_cast<std::size_t>(cell)] = true;
        // Cell 37 lands at x = 5 * 64 = 320 and y = 2 * 64 = 128.
        page.Within(cell % IconColumns * IconCell, cell / IconColumns * IconCell, IconCell, IconCell);
        DrawIcon(page, look.first, look.second);
    }
    return std::move(page.Picture());
}

// A rule is an array with the glyph's name first and its colour second.
std::pair<std::string, vec3> Look(const Json& rule) {
    return {rule[0].ToStr(), ColourOf(rule[1], Rgb(0x3B86C9))};
}

void WriteIcons(Workshop& shop, const Json& rules) {
    std::map<int, std::vector<std::pair<int, std::pair<std::string, vec3>>>> pages;
    const Json items = shop.ReadSource("data/itemdb.json");
    for (const Json& table : items["tables"].Items()) {
        const Json& byTable = rules["tables"][ToText(table.Int("table"))];
        for (const Json& item : table["items"].Items()) {
            // A rule for the item's own code goes before the rule of its table. An item with
            // neither stops the run, whereas a skill without a rule falls back to "default".
            const Json& own = rules["items"][item.Str("code")];
            const Json& rule = own.IsNull() ? byTable : own;
            if (rule.IsNull()) throw DataError(fmt::format("ui/icons.json: no icon for {}", item.Str("code")));
            pages[item.Int("pg")].emplace_back(item.Int("ic"), Look(rule));
        }
    }
    const Json skills = shop.ReadSource("data/skills.json");
    for (const auto& [kind, page] : {std::pair{"skill", 1}, {"force", 2}, {"class", 26}}) {
        for (const Json& sf : skills[kind].Items()) {
            const Json& rule = rules[kind][ToText(sf.Int("i"))];
            // The rule is found by the skill's "i", but the cell comes from its "icon".
            pages[page].emplace_back(sf.Int("icon"), rule.IsNull() ? Look(rules["default"]) : Look(rule));
        }
    }
    for (const Json& macro : rules["macro"].Items())
        pages[32].emplace_back(std::ssize(pages[32]), Look(macro));
    // The gestures' page is numbered by gesture, from 1.
    for (const Json& gesture : rules["gesture"].Items())
        pages[GesturePage].emplace_back(std::ssize(pages[GesturePage]) + 1, Look(gesture));

    SpritePack pack{.Name = std::string(ItemPack), .Groups = {{}}};
    // The map yields pages in rising order, which the padding relies on: after pages 0 to 2, page
    // 26 first needs 23 blank images, so that its position in the group equals its number.
    for (const auto& [number, icons] : pages) {
        while (std::ssize(pack.Groups[0]) < number)
            pack.Add(0, Image(IconCell, IconCell));
        pack.Add(0, IconPage(icons));
    }
    WriteSpritePack(shop, Root::Assets, std::move(pack));

    // The unit workshop draws parts and bullets from pages of their own, at the same cells as in the item pack.
    std::vector<std::vector<std::pair<int, std::pair<std::string, vec3>>>> unitPages(BulletPage + 1);
    for (const Json& table : items["tables"].Items()) {
        const int number = table.Int("table");
        // Tables 36 to 41 go to pages 0 to 5 and table 42 to page 6. The three constants must
        // change together, or the index below runs past unitPages.
        if (number < FirstPartTable || number > BulletTable) continue;
        const Json& byTable = rules["tables"][ToText(number)];
        for (const Json& item : table["items"].Items()) {
            const Json& own = rules["items"][item.Str("code")];
            // No check for a missing rule is needed here, because the first pass over the same
            // items has already thrown for it.
            unitPages[static_cast<std::size_t>(number - FirstPartTable)].emplace_back(
                item.Int("ic"), Look(own.IsNull() ? byTable : own));
        }
    }
    SpritePack units{.Name = std::string(UnitPartsPack), .Groups = {{}}};
    // A table without items still adds a blank page, so the later pages keep their numbers.
    for (const auto& icons : unitPages)
        units.Add(0, IconPage(icons));
    WriteSpritePack(shop, Root::Assets, std::move(units));
}

}  // namespace

void GenerateInterface(Workshop& shop) {
    WriteSkin(shop, shop.ReadSource("ui/skin.json"));
    WriteIcons(shop, shop.ReadSource("ui/icons.json"));
    WriteCursors(shop);
    WritePictures(shop);
    WriteDigitSheet(shop);
}

}  // namespace zq::content
