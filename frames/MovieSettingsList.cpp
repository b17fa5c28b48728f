/*
 * Keeps an ordered vector of (first, second) CLutParamSet pairs and persists it as one
 * CLutParamSetList section named kSectionName. Save lays the pairs out per frame: pair i is frame
 * i, with the first set in list 0 and the second in list 1. LoadIfPresent reads that layout back
 * into a temporary vector and replaces the stored pairs only when the whole read succeeds. Load is
 * the same read, but a missing section counts as a failure. Find matches pairs with IsEqualTo, and
 * FindOrAdd uses Find to keep each pair once.
 */
#include "frames/MovieSettingsList.h"

#include "frames/LutParamSetList.h"
#include "platform/framework/Exception.h"

namespace {

const QString kSectionName = QStringLiteral("BL");
// A loaded section claiming more than 65536 pairs is refused.
constexpr int kMaxPairs = 1 << 16;

}  // namespace

HRESULT CMovieSettingsList::Clear() {
    m_pairs.clear();
    return S_OK;
}

HRESULT CMovieSettingsList::GetCount(int* count) {
    if (!count)
        return E_POINTER;
    *count = static_cast<int>(m_pairs.size());
    return S_OK;
}

HRESULT CMovieSettingsList::GetItem(int index, std::unique_ptr<CLutParamSet>* first,
                                    std::unique_ptr<CLutParamSet>* second) {
    // Both outs are reset before any check, so even E_FAIL, or E_POINTER with one valid out,
    // leaves the caller holding empty pointers.
    if (first)
        first->reset();
    if (second)
        second->reset();
    if (!first || !second)
        return E_POINTER;
    if (index < 0 || index >= static_cast<int>(m_pairs.size()))
        return E_FAIL;
    const auto& pair = m_pairs[static_cast<size_t>(index)];
    *first = std::make_unique<CLutParamSet>(pair.first);
    *second = std::make_unique<CLutParamSet>(pair.second);
    return S_OK;
}

HRESULT CMovieSettingsList::Find(const CLutParamSet* first, const CLutParamSet* second,
                                 int* index) {
    if (!first || !second || !index)
        return E_POINTER;
    *index = -1;
    CLutParamSet wantedFirst(*first);
    CLutParamSet wantedSecond(*second);
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        BYTE firstEqual = 0;
        BYTE secondEqual = 0;
        m_pairs[i].first.IsEqualTo(&wantedFirst, &firstEqual);
        m_pairs[i].second.IsEqualTo(&wantedSecond, &secondEqual);
        // The first match wins, so when equal pairs exist the lowest index is returned.
        if (firstEqual && secondEqual) {
            *index = static_cast<int>(i);
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CMovieSettingsList::FindOrAdd(const CLutParamSet* first, const CLutParamSet* second,
                                      int* index) {
    const HRESULT found = Find(first, second, index);
    // S_OK (a match) and E_POINTER both return here, so a null argument never reaches the
    // dereferences below.
    if (found != E_FAIL)
        return found;
    // The new pair takes the last index; for example, a list of 3 returns 3.
    m_pairs.emplace_back(*first, *second);
    *index = static_cast<int>(m_pairs.size()) - 1;
    return S_OK;
}

HRESULT CMovieSettingsList::Save(CFile& file) {
    const int count = static_cast<int>(m_pairs.size());
    CLutParamSetList list;
    list.SetName(kSectionName);
    list.SetHeaderValue(0);
    // Two lists (first and second sets) with one entry per pair; an empty list has no lists,
    // so that it reads back empty.
    list.Init(CLutParamSetList::kPerFrame, count, count > 0 ? 2 : 0, CLutParamSet());
    for (int i = 0; i < count; ++i) {
        list.SetItem(i, 0, m_pairs[static_cast<size_t>(i)].first);
        list.SetItem(i, 1, m_pairs[static_cast<size_t>(i)].second);
    }
    try {
        // Write errors arrive as CException and become E_FAIL.
        list.WriteToFile(file);
    } catch (const CException&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CMovieSettingsList::Load(CFile& file) {
    const HRESULT loaded = LoadIfPresent(file);
    // S_FALSE (section absent) becomes E_FAIL; every other result passes through unchanged.
    return loaded == S_FALSE ? E_FAIL : loaded;
}

HRESULT CMovieSettingsList::LoadIfPresent(CFile& file) {
    CLutParamSetList list;
    list.SetName(kSectionName);
    std::vector<std::pair<CLutParamSet, CLutParamSet>> pairs;
    try {
        // The status alone tells a missing section (exactly the failure bit) from one that
        // is there but breaks off.
        const DWORD status = list.CSectionedList<CLutParamSet>::ReadFromFile(file);
        if (status == kSectionFailed)
            return S_FALSE;
        if ((status & kSectionFailed) != 0)
            return E_FAIL;
        // A section with fewer than two lists, such as one saved from an empty list, loads as an
        // empty list and succeeds.
        if (list.GetNumLists() >= 2) {
            const int count = list.GetNumFrames();
            // One pair per movie of the project: a count beyond any project is a damaged file,
            // and would otherwise copy out millions of default pairs.
            if (count > kMaxPairs)
                return E_FAIL;
            pairs.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                pairs.emplace_back(list.GetItem(i, 0), list.GetItem(i, 1));
        }
    } catch (const CException&) {
        return E_FAIL;
    }
    // Reached only after the whole read succeeds, so every failure path keeps the previous pairs.
    m_pairs = std::move(pairs);
    return S_OK;
}
