#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <glm/vec3.hpp>

namespace zq {

/// Which lasting aura an effect shows, and whether a character's shown aura stays. Process-wide rules; the
/// resolvers and the clock may be replaced as a whole.
namespace ZqContAura {

constexpr int ListCount = 2;
constexpr int SlotCount = 8;
constexpr uint16_t NoEffect = 0xFFFF;
constexpr int TypeSkill = 0;
constexpr int TypeForce = 1;
constexpr int TypeClassSkill = 2;
constexpr int TypeBullet = 3;
constexpr uint32_t NuclearAfterEffect = 0x50F21330;
constexpr float HideDistance = 400;
constexpr int BulletCount = 23;

enum class Step : uint8_t { Keep = 0, Replace = 1, Clear = 2 };

/// The list of each bullet effect, -1 for none.
extern std::array<int8_t, BulletCount> BulletList;
/// Real milliseconds since start-up plus one, so never 0.
extern std::function<int64_t()> NowMs;
extern std::function<int(int type, int index)> ListResolver;
extern std::function<std::optional<uint32_t>(int type, int index)> KeyResolver;

int ListOf(int type, int index);
int DataListOf(int type, int index);
std::optional<uint32_t> DataKeyOf(int type, int index);
uint32_t MagicId(int type, uint32_t key, int index);
uint32_t AuraIdOf(int type, int index);
uint32_t AuraIdOfCode(uint16_t code);
/// The position of the largest stamp above 0, the first of equal ones; -1 for none.
int Newest(std::span<const int64_t> stamps);
Step Decide(uint32_t stored, uint32_t want, bool hidden);
bool TooFar(glm::vec3 camera, glm::vec3 character);
/// Puts the default resolvers, clock and bullet lists back.
void ResetForTests();

}  // namespace ZqContAura

/// The continuous effects seen on one character, in two short lists. Held by its world entity.
class ZqContLists {
public:
    struct Entry {
        int Type = 0;
        int Index = 0;
        int64_t Stamp = 0;

        uint16_t Code() const { return static_cast<uint16_t>(Type << 12 | (Index & 0xFFF)); }
        bool operator==(const Entry&) const = default;
    };

    std::span<const Entry> List(int list) const;
    int Count() const { return _count[0] + _count[1]; }
    /// 0: the effect belongs to no list; 1: added; 2: it was there and is renewed.
    int Add(int type, int index, int64_t now);
    bool AddCode(uint16_t code, int64_t now);
    bool Remove(int type, int index);
    bool RemoveCode(uint16_t code);
    void Clear() { _count = {0, 0}; }
    bool RemoveNewest();
    /// `NoEffect` takes the newest entry away; any other code is added.
    void ApplyAppear(uint16_t code, int64_t now);
    void ApplyLastEffect(uint16_t code, int64_t now);
    std::optional<Entry> Newest(int list) const;
    uint32_t AuraId(int list) const;

private:
    void RemoveAt(int list, int position);

    std::array<std::array<Entry, ZqContAura::SlotCount>, ZqContAura::ListCount> _l{};
    std::array<int, ZqContAura::ListCount> _count{0, 0};
};

}  // namespace zq
