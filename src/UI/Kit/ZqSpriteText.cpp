/*
 * Replaces the skin frames listed in Cleaned with pictures from the lang/sprites folder, and makes
 * the shadowed labels that go over them. Install gives the skin a hook into Override, which loads
 * a picture on first request and then answers from a cache keyed by file path. Clear empties that
 * cache, so later requests read the files again.
 */
#include "UI/Kit/ZqSpriteText.h"

#include "Base/Console.h"
#include "Base/Format.h"
#include "Engine/Render/Texture.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/ZqTables.h"

namespace zq::ZqSpriteText {
namespace {

std::map<Path, SpritePtr>& Cache() {
    static std::map<Path, SpritePtr> cache;
    return cache;
}

}  // namespace

Path Dir() {
    return ZqTables::DataDir() / "lang" / "sprites";
}

SpritePtr Override(std::string_view pack, int group, int frame, bool hd, float width, float) {
    if (pack.empty() || std::ranges::find(Cleaned, std::tuple(pack, group, frame)) == Cleaned.end()) return nullptr;
    const std::string name = Format("{0}_{1}_{2}", pack, group, frame);
    const Path plain = Dir() / (name + ".png");
    const Path sharp = Dir() / (name + "@4.png");
    // The sharp file needs both the HD flag and its presence on disk; otherwise login, 0, 3 gives
    // "login_0_3.png".
    const Path file = hd && ZqFs::Exists(sharp) ? sharp : plain;
    if (const auto found = Cache().find(file); found != Cache().end()) return found->second;
    if (!ZqFs::Exists(file)) {
        Console::Warning("[zq lang] missing text-free sprite {0}", file.string());
        // Failures are not cached, so each further request looks for the file and warns again.
        return nullptr;
    }
    try {
        TexturePtr texture = Texture::FromImage(name, Image::Decode(ZqFs::ReadAllBytes(file)), true, false);
        // A picture 400 pixels wide over 100 units gives 4 and bilinear filtering; one narrower
        // than its units is held at 1 and gets point filtering.
        const float pixelsPerUnit = std::max(1.0f, float(texture->Width()) / std::max(width, 1.0f));
        texture->Sampling =
            TextureSampling::Clamped(pixelsPerUnit > 1 ? TextureFilter::Bilinear : TextureFilter::Point);
        texture->Upload();
        SpritePtr sprite = Sprite::Whole(Format("{0}/{1}/{2} (text-free)", pack, group, frame), texture, pixelsPerUnit);
        Cache().emplace(file, sprite);
        return sprite;
    } catch (const std::exception& error) {
        Console::Warning("[zq lang] {0}: {1}", file.string(), error.what());
        return nullptr;
    }
}

zq::Label& Label(ZqUi& ui, Element& parent, std::string_view text, float x, float y, float w, float h,
                 TextAnchor alignment, Color color) {
    zq::Label& label = ui.Label(parent, text, x, y, w, h, alignment, color, 12);
    label.Owner()->Name = "SpriteText";
    label.SetEffects({{GraphicEffect::Shadow, {0.05f, 0.07f, 0.2f, 0.9f}, {1, 1}}});
    return label;
}

void Install() {
    ZqUiSkin::TextFree = [](std::string_view pack, int group, int frame, bool hd, Vec2 size) {
        return Override(pack, group, frame, hd, size.x, size.y);
    };
}

void Clear() {
    Cache().clear();
}

}  // namespace zq::ZqSpriteText
