/*
 * Supplies the texts and the building blocks that the voice UI shares. The two icons are drawn in
 * code: a mask of cells is filled, Outlined turns it into a texture with a dark rim, and a
 * function-local static keeps the sprite for later calls. Icon, Panel and Button wrap the UI kit
 * and settle which elements take the pointer. The text functions turn channels, client status and
 * key bindings into what the player reads, and those that take a client accept null.
 */
#include "UI/Voice/ZqVoiceLook.h"

#include <cmath>
#include <vector>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Input/Keys.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/TextureData.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "Voice/Client/VoiceClient.h"

namespace zq::ZqVoice {
namespace {

constexpr int IconSide = 16;

using Mask = std::array<bool, IconSide * IconSide>;

// Cells outside the square are dropped, so a shape may run over the edge without writing outside
// the array.
void Set(Mask& mask, int x, int y) {
    if (x >= 0 && x < IconSide && y >= 0 && y < IconSide) mask[size_t(y * IconSide + x)] = true;
}

// Row 0 is the bottom. The body fills rows 7 to 14, four cells wide with its corners left out;
// columns 4 and 11 form the holder's arms, row 6 joins them, and a stem leads down to the foot in
// row 2. The free cells all round leave room for the rim that Outlined adds.
Mask MicMask() {
    Mask mask{};
    for (int y = 7; y <= 14; ++y)
        for (int x = 6; x <= 9; ++x)
            if (!((x == 6 || x == 9) && (y == 7 || y == 14))) Set(mask, x, y);
    for (int y = 7; y <= 10; ++y) {
        Set(mask, 4, y);
        Set(mask, 11, y);
    }
    for (int x = 5; x <= 10; ++x) {
        Set(mask, x, 6);
        Set(mask, x, 2);
    }
    for (int y = 3; y <= 5; ++y) {
        Set(mask, 7, y);
        Set(mask, 8, y);
    }
    return mask;
}

Mask SlashMask() {
    Mask mask{};
    // Two cells a row make the stroke thick enough to see. It climbs from the lower left to the
    // upper right, ending at cells 14 and 15 of row 14, still inside the mask.
    for (int k = 1; k <= 14; ++k) {
        Set(mask, k, k);
        Set(mask, k + 1, k);
    }
    return mask;
}

}  // namespace

std::string ChannelName(VoiceChannel channel) {
    switch (channel) {
        case VoiceChannel::Nearby: return ZqLang::T(901014, "Nearby");
        case VoiceChannel::Party: return ZqLang::T(901015, "Party");
        case VoiceChannel::Private: return ZqLang::T(901016, "Private");
        case VoiceChannel::Guild: return ZqLang::T(901017, "Guild");
        case VoiceChannel::Race: return ZqLang::T(901018, "Race");
        default: return {};
    }
}

// A missing client reads the same as a server without voice, so callers need no check of their
// own.
std::string StatusText(const VoiceClient* client) {
    if (!client || !client->ServerEnabled()) return ZqLang::T(901038, "Voice chat is off on this server.");
    switch (client->State()) {
        case VoiceClient::Status::Connecting: return ZqLang::T(901063, "Connecting...");
        case VoiceClient::Status::Connected: return ZqLang::T(901036, "Voice chat connected.");
        case VoiceClient::Status::Rejected: {
            const auto reason = client->LastReject();
            // The reject reason is optional; 0 is shown when there is none.
            return ZqLang::F(901037, "Voice chat: the server refused the connection (%d).", reason ? int(*reason) : 0);
        }
        case VoiceClient::Status::Disabled: return ZqLang::T(901038, "Voice chat is off on this server.");
        case VoiceClient::Status::Off: break;
    }
    return ZqLang::T(901051, "Off");
}

// A binding that cannot be read is returned unchanged, so the player still sees what is stored.
std::string BindingName(std::string_view binding) {
    if (binding == "mouse:middle") return ZqLang::T(901060, "Middle mouse button");
    if (binding == "mouse:back") return ZqLang::T(901061, "Mouse button 4");
    if (binding == "mouse:forward") return ZqLang::T(901062, "Mouse button 5");
    // The keyboard knows its keys by the names it gives them, so a readable name is the key's own.
    if (binding.starts_with("kb:"))
        if (const auto key = ParseKeyName(binding.substr(3)); key && *key != Key{}) return std::string(KeyName(*key));
    return std::string(binding);
}

// The radius is held in tenths of a metre: 400 gives 40 and 254 gives 25. A radius of 0 counts as
// not known and falls back to 40.
int NearbyMetres(const VoiceClient* client) {
    if (!client || client->NearRadius == 0) return 40;
    return int(std::nearbyint(double(client->NearRadius) * 0.1));
}

std::string NearbyTip(const VoiceClient* client) {
    return ZqLang::F(901064, "Nearby: only players of your own race within %d m hear you.", NearbyMetres(client));
}

// Expects the mask row by row, n cells to a row. A mask that is too short is read as empty beyond
// its end.
SpritePtr Outlined(std::span<const bool> mask, int n) {
    const auto at = [&](int x, int y) {
        return x >= 0 && x < n && y >= 0 && y < n && size_t(y * n + x) < mask.size() && mask[size_t(y * n + x)];
    };
    std::vector<uint8_t> pixels(size_t(n * n * 4), 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Four bytes to a pixel: cell (3, 2) of a 16 wide icon starts at (2 * 16 + 3) * 4 =
            // 140.
            uint8_t* pixel = &pixels[size_t((y * n + x) * 4)];
            if (at(x, y)) {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
                continue;
            }
            // An empty cell with a set one among its eight neighbours becomes rim: black, since
            // its colour bytes stay 0, with an alpha of 200. The remaining cells stay fully
            // transparent.
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = (dx != 0 || dy != 0) && at(x + dx, y + dy);
            if (edge) pixel[3] = 200;
        }
    }
    // The texture's rows run from the bottom up, as the mask's do.
    TexturePtr texture = Texture::Create(
        "zq voice icon", TextureData{.Width = n, .Height = n, .Srgb = true, .Levels = std::move(pixels)});
    texture->Sampling = TextureSampling::Clamped(TextureFilter::Point);
    // The icons are made once and outlive any one device, so they keep their pixels for the next.
    texture->KeepReadable = true;
    return Sprite::Whole("zq voice icon", std::move(texture));
}

// Drawn on the first call and shared by every icon after that, so the returned reference stays
// valid while the program runs.
const SpritePtr& MicSprite() {
    static const SpritePtr sprite = [] {
        const Mask mask = MicMask();
        return Outlined(mask, IconSide);
    }();
    return sprite;
}

const SpritePtr& SlashSprite() {
    static const SpritePtr sprite = [] {
        const Mask mask = SlashMask();
        return Outlined(mask, IconSide);
    }();
    return sprite;
}

Element& Icon(Element& parent, float x, float y, float size, const SpritePtr& sprite, Color tint) {
    Element& icon = ZqUi::NewRect("voice_icon", parent, x, y, size, size);
    CanvasImage& image = icon.Show<CanvasImage>(sprite, tint);
    image.SetPreserveAspect(true);
    // The pointer goes through to the panel beneath, so hovering or clicking the microphone still
    // reaches the widget's own handlers.
    icon.HitTarget = false;
    return icon;
}

Element& Panel(std::string name, Element& parent, float x, float y, float w, float h) {
    Element& panel = ZqUi::NewRect(std::move(name), parent, x, y, w, h);
    panel.Show<CanvasImage>(nullptr, PanelBg).SetEffects({{GraphicEffect::Outline, PanelLine, {1, 1}}});
    // Makes the panel take the pointer over its whole area, which the voice widget needs for its
    // click and its tooltip.
    panel.HitTarget = true;
    return panel;
}

Element& Button(ZqUi& ui, Element& parent, std::string name, float x, float y, float w, float h, std::string_view label,
                Color textColour, std::function<void()> click) {
    Element& button = ZqUiKit::Button(ui, parent, ZqUiKit::ButtonUp, ZqUiKit::ButtonHover, ZqUiKit::ButtonDown, x, y, w,
                                      h, label, textColour, std::move(click));
    button.Name = std::move(name);
    return button;
}

}  // namespace zq::ZqVoice
