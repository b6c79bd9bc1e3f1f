/*
 * Manages the hot bar's links and pages and sends changes to the server in batches. Edits touch
 * only `Links`, `LinkPage` and `PagesEnabled`; `_linksSent` and `_lockSent` hold what the server
 * already has. `FlushLinks` compares the two sides and sends the difference, so it has to be
 * called again and again. Nothing is sent before `OnLinkBoard` has loaded the board.
 */
#include "Game/Character/Step3HotBar.h"

#include <algorithm>

#include "Game/Character/Step3Model.h"

namespace zq {

Step3HotBar::Step3HotBar(Step3Model& model) : _m(model) {
    Links.fill(Empty);
    _linksSent.fill(Empty);
}

void Step3HotBar::OnLinkBoard(const std::vector<uint16_t>& links, uint8_t lockByte, bool uiSaved) {
    for (size_t slot = 0; slot < Links.size(); ++slot) {
        // Both copies get the same value, so loaded links don't count as changes. Slots beyond a
        // short list become empty.
        Links[slot] = _linksSent[slot] = slot < links.size() ? links[slot] : Empty;
    }
    if (lockByte != 0) {
        PagesEnabled = 0;
        for (int page = 0; page < LinkPages; ++page) {
            // Page 0 sits in the highest bit and the current page in the lowest three. 0xC1
            // enables pages 0 and 1 and selects page 1. A byte of 0 leaves the pages as they are.
            if ((lockByte >> (7 - page) & 1) != 0) PagesEnabled |= 1 << page;
        }
        LinkPage = std::min(4, lockByte & 7);
        // 31 sets the bits of pages 0 to 4, so a byte that names only a current page still leaves
        // pages to use.
        if (PagesEnabled == 0) PagesEnabled = 31;
    }
    if (uiSaved) LinkExpanded = true;
    // Taken after the pages are set, so the next flush sees no change in them.
    _lockSent = LockByte();
    LinkLoaded = true;
    _m.Changed.Emit();
}

uint8_t Step3HotBar::LockByte() const {
    uint8_t lock = LinkPage & 7;
    for (int page = 0; page < LinkPages; ++page) {
        if (PageEnabled(page)) lock |= 0x80 >> page;
    }
    return lock;
}

void Step3HotBar::SetLink(int slot, int code, int index) {
    // A negative code clears the slot, so `index` is checked only when a link is set.
    if (slot < 0 || slot >= LinkSlots || (code >= 0 && !Linkable(index))) return;
    Links[slot] = code < 0 ? Empty : LinkValue(code, index);
    _m.Changed.Emit();
}

int Step3HotBar::ToggleLink(int code, int index) {
    if (!Linkable(index)) return -1;
    const uint16_t v = LinkValue(code, index);
    bool removed = false;
    // Removes every copy of the link, on all pages.
    for (uint16_t& link : Links) {
        if (link == v) {
            link = Empty;
            removed = true;
        }
    }
    if (removed) {
        _m.Changed.Emit();
        return -1;
    }
    for (int j = 0; j < LinkSlots; ++j) {
        // The search starts at the first slot of the current page and wraps around, so other pages
        // fill up only when the rest of this one is taken. -1 is also the result when the board is
        // full.
        const int slot = (LinkPage * LinkPerPage + j) % LinkSlots;
        if (Links[slot] == Empty) {
            Links[slot] = v;
            _m.Changed.Emit();
            return slot;
        }
    }
    return -1;
}

std::vector<ZqStep3Feed::LinkChange> Step3HotBar::LinkDiff() const {
    std::vector<ZqStep3Feed::LinkChange> changes;
    for (int slot = 0; slot < LinkSlots; ++slot) {
        if (Links[slot] == _linksSent[slot]) continue;
        const auto [code, index] = LinkOf(Links[slot]);
        // 255 with 0xFFFF tells the server that the slot is now empty.
        changes.push_back(code < 0 ? ZqStep3Feed::LinkChange{static_cast<uint8_t>(slot), 255, 0xFFFF}
                                   : ZqStep3Feed::LinkChange{static_cast<uint8_t>(slot), static_cast<uint8_t>(code),
                                                             static_cast<uint16_t>(index)});
    }
    return changes;
}

bool Step3HotBar::FlushLinks(bool force) {
    if (!LinkLoaded || !_m.Send) return false;
    const int64_t now = _m.NowMs();
    // Unforced sends keep at least `LinkSendMs` between them; exactly that gap is enough.
    if (!force && now - _linkLastSent <= LinkSendMs - 1) return false;
    std::vector<ZqStep3Feed::LinkChange> changes = LinkDiff();
    const uint8_t lock = LockByte();
    if (changes.empty() && lock == _lockSent) return false;
    // One request has room for only so many changes; the rest stay pending for the next flush.
    if (changes.size() > ZqStep3Feed::MaxLinkChanges) changes.resize(ZqStep3Feed::MaxLinkChanges);
    if (!_m.SendFrame(ZqStep3Feed::BuildLinkSlots(lock, changes))) return false;
    // Only the changes that were sent are marked. Those cut off above still differ from
    // `_linksSent`, and after a failed send all of them do, so a later flush picks them up.
    for (const ZqStep3Feed::LinkChange& change : changes)
        _linksSent[change.Slot] = Links[change.Slot];
    _linkLastSent = now;
    _lockSent = lock;
    ++LinkSends;
    return true;
}

void Step3HotBar::NextPage(int dir) {
    for (int k = 1; k <= LinkPages; ++k) {
        int page = (LinkPage + k * dir) % LinkPages;
        // The remainder is negative for a negative sum: from page 0 with `dir` -1 it is -1, which
        // becomes the last page.
        if (page < 0) page += LinkPages;
        if (PageEnabled(page)) {
            LinkPage = page;
            _m.Changed.Emit();
            return;
        }
    }
}

void Step3HotBar::SetPage(int page) {
    if (page < 0 || page >= LinkPages) return;
    LinkPage = page;
    // Selecting a page also enables it, so the current page is not left disabled.
    PagesEnabled |= 1 << page;
    _m.Changed.Emit();
}

void Step3HotBar::SetPageEnabled(int page, bool on) {
    // The current page can't be switched off; another one has to be selected first.
    if (page < 0 || page >= LinkPages || (!on && page == LinkPage) || PageEnabled(page) == on) return;
    if (on)
        PagesEnabled |= 1 << page;
    else
        PagesEnabled &= ~(1 << page);
    _m.Changed.Emit();
}

void Step3HotBar::EnableAllPages() {
    if (PagesEnabled == 31) return;
    PagesEnabled = 31;
    _m.Changed.Emit();
}

void Step3HotBar::SetLinkExpanded(bool on) {
    if (LinkExpanded == on) return;
    LinkExpanded = on;
    _m.Changed.Emit();
}

std::vector<int> Step3HotBar::StackedPages() const {
    std::vector<int> pages;
    if (!LinkExpanded) return pages;
    for (int page = 0; page < LinkPages; ++page) {
        // The current page is left out, so the result holds only the other enabled pages, in
        // ascending order.
        if (page != LinkPage && PageEnabled(page)) pages.push_back(page);
    }
    return pages;
}

}  // namespace zq
