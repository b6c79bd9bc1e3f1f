#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Game/World/GameClock.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {

class Step3Model;

/// The hot bar of 50 slots in 5 pages, its shown and enabled pages, and sending its changes back to the server.
/// Owned by `Step3Model`.
class Step3HotBar {
public:
    static constexpr int LinkSlots = 50;
    static constexpr int LinkPages = 5;
    static constexpr int LinkPerPage = 10;
    static constexpr int64_t LinkSendMs = 5000;
    static constexpr uint16_t Empty = 0xFFFF;

    explicit Step3HotBar(Step3Model& model);

    static uint16_t LinkValue(int code, int index) { return static_cast<uint16_t>(code << 12 | (index & 0xFFF)); }
    /// Whether a link can name the index: it keeps 12 bits, so a larger item serial would name another item.
    static bool Linkable(int index) { return index >= 0 && index <= 0xFFF; }
    static std::pair<int, int> LinkOf(uint16_t v) {
        return v == Empty ? std::pair(-1, -1) : std::pair(v >> 12, v & 0xFFF);
    }

    void OnLinkBoard(const std::vector<uint16_t>& links, uint8_t lockByte, bool uiSaved);
    uint8_t LockByte() const;
    void SetLink(int slot, int code, int index);
    /// Puts the link on the first free slot from the shown page, or takes it off every slot; -1 when it was taken
    /// off or cannot be linked.
    int ToggleLink(int code, int index);
    std::vector<ZqStep3Feed::LinkChange> LinkDiff() const;
    bool FlushLinks(bool force);
    void NextPage(int dir);
    void SetPage(int page);
    void SetPageEnabled(int page, bool on);
    void EnableAllPages();
    bool PageEnabled(int page) const { return page >= 0 && page < LinkPages && ((PagesEnabled >> page) & 1) != 0; }
    void SetLinkExpanded(bool on);
    std::vector<int> StackedPages() const;

    std::array<uint16_t, LinkSlots> Links{};
    int LinkPage = 0;
    uint8_t PagesEnabled = 31;
    bool LinkLoaded = false;
    int LinkSends = 0;
    bool LinkExpanded = false;

private:
    Step3Model& _m;
    std::array<uint16_t, LinkSlots> _linksSent{};
    uint8_t _lockSent = 255;
    int64_t _linkLastSent = LongAgoMs;
};

}  // namespace zq
