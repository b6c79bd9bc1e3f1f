#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Net/Voice/VoiceProto.h"

namespace zq {

class Element;
class VoiceClient;
class ZqUi;

/// What every piece of the voice interface shares: its colours, the order and names of the channels, the status and
/// binding texts, the two icons that the program draws itself, and the panel, icon and button they are built of.
namespace ZqVoice {

// Headings, labels and button texts of the voice page.
inline constexpr Color OHead = Color::FromBytes(212, 208, 190);
inline constexpr Color OLbl = Color::FromBytes(195, 193, 190);
inline constexpr Color OBtn = Color::FromBytes(232, 232, 232);
// Every voice panel of the in-world screen.
inline constexpr Color PanelBg = Color::FromBytes(34, 38, 40, 216);
inline constexpr Color PanelLine = Color::FromBytes(106, 110, 114);
inline constexpr Color TextOn{0.91f, 0.91f, 0.91f, 1};
inline constexpr Color TextOff{0.45f, 0.45f, 0.45f, 1};
inline constexpr Color TextSel{1, 0.89f, 0.54f, 1};
/// The light text of the call and terms boxes.
inline constexpr Color BoxText = Color::FromBytes(227, 224, 217);
// The microphone: connected and silent, sending, muted by the server, and off or not connected.
inline constexpr Color MicIdle{0.78f, 0.78f, 0.74f, 1};
inline constexpr Color MicTalk{0.55f, 0.88f, 0.48f, 1};
inline constexpr Color MicMuted{0.93f, 0.33f, 0.27f, 1};
inline constexpr Color MicOff{0.42f, 0.42f, 0.42f, 1};

/// The order in which the page and the quick popup list the channels.
inline constexpr std::array<VoiceChannel, 5> Order{VoiceChannel::Party, VoiceChannel::Guild, VoiceChannel::Private,
                                                   VoiceChannel::Nearby, VoiceChannel::Race};

/// The channel's name in the player's language; empty outside the five channels.
std::string ChannelName(VoiceChannel channel);
/// What the connection of a client (none for none) looks like to the player.
std::string StatusText(const VoiceClient* client);
/// A push-to-talk binding as the player reads it: the mouse button or the key's name, else the text itself.
std::string BindingName(std::string_view binding);
/// The radius of Nearby in whole metres: the client's announced radius, or 40 without one.
int NearbyMetres(const VoiceClient* client);
/// "Nearby: only players of your own race within %d m hear you."
std::string NearbyTip(const VoiceClient* client);

/// An n x n icon from a mask of n x n cells, row 0 at the bottom: a set cell is opaque white, an unset cell next to a
/// set one a dark outline, the rest clear. Point-filtered and clamped, to be tinted by its image.
SpritePtr Outlined(std::span<const bool> mask, int n);
/// The 16 x 16 microphone and the stroke drawn over it while muted; made once for the process.
const SpritePtr& MicSprite();
const SpritePtr& SlashSprite();

/// A square image "voice_icon" that takes no pointer, the sprite's aspect kept.
Element& Icon(Element& parent, float x, float y, float size, const SpritePtr& sprite, Color tint);
/// A dark panel with a grey outline that takes the pointer, so that clicks on it stay off the world.
Element& Panel(std::string name, Element& parent, float x, float y, float w, float h);
/// A skin button of the voice look with a plain label, named `name`.
Element& Button(ZqUi& ui, Element& parent, std::string name, float x, float y, float w, float h, std::string_view label,
                Color textColour, std::function<void()> click);

}  // namespace ZqVoice
}  // namespace zq
