/*
 * Keeps bits in m_words while m_bits holds the nominal size. Words are added only when a set bit
 * is written past the stored ones, so every read treats bits beyond the stored words as clear.
 * SetSize drops words only when shrinking, and ClearAll drops all words but keeps the size.
 */
#include "shell/BitSet.h"

#include "platform/framework/InvalidArgException.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Rounds up: 32 bits need 1 word, 33 bits need 2.
size_t WordsFor(int bits) {
    return static_cast<size_t>(bits / 32 + (bits % 32 ? 1 : 0));
}

}  // namespace

void CBitSet::SetSize(int bits) {
    m_bits = std::max(bits, 0);
    // Shrinking trims words past the new count, and growing adds none.
    if (m_words.size() > WordsFor(m_bits))
        m_words.resize(WordsFor(m_bits));
}

int CBitSet::GetWordCount() const {
    return static_cast<int>(WordsFor(m_bits));
}

void CBitSet::ClearAll() {
    m_words.clear();
}

void CBitSet::SetBit(int index, BOOL value) {
    // The check is per word, not per bit: with 33 bits, indexes up to 63 pass because they fall in
    // word 1.
    if (index < 0 || static_cast<size_t>(index / 32) >= WordsFor(m_bits))
        AfxThrowInvalidArgException();
    const auto at = static_cast<size_t>(index / 32);
    if (at >= m_words.size()) {
        // A clear bit past the stored words is clear already.
        if (!value)
            return;
        // Fills every skipped word with 0 up to and including word at.
        m_words.resize(at + 1, 0u);
    }
    const uint32_t mask = 1u << (index % 32);
    uint32_t& word = m_words[at];
    word = value ? (word | mask) : (word & ~mask);
}

BOOL CBitSet::TestBit(int index) const {
    if (index < 0 || static_cast<size_t>(index / 32) >= m_words.size())
        return FALSE;
    return (m_words[static_cast<size_t>(index / 32)] >> (index % 32)) & 1u ? TRUE : FALSE;
}

int CBitSet::FindNextSet(int index) const {
    // At or past the last bit there is nothing after it to find.
    if (index >= m_bits - 1)
        return index;
    // Past the stored words every bit is clear.
    const int end =
        static_cast<int>(std::min<int64_t>(m_bits, static_cast<int64_t>(m_words.size()) * 32));
    // A negative index starts the scan at bit 0.
    for (int bit = std::max(index + 1, 0); bit < end; ++bit) {
        if (TestBit(bit))
            return bit;
    }
    return index;
}

int CBitSet::FindPrevSet(int index) const {
    if (index <= 0)
        return index;
    // The highest stored bit index; it is -1 when no words are stored, so the loop below does not
    // run.
    const int64_t stored = static_cast<int64_t>(m_words.size()) * 32 - 1;
    // Starts just below index, capped by the size and the stored words: index 100 with 70 bits and
    // one stored word starts at bit 31.
    for (int bit =
             static_cast<int>(std::min<int64_t>({int64_t{index} - 1, int64_t{m_bits} - 1, stored}));
         bit >= 0; --bit) {
        if (TestBit(bit))
            return bit;
    }
    return index;
}

int CBitSet::Ordinal(int index) const {
    // Returning early for a clear bit also ensures that word index / 32 is stored before it is
    // read.
    if (!TestBit(index))
        return 0;
    int count = 0;
    const size_t lastWord = static_cast<size_t>(index / 32);
    for (size_t w = 0; w < lastWord; ++w)
        count += std::popcount(m_words[w]);
    const int within = index % 32;
    // Keeps bits 0 to within inclusive: for within 3, (2 << 3) − 1 = 15. Because the bit itself is
    // counted, the result is 1-based.
    const uint32_t mask = within == 31 ? 0xFFFFFFFFu : (2u << within) - 1u;
    return count + std::popcount(m_words[lastWord] & mask);
}

int CBitSet::CountSet() const {
    int count = 0;
    for (uint32_t word : m_words)
        count += std::popcount(word);
    return count;
}
