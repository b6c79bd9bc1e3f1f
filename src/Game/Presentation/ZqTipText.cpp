/*
 * Builds the rich-text tooltips of items and of SfDef entries, one line after another into a
 * single string. ItemTip works out the item's section, race code and the viewer's level, hands
 * over to Equipment, SiegeKit or Other, and then adds the parts they share, such as timers,
 * materials, description and price. Wording comes from numbered texts whose placeholders CFormat
 * and EffectText fill in. Equipment writes the sockets as characters between two SocketMark signs;
 * TakeSockets cuts that run out again and TalicOf turns its characters back into kinds.
 */
#include "Game/Presentation/ZqTipText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "Base/Clock.h"
#include "Base/Text.h"
#include "Game/Character/Step3Items.h"
#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqSetItems.h"
#include "Game/Exchange/Step4Upgrade.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Money.h"
#include "Game/Text/ZqItemTimers.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqTipText {

namespace {

constexpr std::string_view LabelColour = "#8DACDA";
constexpr std::string_view PlainTitle = "#C8D9FF";
constexpr int TextNone = 103;
// Indexed by mastery kind, 0 to 5; MasteryLines skips kinds outside that range before it looks
// here.
constexpr int MasteryTexts[] = {866, 867, 868, 856, 97, 869};
constexpr int AmmoTexts[] = {254, 2192, 2193, 2194, 2195, 2196, 2197, 2198,
                             868, 2199, 2200, 2257, 2258, 2259, 2260, 2261};
// The character at position k stands for talic kind k. TalicOf reads the same characters back, so
// both must change together.
constexpr std::string_view TalicChars = "0123456789abc";

std::string T(int id) {
    return ZqStep3Data::Text(id);
}

std::string Red(std::string_view x) {
    return "<color=#FF0000>" + std::string(x) + "</color>";
}

std::string Green(std::string_view x) {
    return "<color=#00FF00>" + std::string(x) + "</color>";
}

std::string RedIf(bool red, std::string_view x) {
    return red ? Red(x) : std::string(x);
}

std::string Int(int64_t v) {
    return std::to_string(v);
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string Trim(std::string_view text) {
    size_t from = 0;
    // The cast matters: std::isspace is undefined for a negative char, which bytes of UTF-8 text
    // can be.
    while (from < text.size() && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    return TrimEnd(std::string(text.substr(from)));
}

std::string ReplaceFirst(std::string text, std::string_view what, std::string_view with) {
    if (const size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

int RaceText(int rc) {
    switch (rc) {
        case 0:
        case 1:
        case 7: return 6;
        case 2:
        case 3:
        case 8: return 7;
        case 4: return 8;
        case 9: return 864;
        default: return 863;
    }
}

// Tells whether the viewer's race and sex `rs` fails the item's race code `rc`. An unknown viewer
// (below 0) never fails. Codes 0 to 4 ask for an exact match, 7 accepts 0 and 1, 8 accepts 2 and
// 3, and 9 accepts 0 to 3. So code 7 is fine for viewer 1 and red for viewer 2.
bool RaceRed(int rc, int rs) {
    if (rs < 0 || rs == rc) return false;
    if (rc >= 0 && rc <= 4) return true;
    if (rc == 7) return rs >= 2;
    if (rc == 8) return rs != 2 && rs != 3;
    if (rc == 9) return rs >= 4;
    return false;
}

/// A C-style placeholder at `at`: its length, precision (-1 none) and conversion, or none.
struct Placeholder {
    size_t Length = 0;
    int Precision = -1;
    char Conversion = 0;
};

// Reads an optional sign, width and precision, then one of d, s or f. Sign and width only count
// towards the length and are not handed on: "%-5.2f" gives length 6, precision 2 and 'f'. Anything
// else yields none, and the callers then treat the percent sign as plain text.
std::optional<Placeholder> PlaceholderAt(std::string_view text, size_t at) {
    if (at >= text.size() || text[at] != '%') return std::nullopt;
    size_t i = at + 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    int precision = -1;
    if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
        ++i;
        const size_t digits = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        // At most three digits reach std::stoi, so a long run of digits in a text cannot make it
        // throw.
        precision = std::min(30, std::stoi(std::string(text.substr(digits, std::min<size_t>(i - digits, 3)))));
    }
    if (i >= text.size() || (text[i] != 'd' && text[i] != 's' && text[i] != 'f')) return std::nullopt;
    return Placeholder{i + 1 - at, precision, text[i]};
}

std::optional<double> NumberOf(const Arg& arg) {
    if (const auto* i = std::get_if<int64_t>(&arg)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&arg)) return *d;
    if (const auto* f = std::get_if<float>(&arg)) return static_cast<double>(*f);
    const std::string& text = std::get<std::string>(arg);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // No digits were read. A text that merely starts with a number counts as that number, so
    // "12abc" gives 12.
    if (end == text.c_str()) return std::nullopt;
    return value;
}

std::string Fixed(double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

/// Exact for every whole value a double holds, however large.
std::string Truncated(const Arg& arg) {
    if (const auto* i = std::get_if<int64_t>(&arg)) return Int(*i);
    const std::optional<double> v = NumberOf(arg);
    if (!v || !std::isfinite(*v)) return {};
    const double t = std::trunc(*v);
    // Converting a double beyond the int64_t range is undefined, so values near the limit are
    // printed as doubles instead.
    if (t >= 9.2e18 || t <= -9.2e18) return Fixed(t, 0);
    return Int(static_cast<int64_t>(t));
}

std::string AsText(const Arg& arg) {
    if (const auto* f = std::get_if<float>(&arg)) return Num(*f);
    if (const auto* i = std::get_if<int64_t>(&arg)) return Int(*i);
    if (const auto* d = std::get_if<double>(&arg)) {
        // Whole values lose their decimals, so 5.0 prints as "5". Infinity equals its own
        // truncation, and the size test keeps it away from the cast.
        if (std::trunc(*d) == *d && std::fabs(*d) < 9.2e18) return Int(static_cast<int64_t>(*d));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", *d);
        return buffer;
    }
    return std::get<std::string>(arg);
}

std::string Signed(float x) {
    return x > 0 ? "+" + Num(x) : Num(x);
}

std::string FormatNumber(int id, float value) {
    const Arg args[] = {value};
    return CFormat(T(id), args);
}

std::string FormatText(int id, std::string_view value) {
    const Arg args[] = {std::string(value)};
    return CFormat(T(id), args);
}

/// The talic counts of an upgrade word: how many of its first `n` places hold each kind.
struct Talics {
    int N = 0;
    // Indexed by a 4-bit kind, hence 16 entries even though only kinds below TalicKinds have a
    // value.
    std::array<int, 16> Count{};
    std::vector<int> Order;  ///< Kinds by first appearance.

    float Val(int k) const {
        return k >= 0 && k < TalicKinds && Count[static_cast<size_t>(k)] > 0
                   ? ZqStep3Data::TalicValue(k, Count[static_cast<size_t>(k)])
                   : 0.0f;
    }
    // Place 0 is the lowest four bits: for 0x21, place 0 holds kind 1 and place 1 holds kind 2.
    int KindAt(uint32_t upt, int place) const { return static_cast<int>(upt >> (4 * place) & 0xF); }
};

// Counts the filled places of an upgrade word, at most seven. With rank 3 and low digits 0x775,
// the places hold 5, 7 and 7, so Count[5] is 1, Count[7] is 2 and Order is 5, 7.
Talics TalicsOf(uint32_t upt) {
    Talics t;
    t.N = std::min(7, Step4Upgrade::Rank(upt));
    for (int i = 0; i < t.N; ++i) {
        const int k = t.KindAt(upt, i);
        if (t.Count[static_cast<size_t>(k)]++ == 0) t.Order.push_back(k);
    }
    return t;
}

// The first value stands beside the label and later ones are indented below it. An empty list
// writes nothing, not even the label, so callers that want the label kept must put TextNone in
// first.
void Lines(std::string& out, int labelId, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        out += (i == 0 ? Label(labelId) : std::string("    ")) + values[i] + "\n";
}

// ExpertLimits is a flat list of kind and level pairs; a last kind without a level is ignored. The
// list {0, 30, 1, 99} gives text 874 with the name and 30, then text 873 with the name alone, as
// levels above 98 are not printed.
void MasteryLines(std::string& out, const ItemDef& d, const Step3Model* s, int rs) {
    std::vector<std::string> values;
    const std::vector<int32_t>& limits = d.ExpertLimits;
    for (size_t i = 0; i + 1 < limits.size(); i += 2) {
        const int kind = limits[i], level = limits[i + 1];
        if (kind < 0 || kind > 5) continue;
        const std::string name = T(MasteryTexts[kind]);
        std::string value;
        if (level > 98) {
            const Arg args[] = {name};
            value = CFormat(T(873), args);
        } else {
            const Arg args[] = {name, int64_t{level}};
            value = CFormat(T(874), args);
        }
        // Without a model nothing is red. Besides a mastery that is too low, kind 2 is red for a
        // known viewer other than 4 and 5, and kind 3 is red for exactly those two.
        const bool red = s && (s->Abilities.ServerMastery(kind) < level ||
                               (kind == 2 && rs >= 0 && rs != 4 && rs != 5) || (kind == 3 && (rs == 4 || rs == 5)));
        values.push_back(RedIf(red, value));
    }
    if (values.empty()) values.push_back(T(TextNone));
    Lines(out, 872, values);
}

void EffectLines(std::string& out, const ItemDef& d) {
    std::vector<std::string> values;
    // The two lists come from data and may differ in length.
    const size_t n = std::min(d.EffectCodes.size(), d.EffectValues.size());
    for (size_t i = 0; i < n; ++i)
        if (std::optional<std::string> text = EffectText(d.EffectCodes[i], d.EffectValues[i]))
            values.push_back(std::move(*text));
    if (values.empty()) values.push_back(T(TextNone));
    Lines(out, 900, values);
}

// Shows one set at most. The first set the model reports as active wins, with the number of
// effects now in force, in yellow. Failing that, the first set that has no values or at least one
// value not below 0 is shown in grey with its full effects.
void SetLines(std::string& out, const ItemDef& d, const Step3Model* s) {
    const std::span<const SetDef* const> sets = ZqSetItems::SetsOf(&d);
    const SetDef* chosen = nullptr;
    int shown = 0;
    bool active = false;
    if (s) {
        for (const SetDef* set : sets) {
            const auto found = s->ActiveSets.find(set->Index);
            if (found != s->ActiveSets.end() && found->second > 0) {
                chosen = set;
                shown = found->second;
                active = true;
                break;
            }
        }
    }
    if (!chosen) {
        for (const SetDef* set : sets) {
            if (set->Values.empty() || std::ranges::any_of(set->Values, [](float v) { return v >= 0; })) {
                chosen = set;
                shown = set->FullEffects();
                break;
            }
        }
    }
    if (!chosen) return;
    // The count comes from elsewhere than the two lists, so it is held to the shorter of them and
    // to at least 0.
    const size_t take =
        std::min({static_cast<size_t>(std::max(0, shown)), chosen->Codes.size(), chosen->Values.size()});
    // Effects with the same code are added up at the place of the first: codes 4, 7, 4 with values
    // 10, 0.05, 5 become 4 with 15 and 7 with 0.05. A vector keeps the set's order, which a map
    // would not.
    std::vector<std::pair<int, float>> merged;
    for (size_t i = 0; i < take; ++i) {
        const auto same = std::ranges::find(merged, chosen->Codes[i], &std::pair<int, float>::first);
        if (same != merged.end())
            same->second += chosen->Values[i];
        else
            merged.emplace_back(chosen->Codes[i], chosen->Values[i]);
    }
    for (const auto& [code, value] : merged)
        if (std::optional<std::string> text = EffectText(code, value))
            out += (active ? "<color=#FFFF00>" : "<color=#808080>") + *text + "</color>\n";
}

void Equipment(std::string& out, const ItemDef& d, const InvItem* it, const Step3Model* s, int b, int rc, int rs,
               int lvb, uint32_t goodUpt) {
    const bool ringOrAmulet = b == 9 || b == 10;
    // `lvb` is 0 when the viewer's level is unknown, and the requirement then stays uncoloured.
    if (!ringOrAmulet && d.Level > 0) out += Label(881) + RedIf(lvb > 0 && lvb < d.Level, Int(d.Level)) + "\n";
    if (b == 7) out += Label(882) + T(83) + "\n";
    out += Label(883) + RedIf(RaceRed(rc, rs), T(RaceText(rc))) + "\n";
    const bool sexed = (b >= 1 && b <= 5) || b == 7 || b == 8;
    // For codes 0 to 3 the lowest bit is the sex. Code 3 and viewer 1 agree here, although the
    // race line above is red for them.
    if (sexed && rc <= 3)
        out += Label(894) + RedIf(rs >= 0 && rs <= 3 && (rc & 1) != (rs & 1), T(15 + (rc & 1))) + "\n";
    if (b >= 1 && b <= 8) MasteryLines(out, d, s, rs);
    if (b == 6) {
        std::vector<std::string> ammo;
        for (const uint8_t k : d.BulletTypes)
            ammo.push_back(AmmoKindName(k));
        Lines(out, 1190, ammo);
    }
    if (b >= 1 && b <= 8) {
        std::string value = T(888);
        // Worn gear whose durability the server does not keep comes with 0: like the shop, call it unbreakable
        // rather than broken.
        if (it && d.Durability > 0 && it->Dur > 0)
            value = RedIf(d.Durability * 0.1 > it->Dur, Int(it->Dur)) + " / " + Int(d.Durability);
        out += Label(884) + value + "\n";
    }
    // Without an item in hand the upgrade word of the goods on offer is used. A word with more
    // upgrades than its socket limit is treated as having none, and this must come before
    // TalicsOf, since the figures below depend on its counts.
    uint32_t upt = it ? it->Upt : goodUpt;
    if (Step4Upgrade::SocketLimit(upt) < Step4Upgrade::Rank(upt)) upt = NoUpgrade;
    const Talics talics = TalicsOf(upt);
    if (b == 6) {
        // Talic kind 0 raises attack by a fraction: a bonus of 0.25 turns 100 into a green 125.
        // The cast drops any remainder.
        const auto attack = [&](int v) {
            return talics.Val(0) <= 0 ? Int(v) : Green(Int(static_cast<int64_t>(v * (1 + talics.Val(0)))));
        };
        if (d.Attack) out += Label(889) + attack((*d.Attack)[0]) + " - " + attack((*d.Attack)[1]) + "\n";
        if (d.ForceAttack && ((*d.ForceAttack)[0] > 0 || (*d.ForceAttack)[1] > 0))
            out += Label(890) + attack((*d.ForceAttack)[0]) + " - " + attack((*d.ForceAttack)[1]) + "\n";
        int element = -1;
        // Talic kinds 7 to 10 stand for elements 0 to 3. The search runs downwards and stops at
        // the first hit, so with kinds 7 and 9 present element 2 wins. A talic's element replaces
        // the item's own.
        for (int t = 3; t >= 0 && element < 0; --t)
            if (talics.Count[static_cast<size_t>(7 + t)] >= 1) element = t;
        out += Label(891) +
               (element >= 0                       ? Green(T(70 + element))
                : d.Element >= 0 && d.Element <= 3 ? T(70 + d.Element)
                                                   : T(103)) +
               "\n";
    }
    if (sexed && d.Defence > 0) {
        const float up = talics.Val(5);
        const std::string defence = Int(static_cast<int64_t>((1 + up) * d.Defence));
        out += Label(895) + (up > 0 ? Green(defence) : defence) + "\n";
        out += Label(2074) + Int(static_cast<int64_t>(d.DefRange * 10)) + "\n";
        // The test for 0 avoids a division by zero, and adding 0.5 before the cast rounds to the
        // nearest whole: a DefSuccess of 10 gives about 5.88 and shows 6.
        out += Label(2075) +
               Int(d.DefSuccess == 0 ? 0 : static_cast<int64_t>(std::pow(100.0 / d.DefSuccess, 0.76923078) + 0.5)) +
               "\n";
    }
    if (b != 6) {
        std::vector<std::string> resist;
        const bool armour = (b >= 1 && b <= 5) || b == 7 || b == 8;
        for (int i = 0; i < 4; ++i) {
            const int base = d.Resist ? (*d.Resist)[static_cast<size_t>(i)] : 0;
            // Rings and amulets reach this loop too, but only armour sections gain resistance from
            // talics.
            const int talic = armour ? static_cast<int>(talics.Val(7 + i)) : 0;
            const int value = base + talic;
            if (value == 0) continue;
            const std::string shown = talic > 0 ? Green(Int(value)) : Int(value);
            resist.push_back(T(70 + i) + " " + shown);
        }
        std::string joined;
        for (size_t i = 0; i < resist.size(); ++i)
            joined += (i ? ", " : "") + resist[i];
        out += Label(879) + (joined.empty() ? T(TextNone) : joined) + "\n";
    }
    EffectLines(out, d);
    SetLines(out, d, s);
    // Sockets that are still empty count as places too, and seven is the most shown.
    const int places =
        ringOrAmulet || d.Sockets == 0 ? 0 : std::min(7, std::max(Step4Upgrade::SocketLimit(upt), talics.N));
    if (places > 0) {
        // One character per place between two marks, with '-' for an empty one: four places
        // holding kinds 5 and 7 give "57--". TakeSockets searches for these marks, so the run must
        // stay on one line and closed at both ends.
        std::string marks(1, SocketMark);
        for (int i = 0; i < places; ++i) {
            const int k = i < talics.N ? talics.KindAt(upt, i) : -1;
            marks += k >= 0 && k < TalicKinds ? TalicChars[static_cast<size_t>(k)] : '-';
        }
        marks += SocketMark;
        out += Label(892) + marks + "\n";
        // A kind that fills several places gets a single line, because Val already takes the whole
        // count into account.
        for (const int k : talics.Order)
            if (k < TalicKinds)
                if (std::optional<std::string> text = TalicText(k, talics.Val(k), b)) out += "    " + *text + "\n";
    }
}

void SiegeKit(std::string& out, const ItemDef& d, const InvItem* it, const Step3Model* s, int rc, int rs, int lvb) {
    if (d.Level > 0) out += Label(881) + RedIf(lvb > 0 && lvb < d.Level, Int(d.Level)) + "\n";
    out += Label(883) + RedIf(RaceRed(rc, rs), T(RaceText(rc))) + "\n";
    MasteryLines(out, d, s, rs);
    if (it || d.DurUnit > 0) {
        const int64_t have = it ? static_cast<int64_t>(it->Dur) : d.DurUnit;
        // An item whose table gives no unit size serves as its own maximum: Dur 40 with DurUnit 0
        // reads "40 / 40", and with DurUnit 100 it reads "40 / 100".
        const int64_t whole = d.DurUnit < 1 && it ? static_cast<int64_t>(it->Dur) : std::max(0, d.DurUnit);
        out += Label(884) + Int(have) + " / " + Int(whole) + "\n";
    }
    out += Label(879) + T(TextNone) + "\n";
    EffectLines(out, d);
}

void Other(std::string& out, const ItemDef& d, const InvItem* it, int b) {
    if (b == 11 && (it || d.DurUnit > 0))
        out += Label(896) + Int(it ? static_cast<int64_t>(it->Dur) : d.DurUnit) + "\n";
    if (d.Level > 0) out += Label(881) + Int(d.Level) + "\n";
    if (d.Attack && ((*d.Attack)[0] > 0 || (*d.Attack)[1] > 0))
        out += Label(889) + Int((*d.Attack)[0]) + " - " + Int((*d.Attack)[1]) + "\n";
    if (d.Defence > 0) out += Label(895) + Int(d.Defence) + "\n";
    // A stack shows its amount instead of durability. Both need a real item, so a bare table entry
    // shows neither.
    if (it && d.Stackable())
        out += Label(899) + Int(it->Amount()) + "\n";
    else if (it && d.Durability >= 1)
        out += Label(884) + Int(it->Dur) + " / " + Int(d.Durability) + "\n";
}

}  // namespace

const std::map<int, std::pair<int, bool>>& EffectTexts() {
    // Maps an effect code to its text number and to whether the stored value is a fraction that
    // must be multiplied by 100. The table is built on the first call and shared afterwards.
    static const std::map<int, std::pair<int, bool>> table = {
        {1, {270, true}},    {2, {271, true}},    {3, {2029, false}},  {4, {269, false}},   {5, {274, true}},
        {6, {275, true}},    {7, {264, true}},    {8, {276, false}},   {9, {206, false}},   {10, {277, false}},
        {11, {278, false}},  {12, {1728, false}}, {13, {280, false}},  {14, {1767, false}}, {15, {282, true}},
        {16, {283, true}},   {17, {1472, true}},  {18, {1473, true}},  {19, {1474, false}}, {20, {1475, false}},
        {21, {264, true}},   {22, {1476, true}},  {23, {1768, true}},  {24, {1766, false}}, {25, {2030, false}},
        {26, {2031, false}}, {27, {2032, false}}, {28, {2052, false}}, {29, {2560, false}}, {30, {2561, true}},
        {31, {2562, true}},  {32, {2620, false}}, {33, {2621, false}}, {34, {2622, false}}, {35, {2623, false}},
    };
    return table;
}

// Tells which effects carry a percent sign, which is not the same as the scaling flag in
// EffectTexts. Codes 14, 27, 28 and 32 get a sign without scaling, while 17 and 18 are scaled
// without a sign, so a new code may need an entry in both places.
bool PercentEffect(int code) {
    static constexpr int Percent[] = {1, 2, 5, 6, 7, 14, 15, 16, 21, 22, 23, 27, 28, 30, 31, 32};
    return std::ranges::find(Percent, code) != std::end(Percent);
}

std::string Label(int id) {
    // Some texts may already end in a colon; it is stripped with the blanks around it, so that the
    // separator added below is not doubled.
    std::string text = TrimEnd(T(id));
    while (!text.empty() && text.back() == ':')
        text.pop_back();
    return "<color=" + std::string(LabelColour) + ">" + TrimEnd(std::move(text)) + "</color> : ";
}

std::string Hex(std::string_view c) {
    return c.starts_with('#') ? std::string(c) : "#" + std::string(c);
}

std::string PveOnlyText() {
    return ZqLang::T(902000, "Works only against monsters");
}

std::string Num(float v) {
    const float r = std::nearbyint(v);
    // Values within 0.0005 of a whole number lose their decimals, so 3.0004 gives "3". Others get
    // two decimals without closing zeros, so 2.5 gives "2.5". The zero loop stops at the point,
    // which keeps the zeros of a number such as 100.
    if (std::fabs(v - r) < 0.0005f) return Int(static_cast<int64_t>(r));
    std::string text = Fixed(v, 2);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Fills placeholders in order, each taking the next argument whatever its type, and trims the
// result. A conversion picks the form: 2.9 prints as "2" for 'd' and as "2.900000" for a bare 'f'.
// A text without a number leaves an 'f' blank.
std::string CFormat(std::string_view format, std::span<const Arg> args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        // Four signs stand for one and must be tested before the pair, which would otherwise turn
        // them into two.
        if (format.substr(i, 4) == "%%%%") {
            out += '%';
            i += 4;
            continue;
        }
        if (format.substr(i, 2) == "%%") {
            out += '%';
            i += 2;
            continue;
        }
        const std::optional<Placeholder> p = PlaceholderAt(format, i);
        if (!p) {
            out += format[i++];
            continue;
        }
        i += p->Length;
        // A placeholder without an argument vanishes: "%d / %s" with only 7 gives "7 /".
        if (next >= args.size()) {
            ++next;
            continue;
        }
        const Arg& arg = args[next++];
        switch (p->Conversion) {
            case 's': out += AsText(arg); break;
            case 'd': out += Truncated(arg); break;
            case 'f': {
                const std::optional<double> v = NumberOf(arg);
                if (v) out += Fixed(*v, p->Precision < 0 ? 6 : p->Precision);
                break;
            }
            default: break;
        }
    }
    return Trim(out);
}

// Fills only the first placeholder of the effect's text; an unknown code gives none. For code 1
// and 0.05 the value becomes 5, and a bare "%s" turns into "+5%". Code 4 is not scaled, so 10
// stays 10.
std::optional<std::string> EffectText(int code, float value) {
    const auto& table = EffectTexts();
    const auto found = table.find(code);
    if (found == table.end()) return std::nullopt;
    const float v = found->second.second ? value * 100 : value;
    // Without this, "%s" would be filled and the stray ".1f" behind it would remain in the line.
    std::string text = ReplaceAll(T(found->second.first), "%s.1f", "%s");
    const std::string m = Num(v);
    const std::string signedText = v > 0 ? "+" + m : m;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::optional<Placeholder> p = text[i] == '%' ? PlaceholderAt(text, i) : std::nullopt;
        if (!p) continue;
        std::string with;
        if (p->Conversion == 's')
            with = i > 0 && text[i - 1] == '+' ? m : signedText;
        else if (p->Conversion == 'd')
            with = Int(static_cast<int64_t>(v));
        else
            with = Fixed(v, 1);
        // The sign goes in doubled because the last line folds pairs into one. It is left out when
        // the text already has a percent sign right after the placeholder.
        if (PercentEffect(code) && text.compare(i + p->Length, 1, "%") != 0) with += "%%";
        text.replace(i, p->Length, with);
        break;
    }
    return Trim(ReplaceAll(ReplaceAll(text, "%%%%", "%"), "%%", "%"));
}

std::optional<std::string> TalicText(int t, float v, int section) {
    switch (t) {
        case 0: return FormatNumber(259, v * 100);
        case 1: return FormatNumber(260, v * 100);
        case 2: return FormatText(2620, Signed(v));
        // For section 8 the same talic is shown with its sign turned round and with another text.
        case 3: return section == 8 ? FormatText(2032, Signed(-v)) : FormatNumber(262, v);
        case 4: return FormatNumber(263, v);
        case 5: return FormatText(264, Signed(v * 100));
        case 6: return FormatText(2689, Signed(v));
        case 7:
        case 8:
        case 9:
        case 10: {
            // Kinds 7 to 10 give texts 70 to 73, the element names that Equipment uses as well.
            // Section 6 shows the element alone, since there the talic changes the element and not
            // an amount.
            const std::string element = T(t + 63);
            if (section == 6) return FormatText(266, element);
            const Arg args[] = {v, element};
            return CFormat(T(267), args);
        }
        case 11: return FormatNumber(2090, v);
        case 12: return FormatText(1766, Signed(v));
        default: return std::nullopt;
    }
}

// Translates a potion's parameters into effect codes, so that potions share the wording of
// EffectText. Pairs of kind and parameter that have no code here are left out, as are values of 0,
// and a potion without parameters gives an empty list.
std::vector<std::string> DopingEffects(int potionIndex) {
    std::vector<std::string> lines;
    const auto* params = ZqPotionEffects::Params(potionIndex);
    if (!params) return lines;
    for (const auto& [kind, parameter, value] : *params) {
        if (value == 0) continue;
        int code = 0;
        if (kind == 1 && parameter == 3) code = 4;
        if (kind == 1 && parameter == 40) code = 3;
        if (kind == 0 && parameter == 6) code = 7;
        if (kind == 0 && parameter == 9) code = 30;
        if (kind == 0 && parameter == 32) code = 6;
        if (kind == 0 && parameter == 33) code = 7;
        if (code == 0) continue;
        if (std::optional<std::string> text = EffectText(code, value); text && !text->empty())
            lines.push_back(std::move(*text));
    }
    return lines;
}

std::string AmmoKindName(int kind) {
    return kind >= 0 && kind < static_cast<int>(std::size(AmmoTexts)) ? T(AmmoTexts[kind]) : std::string();
}

std::string ItemTip(const ItemDef* d, const InvItem* it, int priceMode, const Step3Model* s, int priceSet,
                    uint32_t goodUpt) {
    if (!d) return {};
    const int b = static_cast<int>(d->Table);
    // The race code is bits 20 to 27 of the item code: 0x00712345 gives 7.
    const int rc = static_cast<int>(d->Code >> 20 & 0xFF);
    const int rs = s ? s->RaceSex : -1;
    int lvb = 0;
    if (s && s->LevelOfAvatar) {
        const int level = s->LevelOfAvatar();
        // The bonus is added only to a known level. Added to 0, it would look like a real level
        // and turn requirements red.
        lvb = level < 1 ? 0 : level + s->Abilities.EquipLevelBonus();
    }
    const std::string colour = b > 10 ? std::string(PlainTitle) : Hex(ZqStep3Data::GradeColour(d->Grade));
    std::string out = "<color=" + colour + ">[" + d->Name() + "]</color>\n";
    if (b >= 1 && b <= 10)
        Equipment(out, *d, it, s, b, rc, rs, lvb, goodUpt);
    else if (b == SiegeKitSection)
        SiegeKit(out, *d, it, s, rc, rs, lvb);
    else
        Other(out, *d, it, b);
    if (it) {
        // Rental times are in seconds, so the local clock, which counts milliseconds, is divided
        // when there is no model to give the time.
        if (it->Rental() && it->LendT != 0)
            out += Label(2954) + ZqItemTimers::RentalValue(it->LendT, s ? s->UnixNow() : UnixNowMs() / 1000) + "\n";
        if (s && s->ItemCooldown && s->CooldownNowMs) {
            const ZqItemCooldown cooldown = s->ItemCooldown(*it);
            const int64_t now = s->CooldownNowMs();
            if (cooldown.Running(now)) out += Label(1616) + ZqItemTimers::CooldownText(cooldown.LeftMs(now)) + "\n";
        }
    }
    if (ZqStep3Data::ServerTable(d->Table) == ServerItemTable::Potion) {
        const std::vector<std::string> doping = DopingEffects(d->Index);
        Lines(out, 900, doping);
        const int32_t duration = ZqPotionEffects::DurationMs(d->Index);
        // The duration is shown only beside effects. Lines writes nothing for an empty list, so
        // the time would otherwise stand alone.
        if (!doping.empty() && duration > 0) out += Label(2415) + ZqItemTimers::CooldownText(duration) + "\n";
    }
    if (d->TowerMats.size() > 2) {
        out += "\n" + T(905) + "\n";
        // TowerMats holds triples of table, index and count, and an incomplete triple at the end
        // is ignored. The count goes in before the name, so a "%d" inside a name is not mistaken
        // for the placeholder.
        for (size_t i = 0; i + 2 < d->TowerMats.size(); i += 3) {
            const ItemDef* part = ZqStep3Data::Item(static_cast<ClientItemTable>(d->TowerMats[i]), d->TowerMats[i + 1]);
            std::string line = ReplaceFirst(T(906), "%d", Int(d->TowerMats[i + 2]));
            line = ReplaceFirst(std::move(line), "%s", part ? part->Name() : "?");
            out += "  " + TrimEnd(std::move(line)) + "\n";
        }
    }
    if (d->PveOnly) out += Red(PveOnlyText()) + "\n";
    out += Label(1157) + T(d->Tradable ? 886 : 887) + "\n";
    if (const std::string desc = d->Desc(); !desc.empty())
        out += T(893) + "\n" + std::string(1, WrapOpen) + desc + std::string(1, WrapClose) + "\n";
    if (priceMode >= 0) {
        out += T(875) + "\n";
        const int64_t amount = it ? std::max<int64_t>(1, it->Amount()) : 1;
        const int64_t price =
            priceMode == PriceBuy ? int64_t{d->Price} * std::max(1, priceSet) : int64_t{d->Price} * amount / 2;
        const std::string currency = d->Currency == 1 ? T(9) : ZqStep3Data::CurrencyName(rs);
        out +=
            ReplaceFirst(Label(876), "%s", T(priceMode == PriceBuy ? 460 : 461)) + Money(price) + " " + currency + "\n";
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Follows the same line pattern as ItemTip, but its labels come as ready texts rather than
// numbers, hence the local helper. The level needs a model, and costs of 0 are left out. A DelayMs
// of 1500 reads 1.5.
std::string SfTip(const SfDef* sf, const Step3Model* s) {
    if (!sf) return {};
    std::string out = "<color=#C8D9FF>[" + sf->Name() + "]</color>\n";
    const auto line = [](std::string_view label, std::string_view value) {
        return "<color=" + std::string(LabelColour) + ">" + std::string(label) + "</color> : " + std::string(value) +
               "\n";
    };
    if (s) out += line(ZqLang::T(900032, "Lv"), Int(s->Abilities.LevelOf(sf)));
    if (const std::string mastery = sf->MasteryName(); !mastery.empty()) out += mastery + "\n";
    if (sf->Fp > 0) out += line("FP", Int(sf->Fp));
    if (sf->Sp > 0) out += line("SP", Int(sf->Sp));
    if (sf->Hp > 0) out += line("HP", Int(sf->Hp));
    out += line(ZqLang::T(900030, "Delay"), Fixed(sf->DelayMs / 1000.0, 1) + " " + ZqLang::T(900033, "s"));
    if (!sf->Active) out += T(130) + "\n";
    if (const std::string desc = sf->Desc(); !desc.empty()) out += Wrap(desc, 48) + "\n";
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Cuts the first marked run out of the text and leaves blanks wide enough for the pictures drawn
// there. Prefix and Line tell the caller where the run began: the text before it on its line,
// colour tags included, and the number of line feeds above. If either mark is missing, the text
// stays unchanged.
std::optional<Sockets> TakeSockets(std::string& text, float blankWidth) {
    const size_t open = text.find(SocketMark);
    if (open == std::string::npos) return std::nullopt;
    const size_t close = text.find(SocketMark, open + 1);
    if (close == std::string::npos) return std::nullopt;
    Sockets sockets;
    sockets.Run = text.substr(open + 1, close - open - 1);
    const size_t lineStart = text.rfind('\n', open);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    sockets.Prefix = text.substr(from, open - from);
    sockets.Line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open), '\n'));
    const float blank = std::max(1.0f, blankWidth);
    // Rounds up and adds one blank more, so the gap is never narrower than the run. `blank` is at
    // least 1, which rules out a division by zero.
    const auto blanks = static_cast<size_t>(std::ceil(static_cast<float>(sockets.Run.size()) * SocketStep / blank)) + 1;
    text.replace(open, close - open + 1, std::string(blanks, ' '));
    return sockets;
}

// Gives -1 for an empty place and none for a character that is no socket sign; 'b' gives 11.
// Callers must tell the two apart.
std::optional<int> TalicOf(char c) {
    if (c == '-') return -1;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'c') return c - 'a' + 10;
    return std::nullopt;
}

}  // namespace zq::ZqTipText
