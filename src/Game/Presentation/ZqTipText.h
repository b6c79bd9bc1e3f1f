#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Game/Presentation/ZqTipWrap.h"

namespace zq {

class Step3Model;
struct InvItem;
struct ItemDef;
struct SfDef;

/// The texts of the item and skill tooltips: rich text with colour tags, word-wrapped sections between characters 2
/// and 3 and the socket places between two characters 4, which the HUD's tooltip resolves. Built from the tables,
/// the game texts and the character model; nothing is kept.
namespace ZqTipText {

constexpr char SocketMark = 4;
constexpr int SiegeKitSection = 27;
constexpr uint32_t NoUpgrade = 0xFFFFFFF;
constexpr int PriceNone = -1;
constexpr int PriceBuy = 0;
constexpr int PriceSell = 1;
/// Talic kinds 0 to 12 have values; the upgrade word's places hold four bits.
constexpr int TalicKinds = 13;

/// An argument of a game text's C-style placeholders.
using Arg = std::variant<int64_t, double, float, std::string>;

/// An item effect code's game text, and whether its value is a fraction shown times 100.
const std::map<int, std::pair<int, bool>>& EffectTexts();
/// Codes whose value is followed by "%".
bool PercentEffect(int code);

/// The tooltip of an item definition, with the held item when there is one (null otherwise); empty without a
/// definition. `priceMode` is -1 (none), 0 (the buying price at `priceSet`) or 1 (the selling price).
std::string ItemTip(const ItemDef* d, const InvItem* it, int priceMode, const Step3Model* s, int priceSet = 1,
                    uint32_t goodUpt = NoUpgrade);
/// The tooltip of a skill, force or class skill; empty without a definition.
std::string SfTip(const SfDef* sf, const Step3Model* s);
/// The line of one item effect; none for an unknown code.
std::optional<std::string> EffectText(int code, float value);
/// The line of one talic kind on an item of a client table; none for an unknown kind.
std::optional<std::string> TalicText(int t, float v, int section);
std::vector<std::string> DopingEffects(int potionIndex);
std::string AmmoKindName(int kind);
/// Fills a game text's %d, %s and %f placeholders in order; %% and %%%% are one percent sign.
std::string CFormat(std::string_view format, std::span<const Arg> args);
/// A whole number when within 0.0005 of one, else at most two decimals.
std::string Num(float v);
std::string PveOnlyText();
std::string Hex(std::string_view c);
/// The label of a tooltip line: the game text in the label colour, then " : ".
std::string Label(int id);

/// From one socket icon to the next: a talic's width and a gap.
inline constexpr float SocketStep = 26;

/// The socket run cut out of a tooltip text.
struct Sockets {
    /// One character a socket.
    std::string Run;
    /// The text of the run's line before the run.
    std::string Prefix;
    /// The run's line, from 0.
    int Line = -1;
};

/// Takes the first socket run out of `text` and leaves blanks of `blankWidth` in its place, enough for the icons;
/// none, and the text untouched, without a closed run.
std::optional<Sockets> TakeSockets(std::string& text, float blankWidth);

/// The talic of a run's character: 0 to 12, -1 for an empty socket, none for anything else.
std::optional<int> TalicOf(char c);

}  // namespace ZqTipText
}  // namespace zq
