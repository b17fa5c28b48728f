#pragma once

// CFrameEntries: the entries of one per-frame list, kept by frame. Frames are grouped in pages of
// a fixed number of consecutive frames; only pages that hold an entry exist, each a contiguous
// block with a bit per frame telling whether it holds one. A densely filled list is then a few
// hundred blocks read and written in place, while a single entry near the end of a list that
// claims billions of frames still costs one page.

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

template <class Item>
class CFrameEntries {
public:
    // The entry of frame f, or null when it has none.
    const Item* Find(int32_t f) const {
        const Page* page = FindPage(PageOf(f));
        const size_t slot = SlotOf(f);
        return page != nullptr && page->used.test(slot) ? &page->items[slot] : nullptr;
    }
    // The entry of frame f, made holding fill when missing.
    Item& Make(int32_t f, const Item& fill) {
        Page& page = MakePage(PageOf(f));
        const size_t slot = SlotOf(f);
        if (!page.used.test(slot)) {
            page.used.set(slot);
            page.items[slot] = fill;
        }
        return page.items[slot];
    }
    bool Empty() const { return m_pages.empty(); }
    // One past the last frame with an entry; 0 without entries.
    int64_t End() const {
        if (m_pages.empty())
            return 0;
        const Page& last = m_pages.back();
        size_t slot = kPageFrames;
        while (!last.used.test(slot - 1))
            --slot;
        return int64_t{last.index} * kPageFrames + static_cast<int64_t>(slot);
    }
    void Clear() { m_pages.clear(); }
    // Drops the entries of frame f and later.
    void EraseFrom(int32_t f) {
        const auto from = std::lower_bound(m_pages.begin(), m_pages.end(), PageOf(f), Before);
        if (from != m_pages.end() && from->index == PageOf(f)) {
            for (size_t slot = SlotOf(f); slot < kPageFrames; ++slot)
                from->used.reset(slot);
            m_pages.erase(from->used.any() ? from + 1 : from, m_pages.end());
            return;
        }
        m_pages.erase(from, m_pages.end());
    }
    // Calls visit(frame, item) for every entry, in frame order.
    template <class Visit>
    void ForEach(Visit visit) {
        for (Page& page : m_pages)
            for (size_t slot = 0; slot < kPageFrames; ++slot)
                if (page.used.test(slot))
                    visit(page.index * kPageFrames + static_cast<int32_t>(slot), page.items[slot]);
    }
    // The frames first..last (inclusive) that hold an entry in any of lists, in frame order.
    static std::vector<int32_t> FramesWithEntries(std::span<const CFrameEntries> lists,
                                                  int32_t first, int32_t last) {
        std::vector<int32_t> pages;
        for (const CFrameEntries& list : lists)
            for (const Page& page : list.m_pages)
                if (page.index >= PageOf(first) && page.index <= PageOf(last))
                    pages.push_back(page.index);
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        std::vector<int32_t> frames;
        for (const int32_t index : pages) {
            std::bitset<kPageFrames> used;
            for (const CFrameEntries& list : lists)
                if (const Page* page = list.FindPage(index))
                    used |= page->used;
            for (size_t slot = 0; slot < kPageFrames; ++slot) {
                const int64_t f = int64_t{index} * kPageFrames + static_cast<int64_t>(slot);
                if (used.test(slot) && f >= first && f <= last)
                    frames.push_back(static_cast<int32_t>(f));
            }
        }
        return frames;
    }

private:
    static constexpr int32_t kPageFrames = 256;

    struct Page {
        int32_t index = 0;
        std::bitset<kPageFrames> used;
        std::vector<Item> items;
    };

    static int32_t PageOf(int32_t f) { return f / kPageFrames; }
    static size_t SlotOf(int32_t f) { return static_cast<size_t>(f % kPageFrames); }
    static bool Before(const Page& page, int32_t index) { return page.index < index; }

    const Page* FindPage(int32_t index) const {
        // Lists are mostly filled and read in frame order, so the last page is tried first.
        if (!m_pages.empty() && m_pages.back().index == index)
            return &m_pages.back();
        const auto found = std::lower_bound(m_pages.begin(), m_pages.end(), index, Before);
        return found != m_pages.end() && found->index == index ? &*found : nullptr;
    }
    Page& MakePage(int32_t index) {
        if (!m_pages.empty() && m_pages.back().index == index)
            return m_pages.back();
        const auto at = std::lower_bound(m_pages.begin(), m_pages.end(), index, Before);
        if (at != m_pages.end() && at->index == index)
            return *at;
        return *m_pages.insert(at, Page{index, {}, std::vector<Item>(kPageFrames)});
    }

    std::vector<Page> m_pages;
};
