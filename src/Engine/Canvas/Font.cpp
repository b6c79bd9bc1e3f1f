/*
 * Finds and opens font files with FreeType and packs their glyphs into one growing single-channel
 * atlas texture. A `Font` is an ordered list of `FontFace` objects, the chosen one first and the
 * fallbacks after it, and `FaceFor` picks the face for a character. `FontLibrary` caches file
 * paths, faces, fonts and glyphs; `Get` measures or draws a glyph on demand and places it through
 * `Reserve`, which calls `Grow` when the atlas is full. Growing or clearing the atlas raises
 * `_generation`, which marks glyph data taken earlier as out of date.
 */
#include "Engine/Canvas/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Render/Texture.h"
#include "Platform/Files.h"

namespace zq {

/// One font file opened by FreeType, kept in memory.
class FontFace {
public:
    const std::string Name;
    /// Distinct for every face that the library opened.
    const uint32_t Serial;

    /// A face keeps its library alive, so that a font held past its font library still closes cleanly.
    FontFace(std::shared_ptr<void> library, std::string name, Bytes bytes, uint32_t serial)
        : Name(std::move(name)), Serial(serial), _library(std::move(library)), _bytes(std::move(bytes)) {
        // FreeType reads from this memory for as long as the face is open and makes no copy, so
        // `_bytes` must stay unchanged. If opening fails, the constructor throws and the
        // destructor does not run, so no null face is closed.
        if (FT_New_Memory_Face(static_cast<FT_Library>(_library.get()), _bytes.data(), FT_Long(_bytes.size()), 0,
                               &_face) != 0) {
            throw std::runtime_error("not a font file FreeType can read");
        }
    }
    // Runs before the members are destroyed, so both the file's bytes and the library are still
    // there while the face closes.
    ~FontFace() { FT_Done_Face(_face); }

    bool Has(char32_t character) const { return FT_Get_Char_Index(_face, character) != 0; }

    // The size is state of the face, which several fonts may share. The returned face therefore
    // holds the asked size only until the next call with another one, and metrics or glyphs must
    // be read before that.
    FT_Face At(int pixels) {
        if (_pixels != pixels) {
            FT_Set_Pixel_Sizes(_face, 0, FT_UInt(pixels));
            _pixels = pixels;
        }
        return _face;
    }

private:
    std::shared_ptr<void> _library;
    Bytes _bytes;
    FT_Face _face = nullptr;
    // Size last set on the face; 0 means none yet.
    int _pixels = 0;
};

namespace {

constexpr std::string_view DefaultFile = "DejaVuSans.ttf";
// Asked in this order for what the chosen font lacks.
constexpr std::string_view FallbackFiles[] = {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf"};
// Where the packaged and the system's fonts lie.
const char* const SystemFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts", "/system/fonts"};

// "DejaVu Sans" and "dejavusans.ttf" name one font.
std::string FileKey(std::string_view name) {
    std::string key;
    for (const char character : name) {
        if (character != ' ' && character != '-' && character != '_') key += char(ToLower(char32_t(character)));
    }
    for (const std::string_view extension : {".ttf", ".otf", ".ttc"}) {
        if (key.ends_with(extension)) key.resize(key.size() - extension.size());
    }
    return key;
}

TextureData Blank(int side) {
    TextureData data;
    data.Width = data.Height = side;
    data.Format = TextureFormat::R8;
    data.Srgb = false;
    data.Levels.assign(size_t(side) * size_t(side), 0);
    return data;
}

// Packs the key into separate bit ranges: italic in bit 0, bold in bit 1, the size in 12 bits from
// bit 2, the character in 21 bits from bit 24 and the face from bit 48. Size 16 in italic gives 16
// << 2 | 1 = 65 in the low bits. The size is clamped as in `Get`, so 5000 and 4095 share one
// entry.
uint64_t KeyOf(const GlyphKey& key, uint32_t faceIndex) {
    return uint64_t(faceIndex) << 48 | uint64_t(key.Character & 0x1FFFFF) << 24 |
           uint64_t(std::clamp(key.Pixels, 1, 4095)) << 2 | uint64_t(key.Bold) << 1 | uint64_t(key.Italic);
}

}  // namespace

Font::Font(std::string name, std::vector<std::shared_ptr<FontFace>> faces) : Name(std::move(name)), _faces(faces) {
    if (_faces.empty()) throw std::logic_error("a font needs a face");
}

Font::~Font() = default;

// When no face has the character, the first face is returned, and FreeType's glyph 0, the
// missing-glyph sign, stands in for it.
FontFace& Font::FaceFor(char32_t character) const {
    for (const auto& face : _faces) {
        if (face->Has(character)) return *face;
    }
    return *_faces.front();
}

// FreeType gives metrics in 1/64 pixel, so 1216 means 19 pixels. Only the first face is asked, so
// a line keeps its height when some characters come from a fallback.
float Font::LineHeight(int pixels) const {
    const FT_Face face = _faces.front()->At(pixels);
    return float(face->size->metrics.height) / 64;
}

float Font::Ascender(int pixels) const {
    const FT_Face face = _faces.front()->At(pixels);
    return float(face->size->metrics.ascender) / 64;
}

FontLibrary::FontLibrary() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
    // Shared with each opened face, so FreeType shuts down when the last holder lets go, which may
    // be after this object is gone.
    _library = std::shared_ptr<void>(library, [](void* held) { FT_Done_FreeType(static_cast<FT_Library>(held)); });
    _atlas = Texture::CreateBlank("Glyphs", _side, _side, TextureFormat::R8);
    _atlas->Sampling = TextureSampling::Clamped(TextureFilter::Point);
}

FontLibrary::~FontLibrary() {
    _glyphs.clear();
    _fonts.clear();
    _default.reset();
    _faces.clear();
}

void FontLibrary::AddFolder(std::filesystem::path folder) {
    // A folder added later is searched before the earlier ones. Dropping the index makes the next
    // `FindFile` scan again; otherwise the new folder would go unnoticed.
    _folders.insert(_folders.begin(), std::move(folder));
    _files.reset();
}

// Scans the folders once, on the first call, and answers from that index afterwards. Files that
// appear later are not seen until `AddFolder` resets it.
std::optional<std::filesystem::path> FontLibrary::FindFile(std::string_view name) {
    if (!_files) {
        _files.emplace();
        std::vector<std::filesystem::path> folders = _folders;
        folders.insert(folders.end(), std::begin(SystemFolders), std::end(SystemFolders));
        for (const auto& folder : folders) {
            std::error_code error;
            // The error code overloads do not throw, so a missing or unreadable folder just ends
            // its own scan and the next folder follows.
            for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                if (!it->is_regular_file(error)) continue;
                const std::string extension = ToLower(it->path().extension().string());
                if (extension == ".ttf" || extension == ".otf") {
                    // The first file with a given key wins, which gives added folders precedence
                    // over the system's.
                    _files->try_emplace(FileKey(it->path().filename().string()), it->path());
                }
            }
        }
    }
    const auto found = _files->find(FileKey(name));
    if (found == _files->end()) return std::nullopt;
    return found->second;
}

// Keeps one face per path, so fonts with the same fallbacks share them. A file that FreeType
// rejects throws before it is stored, so a later call tries it again.
std::shared_ptr<FontFace> FontLibrary::OpenFace(const std::filesystem::path& file) {
    const std::string key = file.string();
    if (const auto found = _faces.find(key); found != _faces.end()) return found->second;
    // Serials differ across libraries too, since glyphs are kept by them.
    static std::atomic<uint32_t> serials = 0;
    auto face = std::make_shared<FontFace>(_library, file.stem().string(), Files::ReadBytes(file), ++serials);
    _faces.emplace(key, face);
    return face;
}

// Files that are not found are passed over silently and unreadable ones with a warning, so the
// list may be short or empty.
std::vector<std::shared_ptr<FontFace>> FontLibrary::Fallbacks() {
    std::vector<std::shared_ptr<FontFace>> faces;
    for (const std::string_view name : FallbackFiles) {
        if (const auto file = FindFile(name)) {
            try {
                faces.push_back(OpenFace(*file));
            } catch (const std::exception& error) {
                Console::Warning("font {0}: {1}", file->string(), error.what());
            }
        }
    }
    return faces;
}

FontPtr FontLibrary::Default() {
    if (_default) return _default;
    auto faces = Fallbacks();
    if (faces.empty()) throw std::runtime_error(Format("the packaged font {0} is missing", DefaultFile));
    _default = std::make_shared<Font>(std::string(FileKey(DefaultFile)), std::move(faces));
    return _default;
}

// Returns null after a warning when the file cannot be opened. Failures are not cached, so each
// further call tries and warns again. The file's own face must come first, since `FaceFor` prefers
// it and the line metrics are taken from it.
FontPtr FontLibrary::Load(const std::filesystem::path& file) {
    const std::string key = "file:" + file.string();
    if (const auto found = _fonts.find(key); found != _fonts.end()) return found->second;
    try {
        std::vector<std::shared_ptr<FontFace>> faces{OpenFace(file)};
        for (auto& fallback : Fallbacks())
            faces.push_back(std::move(fallback));
        FontPtr font = std::make_shared<Font>(file.stem().string(), std::move(faces));
        _fonts.emplace(key, font);
        return font;
    } catch (const std::exception& error) {
        Console::Warning("font {0}: {1}", file.string(), error.what());
        return nullptr;
    }
}

FontPtr FontLibrary::System(const std::vector<std::string>& names) {
    FontPtr font = Named(names);
    return font ? font : Default();
}

// Takes the first name that both has a file and loads; one whose file is broken is skipped in
// favour of the next.
FontPtr FontLibrary::Named(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (const auto file = FindFile(name)) {
            if (FontPtr font = Load(*file)) return font;
        }
    }
    return nullptr;
}

// With `rasterise` off it just fills in the advance, so text can be measured without using atlas
// space; a later call with it on completes the same entry. Entries are keyed by the face's serial
// instead of its address, which could be reused after a face is freed.
const Glyph& FontLibrary::Get(const GlyphKey& key, bool rasterise) {
    FontFace& face = *const_cast<FontFace*>(key.Face);
    const uint32_t faceIndex = face.Serial;
    Glyph& glyph = _glyphs[KeyOf(key, faceIndex)];
    // An advance of 0 doubles as "not measured yet", so glyphs that really have none, such as many
    // combining marks, are measured again on each measuring call.
    if (glyph.Rasterised || (!rasterise && glyph.Advance != 0)) return glyph;

    const FT_Face ft = face.At(std::clamp(key.Pixels, 1, 4095));
    const FT_UInt index = FT_Get_Char_Index(ft, key.Character);
    // Embedded bitmaps are refused because the bold and italic below can only be applied to
    // outlines. On failure the entry stays unrasterised and is tried again next time.
    if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return glyph;
    FT_GlyphSlot slot = ft->glyph;
    // One 24th of the em size in 1/64 pixel: at 24 pixels the em is 1536 units, so the strokes
    // grow by 64 units, one pixel. The advance below grows by the same amount, or bold letters
    // would crowd each other.
    const FT_Pos strength = key.Bold ? FT_MulFix(ft->units_per_EM, ft->size->metrics.y_scale) / 24 : 0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (key.Bold) FT_Outline_Embolden(&slot->outline, strength);
        if (key.Italic) {
            // Fixed-point matrix with 0x10000 as 1. It shifts x by about 0.21 of y, so a point 10
            // pixels above the baseline moves about 2 pixels to the right while the baseline stays
            // put.
            const FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    glyph.Advance = std::round(float(slot->advance.x + strength) / 64);
    if (!rasterise) return glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Bearing = {slot->bitmap_left, slot->bitmap_top};
    glyph.Size = {int(bitmap.width), int(bitmap.rows)};
    glyph.Rasterised = true;
    // Blank glyphs such as the space, and ones too big for the largest atlas, are finished here
    // without an atlas area. Since they count as rasterised, they are not drawn again.
    if (glyph.Size.x == 0 || glyph.Size.y == 0 || glyph.Size.x + 2 > MaxAtlasSide || glyph.Size.y + 2 > MaxAtlasSide) {
        return glyph;
    }

    Vec2i at;
    // The two extra pixels leave an empty border of one pixel around the glyph, and `at += 1`
    // below steps over it.
    if (!Reserve(glyph.Size + 2, at)) {
        // Full at the largest size: start again, and every text asks for its glyphs anew.
        const Glyph kept = glyph;
        _glyphs.clear();
        _atlas->SetData(Blank(_side));
        _shelfX = _shelfY = _shelfHeight = 0;
        ++_generation;
        Glyph& fresh = _glyphs[KeyOf(key, faceIndex)];
        fresh = kept;
        fresh.Rasterised = false;
        // The flag was reset so that this call draws the glyph again instead of returning early.
        // It recurses just once, because the check above ensures that the glyph fits into an empty
        // atlas of the largest size.
        return Get(key, rasterise);
    }
    at += 1;
    std::vector<uint8_t> rows(size_t(glyph.Size.x) * size_t(glyph.Size.y));
    for (int row = 0; row < glyph.Size.y; ++row) {
        // FreeType gives the top row first; the texture keeps the bottom row first.
        const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        std::copy_n(source, glyph.Size.x, rows.data() + size_t(glyph.Size.y - 1 - row) * size_t(glyph.Size.x));
    }
    _atlas->Write(at.x, at.y, glyph.Size.x, glyph.Size.y, rows);
    glyph.Area = {float(at.x), float(at.y), float(glyph.Size.x), float(glyph.Size.y)};
    return glyph;
}

// Packs in shelves: rectangles go side by side from the left, and a shelf is as high as its
// tallest one. On a side of 256, a width of 12 at x 250 would end at 262, so a new shelf starts
// above the current one. Returns false when the atlas may not grow any more.
bool FontLibrary::Reserve(Vec2i size, Vec2i& at) {
    while (true) {
        if (size.x > _side) {
            if (_side >= MaxAtlasSide) return false;
            Grow();
            continue;
        }
        if (_shelfX + size.x > _side) {
            _shelfY += _shelfHeight;
            _shelfX = 0;
            _shelfHeight = 0;
        }
        if (_shelfY + size.y <= _side) {
            at = {_shelfX, _shelfY};
            _shelfX += size.x;
            _shelfHeight = std::max(_shelfHeight, size.y);
            return true;
        }
        if (_side >= MaxAtlasSide) return false;
        Grow();
    }
}

// Doubles the side and copies row by row, because the row length changes: row 1 starts at byte 256
// in an atlas of 256 and at byte 512 in the doubled one. Glyphs keep their pixel positions, so
// `Area` stays right, but coordinates divided by the old side do not.
void FontLibrary::Grow() {
    const int side = _side * 2;
    TextureData data = Blank(side);
    const std::vector<uint8_t>& old = _atlas->Data().Levels;
    for (int row = 0; row < _side; ++row) {
        std::copy_n(old.data() + size_t(row) * size_t(_side), _side, data.Levels.data() + size_t(row) * size_t(side));
    }
    // The old shelves stay where they are; new ones begin above them, over the whole new width.
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
    _side = side;
    // The copy above reads the atlas's present contents, so they may be replaced only after it.
    _atlas->SetData(std::move(data));
    ++_generation;
}

}  // namespace zq
