#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Geometry.h"
#include "Engine/Render/Resource.h"

namespace zq {

class FontFace;
class FontLibrary;

/// A font by name: faces in the order in which they are asked for a character, so that Cyrillic and symbols that the
/// first lacks come from the next. Made by the font library; shared by the labels that use it.
class Font {
public:
    const std::string Name;

    Font(std::string name, std::vector<std::shared_ptr<FontFace>> faces);
    ~Font();

    /// The face that has the character, or the first face, which draws its missing-glyph box.
    FontFace& FaceFor(char32_t character) const;
    FontFace& Primary() const { return *_faces.front(); }
    /// From one baseline to the next, and from the top of a line to its baseline, in pixels at that size.
    float LineHeight(int pixels) const;
    float Ascender(int pixels) const;

private:
    std::vector<std::shared_ptr<FontFace>> _faces;
};

using FontPtr = std::shared_ptr<const Font>;

/// A character drawn at one pixel size. Sizes and offsets are in whole pixels.
struct Glyph {
    /// From the pen on the baseline to the bitmap's top-left corner, y up.
    Vec2i Bearing{0};
    Vec2i Size{0};
    float Advance = 0;
    /// In the atlas's pixels; empty for a glyph without pixels.
    Rect Area;
    bool Rasterised = false;
};

/// How a glyph is asked for.
struct GlyphKey {
    const FontFace* Face = nullptr;
    char32_t Character = 0;
    int Pixels = 0;
    bool Bold = false;
    bool Italic = false;
};

/// The fonts of the program and the one glyph texture that all of them share, so that a window of one atlas and one
/// font is drawn in one go. FreeType runs on the CPU, so measuring works without a window.
class FontLibrary {
public:
    /// The largest side of the glyph texture; when it is full at that size it is cleared and refilled.
    static constexpr int MaxAtlasSide = 4096;

    FontLibrary();
    ~FontLibrary();

    /// The packaged font, with the fallbacks for other scripts and symbols. Always there.
    FontPtr Default();
    /// A font file with the default fallbacks behind it; null with a warning when it cannot be read.
    FontPtr Load(const std::filesystem::path& file);
    /// The first of the named fonts that the system has, at any size; the default when none is there.
    FontPtr System(const std::vector<std::string>& names);
    /// The same, but null when none is there.
    FontPtr Named(const std::vector<std::string>& names);
    /// Where `System` looks for font files, before the system's folders.
    void AddFolder(std::filesystem::path folder);

    /// The glyph's measures; with `rasterise` its pixels go into the texture too.
    const Glyph& Get(const GlyphKey& key, bool rasterise);
    const TexturePtr& AtlasTexture() const { return _atlas; }
    /// Raised when glyphs moved in the texture, so that every text must be built again.
    uint64_t AtlasGeneration() const { return _generation; }
    int GlyphCount() const { return int(_glyphs.size()); }

private:
    std::shared_ptr<FontFace> OpenFace(const std::filesystem::path& file);
    std::optional<std::filesystem::path> FindFile(std::string_view name);
    std::vector<std::shared_ptr<FontFace>> Fallbacks();
    bool Reserve(Vec2i size, Vec2i& at);
    void Grow();

    std::shared_ptr<void> _library;  // FT_Library, shared with the faces
    std::vector<std::filesystem::path> _folders;
    std::optional<std::unordered_map<std::string, std::filesystem::path>> _files;
    std::unordered_map<std::string, std::shared_ptr<FontFace>> _faces;
    std::unordered_map<std::string, FontPtr> _fonts;
    FontPtr _default;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    TexturePtr _atlas;
    int _side = 512;
    int _shelfY = 0;
    int _shelfHeight = 0;
    int _shelfX = 0;
    uint64_t _generation = 1;
};

}  // namespace zq
