/*
 * Keeps a lookup over an annotation list so that a frame's objects and a few kinds of object can
 * be found without walking the list. Refresh rebuilds only when the list pointer or the global
 * placement revision has changed. Rebuild puts each object into exactly one of three frame sets
 * and also records the first length calibration, the measure points, the calipers and the
 * information boxes. CollectShown merges a frame's positions back into list order, which is also
 * the order in which they are drawn.
 */
#include "views/AnnotationIndex.h"

#include "views/DrawCalipersB.h"
#include "views/DrawInfo.h"
#include "views/DrawLengthCalibration.h"
#include "views/MeasurePointNote.h"

#include <algorithm>

void CAnnotationIndex::Refresh(const CDrawObjectList* list) {
    const uint64_t revision = CDrawObject::PlacementRevision();
    // A different list at the same revision still rebuilds, because the pointer is compared as
    // well.
    if (m_built && list == m_list && revision == m_revision)
        return;
    m_list = list;
    m_revision = revision;
    m_built = true;
    Rebuild();
}

void CAnnotationIndex::Rebuild() {
    m_ofFrame.clear();
    m_fromFrame.clear();
    m_everyFrame.clear();
    m_calibration = nullptr;
    m_calipers.clear();
    m_infos.clear();
    m_measurePoints.clear();
    if (!m_list)
        return;
    for (uint32_t i = 0; i < m_list->size(); ++i) {
        CDrawObject* object = (*m_list)[i];
        const int frame = object->GetFrame();
        // Always drawn wins over any frame rule. A frame below -1 encodes "from a frame on": -2
        // means from frame 0, and -7 means from frame 5.
        if (frame == -1 || object->IsAlwaysDrawn())
            m_everyFrame.push_back(i);
        else if (frame >= 0)
            m_ofFrame.emplace_back(frame, i);
        else
            m_fromFrame.emplace_back(-2 - frame, i);  // -2 - frame: from 0 up to INT_MAX - 1.
        const int type = object->GetType();
        // Only the first calibration in list order is kept. Measure points are found by type code,
        // while calipers and boxes are found by their class.
        if (type == CDrawLengthCalibration::kType && !m_calibration)
            m_calibration = object;
        else if (type == CMeasurePointNote::kType)
            m_measurePoints.push_back(object);
        if (auto* caliper = dynamic_cast<CDrawCalipersB*>(object))
            m_calipers.push_back(caliper);
        else if (auto* info = dynamic_cast<CDrawInfo*>(object))
            m_infos.push_back(info);
    }
    // Pairs sort by frame first and then by position, so a frame's run in m_ofFrame is contiguous
    // and its positions ascend.
    std::sort(m_ofFrame.begin(), m_ofFrame.end());
    std::sort(m_fromFrame.begin(), m_fromFrame.end());
}

void CAnnotationIndex::CollectShown(int frame, std::vector<CDrawObject*>* out) const {
    out->clear();
    if (!m_list)
        return;
    std::vector<uint32_t> positions;
    // The objects of this frame; positions ascend within a frame.
    const auto first =
        std::lower_bound(m_ofFrame.begin(), m_ofFrame.end(), std::pair<int, uint32_t>(frame, 0));
    // lower_bound with (frame, 0) lands on the first entry of this frame, or past the end when the
    // frame has none.
    for (auto it = first; it != m_ofFrame.end() && it->first == frame; ++it)
        positions.push_back(it->second);
    const size_t ofFrame = positions.size();
    // Those shown from a frame up to this one on.
    for (auto it = m_fromFrame.begin(); it != m_fromFrame.end() && it->first <= frame; ++it)
        positions.push_back(it->second);
    // The from-frame entries are sorted by first frame, not by position. For example, (0, 7) and
    // (2, 3) give 7 then 3, so this tail is sorted to 3, 7 before it is merged with the ascending
    // part for this frame.
    std::sort(positions.begin() + static_cast<std::ptrdiff_t>(ofFrame), positions.end());
    std::inplace_merge(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(ofFrame),
                       positions.end());
    // The three sets are apart: each object lies in exactly one.
    out->reserve(positions.size() + m_everyFrame.size());
    auto a = positions.begin();
    auto b = m_everyFrame.begin();
    // This is a two-way merge of two ascending position lists. Equal positions cannot meet because
    // the sets are disjoint.
    while (a != positions.end() || b != m_everyFrame.end()) {
        const bool fromA = b == m_everyFrame.end() || (a != positions.end() && *a < *b);
        out->push_back((*m_list)[fromA ? *a++ : *b++]);
    }
}
